#pragma once

// The print panel answered at once by the test: it prints to a PDF file, or cancels. And
// the text of a printed PDF, read back with pdftotext (poppler-utils).

#include "app/TLAppController.h"
#include "platform/gui/PrintPanel.h"

#include <QImage>
#include <QList>
#include <QPrinter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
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
        return pdftotext({QStringLiteral("-layout"), path, QStringLiteral("-")});
    }

    // One printed word and where it stands on its page, in points from the top left corner.
    struct Word
    {
        int page; // from 0
        QSizeF pageSize;
        QRectF box;
        QString text;
    };
    // Every printed word, page by page; none without pdftotext.
    static QList<Word> pdfWords(const QString &path)
    {
        static const QRegularExpression tag(QStringLiteral(
            R"re(<page width="([\d.]+)" height="([\d.]+)">|)re"
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
        QList<Word> words;
        int page = -1;
        QSizeF pageSize;
        auto matches = tag.globalMatch(pdftotext({QStringLiteral("-bbox"), path, QStringLiteral("-")}));
        while (matches.hasNext()) {
            const QRegularExpressionMatch m = matches.next();
            if (m.capturedLength(1) > 0) {
                ++page;
                pageSize = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
                continue;
            }
            const QPointF topLeft(m.captured(3).toDouble(), m.captured(4).toDouble());
            const QPointF bottomRight(m.captured(5).toDouble(), m.captured(6).toDouble());
            words.append({page, pageSize, QRectF(topLeft, bottomRight), m.captured(7)});
        }
        return words;
    }

    // Where a page (from 0) has any ink, in points from its top left corner, as the page
    // looks: what the print clips away is not there. An empty rectangle without pdftoppm.
    static QRectF pdfInk(const QString &path, int page)
    {
        constexpr int kDotsPerPoint = 2;
        const QString number = QString::number(page + 1);
        const QImage image = QImage::fromData(
            run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(72 * kDotsPerPoint),
                                             QStringLiteral("-gray"), QStringLiteral("-f"), number,
                                             QStringLiteral("-l"), number, QStringLiteral("-singlefile"),
                                             path}),
            "PGM").convertToFormat(QImage::Format_Grayscale8);
        QRect ink;
        for (int y = 0; y < image.height(); ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < image.width(); ++x)
                if (row[x] < 250)
                    ink |= QRect(x, y, 1, 1);
        }
        const double scale = 1.0 / kDotsPerPoint;
        return QRectF(ink.x() * scale, ink.y() * scale, ink.width() * scale, ink.height() * scale);
    }

private:
    static QString pdftotext(const QStringList &arguments)
    {
        return QString::fromUtf8(run(QStringLiteral("pdftotext"), arguments));
    }
    static QByteArray run(const QString &name, const QStringList &arguments)
    {
        const QString program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            return QByteArray();
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(30000);
        return process.readAllStandardOutput();
    }

    PrintPanelPresenter *_previous;
};
