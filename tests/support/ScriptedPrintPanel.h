#pragma once

// The print panel answered at once by the test: it prints to a PDF file, or cancels. And
// the text of a printed PDF, read back with pdftotext (poppler-utils).

#include "app/TLAppController.h"
#include "platform/gui/PrintPanel.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

class ScriptedPrintPanel final : public PrintPanelPresenter
{
public:
    QString pdfPath;
    bool accept = true;
    int opened = 0;
    int modalCounterWhileOpen = -1;

    ScriptedPrintPanel() : _previous(PrintPanels::setPresenter(this)) {}
    ~ScriptedPrintPanel() override { PrintPanels::setPresenter(_previous); }

    void beginSheet(QPrinter &printer, QWidget *, std::function<void(bool)> didEnd) override
    {
        ++opened;
        modalCounterWhileOpen = TLAppController::getInstance().modalModeCounter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdfPath);
        didEnd(accept);
    }

    // The printed text with its layout kept, or a null string without pdftotext.
    static QString pdfText(const QString &path)
    {
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty())
            return QString();
        QProcess process;
        process.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private:
    PrintPanelPresenter *_previous;
};
