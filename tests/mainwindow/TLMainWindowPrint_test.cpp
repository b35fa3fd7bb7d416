// The main window's Print command on a real vault: the selected items, or the category on
// show when none is selected.

#include "CountingInspector.h"
#include "MainWindowTestVault.h"

#include "app/TLAppController.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowListView.h"
#include "support/QtTestMain.h"
#include "support/ScriptedPrintPanel.h"

#include <QTemporaryDir>

// Prints through a scripted panel that writes a PDF and reads the text back to see which items
// reached the page. init fills a vault with three notes, connects a controller and an inspector to
// the application object and loads the list. Each test sets the selection first and then calls
// printedText, which runs one print from start to end.
class TLMainWindowPrintTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowTestVault> vault;
    CountingInspector inspector;
    std::unique_ptr<TLMainWindowController> main;
    TLAppController &app = TLAppController::getInstance();
    std::map<QString, std::int64_t> items;

    TLMainWindowListView &list()
    {
        // Looked up at each call, because main is rebuilt for every test.
        return *dynamic_cast<TLMainWindowListContainerView *>(main->unlockedView()->listContainerView())->listView();
    }

    // What one Print command puts on paper.
    QString printedText()
    {
        // A new folder for each print, so an older PDF can never be read by mistake. It is deleted
        // on return, after the text has been extracted.
        QTemporaryDir out;
        ScriptedPrintPanel panel;
        panel.pdfPath = out.filePath(QStringLiteral("print.pdf"));
        main->print();
        // The marker contains no title, so the caller's check fails and shows it, instead of
        // failing on an absent file.
        if (panel.opened != 1)
            return QStringLiteral("<no panel>");
        return ScriptedPrintPanel::pdfText(panel.pdfPath);
    }

private slots:
    void init()
    {
        // Stands before any set-up, so a skipped test leaves nothing to undo.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        vault = std::make_unique<MainWindowTestVault>();
        QVERIFY(vault->opened);
        // Added out of order on purpose: Alpha before Bravo on paper then proves sorting by title.
        for (const char *title : {"Charlie", "Alpha", "Bravo"}) {
            auto record = VaultRecord::initNewRecordWithDatabase(MainWindowTestVault::database(),
                                                                 VaultRecordTypeSecureNote);
            record->setTitle(QString::fromUtf8(title));
            record->flush();
            items[QString::fromUtf8(title)] = record->rowID();
        }
        main = std::make_unique<TLMainWindowController>(&inspector);
        app.setMainWindowController(main.get());
        app.setEditRecordController(&inspector);
        main->loadContentsFromDatabase();
        main->showWindow();
    }
    void cleanup()
    {
        // Cleared before main is destroyed, so the application object never holds a dead pointer.
        app.setMainWindowController(nullptr);
        app.setEditRecordController(nullptr);
        main.reset();
        vault.reset();
        // Objects waiting in deleteLater() go now and not during the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void withNothingSelectedTheCategoryOnShowPrints()
    {
        list().deselectAllItems();
        const QString text = printedText();
        for (const char *title : {"All", "Alpha", "Bravo", "Charlie"})
            QVERIFY2(text.contains(QString::fromUtf8(title)), qPrintable(text));
        QVERIFY(text.indexOf("Alpha") < text.indexOf("Bravo")); // by title
        QCOMPARE(main->printJob(), nullptr); // let go once the panel ended
        QCOMPARE(app.modalModeCounter(), 0);
    }

    void theSelectionPrintsAlone()
    {
        list().selectItemWithRowID(items["Charlie"]);
        // False keeps Charlie selected. Bravo lies between the two, so printing a range would show
        // up.
        list().selectItemAtIndex(0, false); // Alpha, first by title, joins the selection
        QCOMPARE(list().numSelectedItems(), 2u);
        const QString text = printedText();
        QVERIFY2(text.contains("Alpha") && text.contains("Charlie"), qPrintable(text));
        QVERIFY2(!text.contains("Bravo"), qPrintable(text));
        QVERIFY(text.contains("All")); // the header still names the category on show
        // A second print after the first ended starts a new job.
        QVERIFY(printedText().contains("Charlie"));
    }
};

TL_QTEST_MAIN(TLMainWindowPrintTest)
#include "TLMainWindowPrint_test.moc"
