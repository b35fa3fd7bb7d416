/*
 * Runs the box form on a real vault and real container files, and checks its controls, its sheets
 * and the files on disk after adding, extracting and deleting. Tests get a fresh BoxTestWorld from
 * init, load an item's row into a form and then click its buttons or call its drop handler
 * directly. ScriptedPanel answers in place of the open panel, and SavingInspector saves as the
 * form's delegate. Adding and extracting go on after the call that starts them, so tests wait
 * until runningOperation is null before they look at the results. The app controller outlives the
 * single test, so its modal count must return to zero each time.
 */
#include "BoxTestWorld.h"

#include "app/TLSafeDepositBoxTexts.h"
#include "app/TLSheetWindow.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepositBoxFormController.h"
#include "inspector/TLSafeDepositBoxOpenPanel.h"
#include "platform/gui/FileBrowserReveal.h"

#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Answers the open panel with the paths the test sets, as a user who chose them.
struct ScriptedPanel
{
    QStringList answer;
    QList<TLSafeDepositBoxOpenPanel::Kind> asked;
    // Stays at -1 until the panel is asked for, which tells "never opened" from a count of zero.
    int modalWhileOpen = -1;
    // The runner that was set before, put back by the destructor, because the scripted one
    // captures this and must not be called after the object is gone.
    TLSafeDepositBoxOpenPanel::Runner previous;
    ScriptedPanel()
    {
        previous = TLSafeDepositBoxOpenPanel::setRunner(
            [this](QWidget *, TLSafeDepositBoxOpenPanel::Kind kind, TLSafeDepositBoxOpenPanel::Completion done) {
                asked << kind;
                // Read before done is called, while the panel still counts as open. As done runs
                // before the runner returns, the form has the answer by the time the click that
                // opened the panel is over.
                modalWhileOpen = TLAppController::getInstance().modalModeCounter();
                done(answer);
            });
    }
    ~ScriptedPanel() { TLSafeDepositBoxOpenPanel::setRunner(previous); }
};

// Saves the form's item at once for a change the item list shows, as the inspector does.
struct SavingInspector final : TLEditRecordEditingFormDelegate
{
    TLSafeDepositBoxFormController &form;
    int64_t row;
    int saves = 0;
    // The form must outlive this object, which clears the delegate again in its destructor.
    // Declaring it after the form gives that order.
    SavingInspector(TLSafeDepositBoxFormController &f, int64_t r) : form(f), row(r) { form.setDelegate(this); }
    ~SavingInspector() override { form.setDelegate(nullptr); }
    void editingFormVisibleContentsDidChange(bool visible) override
    {
        // Changes the item list does not show are ignored, and a save that fails is not counted.
        if (visible && form.saveRecordData({BoxTestWorld::db(), row}))
            ++saves;
    }
};

} // namespace

class TLSafeDepositBoxFormControllerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<BoxTestWorld> world;
    TLAppController &app = TLAppController::getInstance();

    // Plain pointers to the form's controls, good only as long as the form lives. They need
    // fetching once, as the form updates the same controls in place.
    struct Shown
    {
        QAbstractButton *add, *deleteAll, *extract;
        QLabel *size, *modified;
        TLSafeDepositBoxIconView *icon;
    };
    static Shown controlsOf(TLSafeDepositBoxFormController &form)
    {
        // The order must match the members of Shown: the buttons share one type and so do the
        // labels, so a swapped pair would still compile.
        return {form.control<QAbstractButton>("addFilesFoldersButton"), form.control<QAbstractButton>("deleteAllButton"),
                form.control<QAbstractButton>("extractButton"),      form.control<QLabel>("compressedSizeTextField"),
                form.control<QLabel>("dateModifiedTextField"),       form.control<TLSafeDepositBoxIconView>("iconView")};
    }
    static void waitForTheOperation(TLSafeDepositBoxFormController &form)
    {
        // A timeout records the failure but returns from this helper only; the calling test runs
        // on to its next check.
        QTRY_VERIFY_WITH_TIMEOUT(!form.runningOperation(), 30000);
    }

