#pragma once

#include "vault/VaultCategoryList.h"
#include "vault/VaultRecordArray.h"

#include <QObject>
#include <QString>

#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;
class TLPrintJobController;

class TLPrintJobControllerDelegate
{
public:
    virtual ~TLPrintJobControllerDelegate() = default;
    // The print panel has ended: printed (true) or cancelled or failed (false).
    virtual void printJobDidRun(TLPrintJobController &job, bool success) = 0;
};

// One print job: fills the template "PrintingTemplates/index.html" with the category on
// show and its items (or a chosen set of items), lays the page out and prints it through
// the print panel shown on the main window. The opener owns the job and lets it go when
// it answers false or once printJobDidRun has arrived. Main thread only; uses the open
// vault.
class TLPrintJobController : public QObject
{
    Q_OBJECT
public:
    enum Mode : int {
        PrintCategory = 0, // every item of the category in categoryDesc
        PrintRecordArray = 1, // the items of recordArray
    };

    TLPrintJobController();
    ~TLPrintJobController() override;

    void setDelegate(TLPrintJobControllerDelegate *delegate) { _delegate = delegate; }
    void setMode(int mode) { _mode = mode; }
    // Names the category in the page header in every mode, and picks the items in mode 0.
    void setCategoryDesc(VaultCategorySelector category) { _categoryDesc = category; }
    void setRecordArray(const VaultRecordArray &records) { _recordArray = records; }

    // Fills and lays out the page, then opens the print panel on `window` (it counts as a
    // sheet while it is open). False when the page cannot be made: nothing more happens.
    bool printWithMainWindow(QWidget *window);

    // Reads the template and lays out the filled page; false for a missing or unusable
    // template or an item that cannot be read.
    bool generatePrintedPages();
    // Fills `templateText`; false without a template, a result, or an item block.
    bool generateIndexContentForTemplateString(const QString &templateText, QString *result);

    // The laid-out page once generatePrintedPages has succeeded.
    QTextDocument *document() const { return _document.get(); }

    // The print settings shared by every job of the run.
    static QPrinter &sharedPrinter();

signals:
    // The file that a page printed to a file goes into has just been made at `path`, empty;
    // the page follows.
    void outputFileCreated(const QString &path);

private:
    VaultRecordArray recordsToPrint() const;
    void printPanelDidEnd(bool accepted);

    TLPrintJobControllerDelegate *_delegate = nullptr;
    std::unique_ptr<QTextDocument> _document;
    int _mode = PrintCategory;
    VaultCategorySelector _categoryDesc{VaultCategoryFlagAll, 0};
    VaultRecordArray _recordArray;
    bool _panelOpen = false; // the print panel holds modal mode while it is open
};