private slots:
    void init() { world = std::make_unique<BoxTestWorld>(); }
    void cleanup()
    {
        // The world goes first, because a failing QCOMPARE returns at once and would leave it in
        // place. A modal count left above zero would turn off the buttons in the tests that
        // follow.
        world.reset();
        QCOMPARE(app.modalModeCounter(), 0);
    }

    void aNewBoxOffersOnlyAdd()
    {
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Letters"));
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        const Shown c = controlsOf(form);
        QCOMPARE(c.size->text(), QStringLiteral("0 bytes"));
        QVERIFY(c.add->isEnabled());
        QVERIFY(!c.deleteAll->isEnabled());
        QVERIFY(!c.extract->isEnabled());
        QVERIFY(!c.icon->hasContents());
        QCOMPARE(c.icon->itemTitle(), QStringLiteral("Letters"));
        // Loading sets the title and the other controls, and none of that may count as an edit by
        // the user.
        QVERIFY(!form.isRecordDataDirty());
    }

    void addingThroughThePanelFillsTheBoxAndTheForm()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        ScriptedPanel panel;
        panel.answer = {world->makeFile(QStringLiteral("a.txt"), 3000), world->makeFile(QStringLiteral("b.txt"), 40)};
        controlsOf(form).add->click();
        QCOMPARE(panel.asked, QList<TLSafeDepositBoxOpenPanel::Kind>{TLSafeDepositBoxOpenPanel::Kind::FilesAndFolders});
        QCOMPARE(panel.modalWhileOpen, 1); // the panel counts as a sheet
        waitForTheOperation(form);
        const Shown c = controlsOf(form);
        // The form shows the size of the container file, not the sum of the added files, so the
        // expected text is worked out from the file on disk.
        const qint64 size = QFileInfo(BoxTestWorld::containerPathOf(row)).size();
        QVERIFY(size > 0);
        // Up to 1022 the size is given in bytes, above that in KB with one decimal: 1022 gives
        // "1022 bytes", 1023 already gives "1.0 KB" and 1536 gives "1.5 KB".
        QCOMPARE(c.size->text(), size <= 1022 ? QStringLiteral("%1 bytes").arg(size)
                                              : QStringLiteral("%1 KB").arg(double(size) / 1024, 0, 'f', 1));
        QVERIFY(c.deleteAll->isEnabled() && c.extract->isEnabled() && c.add->isEnabled());
        QVERIFY(c.icon->hasContents());
        // The filter leaves out any entry of the container without .txt in its name. The
        // comparison also depends on the order of the names.
        QCOMPARE(world->entriesOfContainer(BoxTestWorld::containerPathOf(row)).filter(".txt"),
                 (QStringList{"a.txt", "b.txt"}));
    }

    void aCancelledPanelStartsNothing()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        ScriptedPanel panel; // no paths: cancelled
        controlsOf(form).add->click();
        QVERIFY(!form.runningOperation());
        // The item must not even have been given a container's file name.
        QCOMPARE(VaultRecord(BoxTestWorld::db(), row).safeDepositBoxFilename(), QString());
    }

    void modalModeTurnsTheButtonsOffWithoutTouchingTheItem()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(row, {world->makeFile(QStringLiteral("a.txt"), 10)}), 0);
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        // Taken after loading, so the later comparison covers just the switch into modal mode and
        // back.
        const double modified = BoxTestWorld::modifiedDateOf(row);
        const Shown c = controlsOf(form);
        QVERIFY(c.extract->isEnabled());
        app.enterModalMode();
        QVERIFY(!c.add->isEnabled() && !c.deleteAll->isEnabled() && !c.extract->isEnabled());
        // The icon is emptied along with the buttons, so nothing can be dragged out while a sheet
        // is open.
        QVERIFY(!c.icon->hasContents());
        app.leaveModalMode();
        QVERIFY(c.add->isEnabled() && c.deleteAll->isEnabled() && c.extract->isEnabled());
        QVERIFY(c.icon->hasContents());
        // Looking never writes the item.
        QCOMPARE(BoxTestWorld::modifiedDateOf(row), modified);
        // With the vault closed the form keeps what it shows.
        BoxTestWorld::db()->closeDatabase();
        // A form that took an unreadable item for an empty box would turn Extract off here.
        app.enterModalMode();
        app.leaveModalMode();
        QVERIFY(c.extract->isEnabled());
    }

    void aMissingContainerCountsAsEmpty()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(row, {world->makeFile(QStringLiteral("a.txt"), 10)}), 0);
        // Only the file goes and the item's record is left alone, so the form has to look at the
        // disk and not just at the record.
        QVERIFY(QFile::remove(BoxTestWorld::containerPathOf(row)));
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        const Shown c = controlsOf(form);
        QCOMPARE(c.size->text(), QStringLiteral("0 bytes"));
        QVERIFY(c.add->isEnabled() && !c.deleteAll->isEnabled() && !c.extract->isEnabled());
    }

    void extractMakesAFolderNamedAfterTheBoxAndRevealsIt()
    {
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Tax/2026"));
        QCOMPARE(world->addAndWait(row, {world->makeFile(QStringLiteral("a.txt"), "letter")}), 0);
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        const QString documents = world->scratch.filePath(QStringLiteral("Documents"));
        // The slash in the title cannot be part of a folder name and becomes a dash, so Tax/2026
        // asks for Tax-2026. As that folder now exists, the extraction has to go to "Tax-2026 2".
        QDir().mkpath(documents + "/Tax-2026");
        QStringList revealed;
        // Records the revealed paths instead of passing them to the previous handler. The lambda
        // refers to the local list, so it must be replaced again before the test ends.
        const auto previous = FileBrowserReveal::setHandler([&](const QString &path) { revealed << path; });
        ScriptedPanel panel;
        panel.answer = {documents};
        controlsOf(form).extract->click();
        QCOMPARE(panel.asked, QList<TLSafeDepositBoxOpenPanel::Kind>{TLSafeDepositBoxOpenPanel::Kind::OneFolder});
        waitForTheOperation(form);
        // Put back only after the wait, since the reveal may come as late as the end of the
        // extraction.
        FileBrowserReveal::setHandler(previous);
        QVERIFY(QFileInfo::exists(documents + "/Tax-2026 2/a.txt"));
        QCOMPARE(revealed, QStringList{documents + "/Tax-2026 2"});
    }

    void aDragOutReusesAFolderOfTheTitlesName_data()
    {
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<bool>("extracted");
        // A drag out uses an existing folder of that name, where the Extract button makes a
        // numbered one beside it. A plain file of that name stops the extraction.
        QTest::newRow("no folder yet") << "" << true;
        QTest::newRow("existing folder") << "folder" << true;
        QTest::newRow("a file of that name") << "file" << false;
    }

    void aDragOutReusesAFolderOfTheTitlesName()
    {
        QFETCH(QString, inTheWay);
        QFETCH(bool, extracted);
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Letters"));
        QCOMPARE(world->addAndWait(row, {world->makeFile(QStringLiteral("a.txt"), "letter")}), 0);
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        const QString desktop = world->scratch.filePath(QStringLiteral("Desktop"));
        QDir().mkpath(desktop);
        if (inTheWay == "folder")
            QDir().mkpath(desktop + "/Letters");
        else if (inTheWay == "file")
            world->makeFile(QStringLiteral("Desktop/Letters"), "not a folder");
        // Calls the form's handler for a dropped icon directly, so no pointer or drop target is
        // needed.
        form.safeDepositBoxIconViewExtractTo(QUrl::fromLocalFile(desktop), QStringLiteral("Letters"));
        // Checked before any events are handled: an accepted extraction is still running at this
        // point, and a refused one never started.
        QCOMPARE(bool(form.runningOperation()), extracted);
        if (inTheWay == "file") {
            // The file stays, and the sheet says why nothing was extracted.
            QLabel *message = shownErrorSheetMessage();
            QVERIFY2(message, "no error sheet says why nothing was extracted");
            QVERIFY2(message->text().contains(desktop + "/Letters\u201D is already there and is not a folder"),
                     qPrintable(message->text()));
            // The sheet has to be closed here, or cleanup would find the modal count above zero.
            // The count may drop a little after the click, hence the retrying comparison.
            message->window()->findChild<QAbstractButton *>(QStringLiteral("okButton"))->click();
            QTRY_COMPARE(app.modalModeCounter(), 0);
        }
        waitForTheOperation(form);
        QCOMPARE(QFileInfo::exists(desktop + "/Letters/a.txt"), extracted);
        // In all three cases Letters is the only entry, so neither a "Letters 2" nor a leftover of
        // the extraction may lie beside it.
        QCOMPARE(QDir(desktop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Letters"});
        // An address that is not a local file must start nothing.
        form.safeDepositBoxIconViewExtractTo(QUrl(QStringLiteral("https://example.org/")), QStringLiteral("Letters"));
        QVERIFY(!form.runningOperation());
    }

    void anExtractionIntoAFolderThatCannotTakeItSaysWhy_data()
    {
        QTest::addColumn<bool>("dropped");
        // Both ways of choosing the folder must end in the same refusal and the same sheet.
        QTest::newRow("Extract button and panel") << false;
        QTest::newRow("icon dropped") << true;
    }

    void anExtractionIntoAFolderThatCannotTakeItSaysWhy()
    {
        QFETCH(bool, dropped);
        LettersBoxAndReadOnlyFolder box(*world, QStringLiteral("Chosen"));
        QVERIFY(box.row != 0);
        if (!box.readOnly.isReady())
            QSKIP(qPrintable(box.readOnly.whyNot));
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), box.row});
        ScriptedPanel panel;
        // Used by the button's case alone; the drop hands the folder over itself.
        panel.answer = {box.folder};
        if (dropped)
            form.safeDepositBoxIconViewExtractTo(QUrl::fromLocalFile(box.folder), QStringLiteral("Letters"));
        else
            controlsOf(form).extract->click();
        // The refusal must come within the call, so there is no wait before this check.
        QVERIFY(!form.runningOperation());
        box.checkTheErrorSheetSaysWhy(QStringLiteral("box-extract-read-only-folder"));
    }

    void deleteAllEmptiesTheBoxAndTheForm()
    {
        const int64_t row = BoxTestWorld::makeBoxItem();
        QCOMPARE(world->addAndWait(row, {world->makeFile(QStringLiteral("a.txt"), 10)}), 0);
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        // Switched on explicitly, as the test needs the question to appear whatever the
        // preferences held before.
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertDeleteSafeDepositBoxContents, true);
        const Shown c = controlsOf(form);
        c.deleteAll->click();
        QVERIFY(app.inModalMode());
        QVERIFY(!c.deleteAll->isEnabled()); // a sheet is open
        // The operation exists while its question is still open, and the sheet is reached through
        // it.
        QVERIFY(form.runningOperation());
        auto *sheet = form.runningOperation()->deleteContentsSheetController();
        QVERIFY(sheet && sheet->isSheetOpen());
        sheet->sheetWindow()->findChild<QAbstractButton *>(QStringLiteral("yesButton"))->click();
        // No wait here: the deletion must be over by the time the click on Yes returns.
        QVERIFY(!form.runningOperation());
        QCOMPARE(c.size->text(), QStringLiteral("0 bytes"));
        QVERIFY(c.add->isEnabled() && !c.deleteAll->isEnabled() && !c.extract->isEnabled());
        // The container file itself must be gone, not merely emptied.
        QCOMPARE(QDir(VaultDatabase::pathForSafeDepositBoxes()).entryList(QDir::Files), QStringList());
    }

    void theTitleFollowsIntoTheIcon()
    {
        const int64_t row = BoxTestWorld::makeBoxItem(QStringLiteral("Letters"));
        TLSafeDepositBoxFormController form;
        form.loadRecordData({BoxTestWorld::db(), row});
        QLineEdit *title = form.titleTextField();
        // With the old title selected, typing replaces it; otherwise the new letters would be
        // added to "Letters". No delegate is set, so the icon has to follow the typing without a
        // save.
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Deeds"));
        QCOMPARE(controlsOf(form).icon->itemTitle(), QStringLiteral("Deeds"));
    }

    void theModifiedDateFollowsEveryChangeThatSaves_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::newRow("title typed") << false;
        QTest::newRow("colour chosen") << true;
    }
    void theModifiedDateFollowsEveryChangeThatSaves()
    {
        QFETCH(bool, colour);
        const int64_t row = BoxTestWorld::makeBoxItem();
        TLSafeDepositBoxFormController form;
        // Set before the item is loaded, so a save caused by loading would show up in the count as
        // well.
        SavingInspector inspector(form, row);
        form.loadRecordData({BoxTestWorld::db(), row});
        QLabel *modified = controlsOf(form).modified;
        // A text no date could produce, so the test passes only if the label is written again
        // after the save.
        modified->setText(QStringLiteral("stale"));
        if (colour) {
            auto *colors = form.colorPopupButton();
            colors->setCurrentIndex(4);
            // Setting the index from code does not emit activated, which Qt keeps for a user's
            // choice, so the test emits it.
            emit colors->activated(4);
        } else {
            QTest::keyClicks(form.titleTextField(), QStringLiteral("s"));
        }
        // One key or one colour must lead to exactly one save.
        QCOMPARE(inspector.saves, 1);
        // The expected text is made from the date now stored in the vault, so the label has to
        // show the saved value and not a time of its own.
        QCOMPARE(modified->text(), TLSafeDepositBoxTexts::stringFromRecordDate(BoxTestWorld::modifiedDateOf(row)));
    }
};

TL_QTEST_MAIN(TLSafeDepositBoxFormControllerTest)
#include "TLSafeDepositBoxFormController_test.moc"
