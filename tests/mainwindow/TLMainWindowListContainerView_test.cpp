// The item pane: its frames, its search field, its buttons and keys, deletions and drops,
// with the application's commands and the box operation replaced by fakes.
#include "ListTestSupport.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLListPaneServices.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "vault/VaultRecordType.h"
#include "widgets/BHDropDownButton.h"

#include "support/QtTestMain.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Logs the calls the pane makes on the application as strings, in order, so that a test compares
// one list. The two questions, modal and active, are answered from fields and leave no entry.
class FakeCommands final : public TLListPaneCommands
{
public:
    bool modal = false;
    bool active = true;
    // The answer of createNewRecordWithType(). 0 means that no item was made; the drop test uses
    // 77 for success, and the box controller test uses the id of a row it has really added.
    std::int64_t nextRecord = 0;
    QStringList calls;

    bool inModalMode() const override { return modal; }
    bool isApplicationActive() const override { return active; }
    void createItem() override { calls << "createItem"; }
    void createCategory() override { calls << "createCategory"; }
    void removeCategory() override { calls << "removeCategory"; }
    void removeSelectedListViewItems() override { calls << "removeSelected"; }
    void showItemInspector() override { calls << "showInspector"; }
    std::int64_t createNewRecordWithType(std::int32_t type, bool show) override
    {
        // Both arguments go into the entry and a bool prints as 0 or 1, so type 7 with show false
        // becomes "create 7 0".
        calls << QStringLiteral("create %1 %2").arg(type).arg(show);
        return nextRecord;
    }
    void beep() override { calls << "beep"; }
};

struct Recorder : TLMainWindowListContainerViewActivityDelegate, TLMainWindowListContainerViewDelegate
{
    int actions = 0, deletions = 0;
    void mainWindowListContainerViewDidPerformAnAction(QWidget *) override { ++actions; }
    void mainWindowListContainerViewDidDeleteItems() override { ++deletions; }
};

// The pane gets its operations from a factory and owns them, so a test holds no pointer to one.
// What the test sets or reads is therefore static and outlives the instance.
struct FakeBoxOperation final : TLListPaneBoxOperation
{
    static inline bool answer = true;
    // Instances made and not yet destroyed. This shows that the pane frees an operation that
    // refused to start or has ended, which hasBoxOperation() alone would not prove.
    static inline int alive = 0;
    static inline std::function<void()> end;
    static inline QStringList files;
    static inline std::int64_t record = 0;
    FakeBoxOperation() { ++alive; }
    ~FakeBoxOperation() override { --alive; }
    bool startAddFilesOperation(VaultDatabase *, std::int64_t rowID, const QStringList &dropped, QWidget *,
                                std::function<void()> willEnd) override
    {
        record = rowID;
        files = dropped;
        // Kept rather than called: the operation counts as running until the test calls end
        // itself.
        end = std::move(willEnd);
        return answer;
    }
};

} // namespace

class ListContainerViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ListTestVault> _vault;
    FakeCommands _commands;
    Recorder _recorder;
    std::unique_ptr<TLMainWindowListContainerView> _pane;

    TLMainWindowListView &list() { return *_pane->listView(); }

private slots:
    // QtTest runs this before each test function and each data row, so rows share no state. The
    // vault and its three items come first, because the pane loads from them in the last step.
    void init()
    {
        // The list sorts by locale, and the tests rely on fixed indexes such as Apple 0, Banana 1,
        // Cherry 2. The machine's own locale must not decide them.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        _vault = std::make_unique<ListTestVault>();
        for (const char *title : {"Apple", "Banana", "Cherry"})
            ListTestVault::add(0, title);
        _commands = FakeCommands();
        _recorder = Recorder();
        _pane = std::make_unique<TLMainWindowListContainerView>(nullptr, &_commands);
        _pane->setActivityDelegate(&_recorder);
        _pane->setDelegate(&_recorder);
        _pane->resize(700, 500);
        _pane->show();
        _pane->loadAllItemsFromDatabase();
    }
    void cleanup()
    {
        // The pane goes first, while the vault it shows still exists.
        _pane.reset();
        _vault.reset();
        // The drop test installs a fake or an empty factory. Putting the box controller's back
        // lets the test that needs the real one run in any order.
        TLListPaneBoxOperation::setFactory(TLListPaneBoxOperation::boxControllerFactory());
        QCoreApplication::sendPostedEvents();
    }

    void framesFollowThePaneSize_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("700 x 500") << QSize(700, 500);
        QTest::newRow("420 x 300") << QSize(420, 300);
        QTest::newRow("1300 x 900") << QSize(1300, 900);
    }
    // With a height of 500 the list ends at 466 and the controls span 472 to 494. The buttons keep
    // their distance from the left edge, the search field from the right: at a width of 700 it
    // spans 548 to 688, 12 short of the edge.
    void framesFollowThePaneSize()
    {
        QFETCH(QSize, size);
        _pane->resize(size);
        const int W = size.width(), H = size.height();
        QCOMPARE(_pane->listScrollView()->geometry(), QRect(0, 0, W, H - 34));
        QCOMPARE(_pane->addItemButton()->geometry(), QRect(6, H - 28, 30, 22));
        QCOMPARE(_pane->optionsButton()->geometry(), QRect(42, H - 28, 40, 22));
        QCOMPARE(_pane->searchField()->geometry(), QRect(W - 152, H - 28, 140, 22));
        // The rows are centred in the new width.
        const auto &rows = list().rows();
        QVERIFY(!rows.empty());
        QCOMPARE(rows[0].rect.width(), qreal(W));
    }

    void typingSearchesAndReportsEachKeystroke()
    {
        QTest::keyClicks(_pane->searchField(), "an");
        QCOMPARE(_recorder.actions, 2);
        QCOMPARE(list().numVisibleItems(), 1u); // Banana
        // QLineEdit sends textEdited() for typing but not for setText(). A search for "zzz" would
        // have left no item, so the one still visible shows that none was made.
        _pane->searchField()->setText("zzz"); // put back by the program: no search, no report
        QCOMPARE(_recorder.actions, 2);
        QCOMPARE(list().numVisibleItems(), 1u);
        _pane->searchField()->clear();
        // Backspace in an empty field has nothing to edit. Typing "a" and erasing it gives a real
        // edit that ends in empty text, and that brings back the three items.
        QTest::keyClick(_pane->searchField(), Qt::Key_Backspace);
        QTest::keyClicks(_pane->searchField(), "a");
        QTest::keyClick(_pane->searchField(), Qt::Key_Backspace); // cleared by the user
        QCOMPARE(list().numVisibleItems(), 3u);
    }

    void ctrlFGoesToTheSearchAndEscapeEndsIt()
    {
        // QApplication::focusWidget() depends on an active window, so the test waits for
        // activation before it checks where Ctrl+F put the focus.
        _pane->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_pane.get()));
        list().setFocus();
        QTest::keyClick(&list(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), _pane->searchField());
        QTest::keyClicks(_pane->searchField(), "an");
        QCOMPARE(list().numVisibleItems(), 1u); // Banana
        const int actions = _recorder.actions;
        QTest::keyClick(_pane->searchField(), Qt::Key_Escape);
        QCOMPARE(_pane->searchField()->text(), QString());
        QCOMPARE(list().numVisibleItems(), 3u);
        QCOMPARE(_recorder.actions, actions + 1);
        // Ctrl+F again selects what is there, so typing replaces it.
        QTest::keyClicks(_pane->searchField(), "ch");
        list().setFocus();
        QTest::keyClick(&list(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), _pane->searchField());
        QCOMPARE(_pane->searchField()->selectedText(), QStringLiteral("ch"));
    }

    void buttonsKeysAndCategoryPaneReachTheApplication()
    {
        _pane->addItemButton()->click();
        QCOMPARE(_recorder.actions, 0); // the add button is no action of its own
        list().selectItemAtIndex(0, true);
        const int afterSelection = _recorder.actions;
        QVERIFY(afterSelection >= 1);
        _pane->mainWindowListViewDeleteKeyPressed(list());
        _pane->mainWindowListViewEnterKeyPressed(list());
        _pane->mainWindowCategoryViewAddCategoryButtonClicked();
        _pane->mainWindowCategoryViewRemoveCategoryButtonClicked();
        QCOMPARE(_commands.calls, (QStringList{"createItem", "removeSelected", "showInspector", "createCategory",
                                               "removeCategory"}));
        // The fifth report after the four handlers above, hence afterSelection + 5. The check is a
        // lower bound because a change of selection reports as well.
        _pane->mainWindowListViewCmdPlusAKeyPressed(list());
        QCOMPARE(list().numSelectedItems(), 3u);
        QVERIFY(_recorder.actions >= afterSelection + 5);

        const int before = _recorder.actions;
        // 0x4 picks a category by its row id. No item is filed under 12345, so the list empties,
        // while the pane still answers with the flags and the id it was given.
        _pane->mainWindowCategoryViewDidChangeCategoryToFlags(0x4, 12345, "Personal");
        std::int64_t rowID = 0;
        QCOMPARE(_pane->categoryFlagsAndRowID(&rowID), 0x4u);
        QCOMPARE(rowID, 12345);
        QCOMPARE(list().numItems(), 0u);
        QVERIFY(_recorder.actions > before);
        QVERIFY(_pane->optionsButton()->menu() != nullptr);
    }

    void grabbingTheScrollerShowsThePlacard()
    {
        // With 23 items the content is taller than the pane. The scroll bar has to be visible
        // before it can be pressed.
        for (int i = 0; i < 20; ++i)
            ListTestVault::add(0, QStringLiteral("More %1").arg(i));
        _pane->loadAllItemsFromDatabase();
        QCoreApplication::processEvents();
        QScrollBar *scroller = _pane->listScrollView()->verticalScrollBar();
        QVERIFY(scroller->isVisible());
        QTest::mousePress(scroller, Qt::LeftButton, {}, QPoint(scroller->width() / 2, 20));
        QTest::mouseRelease(scroller, Qt::LeftButton, {}, QPoint(scroller->width() / 2, 20));
        QVERIFY(list().modeFlags() & ListViewModeScrollPlacard);
        QVERIFY(!list().resultsPlacardString().isEmpty());
        QVERIFY(_recorder.actions >= 1);
    }

    // Three cases in one deletion: Apple is selected and goes, Banana is selected but stays in the
    // vault, and Cherry is selected but hidden and must not be touched.
    void deletionRemovesWhatLeftTheVaultAndSparesHiddenSelections()
    {
        const std::int64_t apple = list().rowIDOfItemAtIndex(0);
        const std::int64_t banana = list().rowIDOfItemAtIndex(1);
        const std::int64_t cherry = list().rowIDOfItemAtIndex(2);
        list().selectAllItems();
        _pane->searchField()->setText("a");
        // setText() starts no search, so the list is told directly. The selection was made before
        // this, which is how Cherry comes to be both selected and hidden.
        list().performSearch("a"); // Apple and Banana show; Cherry is hidden but selected
        QCOMPARE(_pane->visibleSelectedRowIDs(), (std::vector<std::int64_t>{apple, banana}));
        ListTestVault::keep(banana); // the vault refuses to let it go
        _pane->removeSelectedListViewItems();
        QCOMPARE(_recorder.deletions, 1);
        QCOMPARE(list().indexOfItemWithRowID(apple), -1);
        QVERIFY(list().indexOfItemWithRowID(banana) >= 0); // still in the vault: still shown
        const int cherryIndex = list().indexOfItemWithRowID(cherry);
        QVERIFY(list().items()[std::size_t(cherryIndex)].flags & ListViewItemSelected);
        // 0x1 counts the whole vault: Banana and Cherry are left of three, so the hidden item was
        // spared there too and not just in the list.
        QCOMPARE(VaultDatabase::getInstance()->numRowsInCategoryWithRowID(0, 0x1), 2u);

        // Removal by row id reaches Cherry although the search hides it, and it sends a report of
        // its own.
        _pane->removeListViewItemWithRowID(cherry);
        QCOMPARE(list().indexOfItemWithRowID(cherry), -1);
        QCOMPARE(_recorder.deletions, 2);
    }

    void anItemThatCannotBeReadIsSelectedAndDeleted()
    {
        const std::int64_t broken = ListTestVault::add(0, "Broken");
        ListTestVault::damage(broken);
        _pane->loadAllItemsFromDatabase();
        QCOMPARE(list().numItems(), 4u);
        const int index = list().indexOfItemWithRowID(broken);
        QCOMPARE(index, 0); // untitled: before Apple
        list().selectItemAtIndex(std::uint32_t(index), true);
        QCOMPARE(_pane->visibleSelectedRowIDs(), (std::vector<std::int64_t>{broken}));
        _pane->removeSelectedListViewItems();
        QCOMPARE(list().indexOfItemWithRowID(broken), -1);
        QCOMPARE(_recorder.deletions, 1);
        // Four rows less the broken one: the deletion reached the vault and not just the list.
        QCOMPARE(VaultDatabase::getInstance()->numRowsInCategoryWithRowID(0, 0x1), 3u);
        QCOMPARE(list().numItems(), 3u);
    }

    // The first four rows each stop the drop one step later: the open sheet, making the item, the
    // factory, the start. The columns after the failing step are set to succeed, so that this step
    // alone is the cause. The item is made before the factory is asked, so the last three rows log
    // the same call.
    void dropsMakeABoxItemAndStartAnOperation_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("created");
        QTest::addColumn<bool>("factory");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("a sheet is open") << true << true << true << true << QStringList{"beep"};
        QTest::newRow("no item made") << false << false << true << true << QStringList{"create 7 0"};
        QTest::newRow("no box controller") << false << true << false << true << QStringList{"create 7 0"};
        QTest::newRow("not started") << false << true << true << false << QStringList{"create 7 0"};
        QTest::newRow("started") << false << true << true << true << QStringList{"create 7 0"};
    }
    void dropsMakeABoxItemAndStartAnOperation()
    {
        QFETCH(bool, modal);
        QFETCH(bool, created);
        QFETCH(bool, factory);
        QFETCH(bool, starts);
        QFETCH(QStringList, calls);
        _commands.modal = modal;
        _commands.nextRecord = created ? 77 : 0;
        FakeBoxOperation::answer = starts;
        FakeBoxOperation::end = {};
        // An empty Factory leaves the pane with nothing to build an operation from. Both arms are
        // spelled as Factory because the conditional needs one common type for the lambda and the
        // empty value.
        TLListPaneBoxOperation::setFactory(factory ? TLListPaneBoxOperation::Factory([] {
            return std::make_unique<FakeBoxOperation>();
        }) : TLListPaneBoxOperation::Factory());
        _pane->mainWindowListViewDidReceiveDragWithFilenames({"/tmp/a", "/tmp/b"});
        QCOMPARE(_commands.calls, calls);
        // A drop counts as one action even when it is refused.
        QCOMPARE(_recorder.actions, 1);
        const bool running = !modal && created && factory && starts;
        QCOMPARE(_pane->hasBoxOperation(), running);
        // In the "not started" row an operation was built and then refused. It must be gone when
        // the drop returns, as no events are processed in between.
        QCOMPARE(FakeBoxOperation::alive, running ? 1 : 0);
        if (!running)
            return;
        QCOMPARE(FakeBoxOperation::record, 77);
        QCOMPARE(FakeBoxOperation::files, (QStringList{"/tmp/a", "/tmp/b"}));
        // A second drop while it runs only beeps.
        _pane->mainWindowListViewDidReceiveDragWithFilenames({"/tmp/c"});
        QCOMPARE(_commands.calls.last(), QString("beep"));
        // Its end brings the inspector forward and lets the operation go.
        FakeBoxOperation::end();
        QCOMPARE(_commands.calls.last(), QString("showInspector"));
        QVERIFY(!_pane->hasBoxOperation());
        QCoreApplication::processEvents();
        QCOMPARE(FakeBoxOperation::alive, 0);
    }

    // The default operation is the box controller's: the dropped files end up in the new
    // item's container.
    void aDropFillsANewBoxThroughTheBoxController()
    {
        // Its destructor deletes the directory, so it has to live until the operation has read the
        // files.
        QTemporaryDir source;
        for (const char *name : {"one.txt", "two.txt"}) {
            QFile file(source.path() + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("dropped contents");
        }
        // The fake creates no record, so a real box item is added here, and its id is what the
        // pane receives as the new item.
        _commands.nextRecord = ListTestVault::add(VaultRecordTypeSafeDepositBox, "Dropped");
        _pane->mainWindowListViewDidReceiveDragWithFilenames({source.path() + "/one.txt", source.path() + "/two.txt"});
        QVERIFY(_pane->hasBoxOperation());
        // The operation needs a running event loop to finish. This keeps one going for up to 20
        // seconds, until the pane has let the operation go.
        QTRY_VERIFY_WITH_TIMEOUT(!_pane->hasBoxOperation(), 20000);
        VaultRecord box(VaultDatabase::getInstance(), _commands.nextRecord);
        const QString container = VaultDatabase::fullPathToSafeDepositBoxFile(box.safeDepositBoxFilename());
        QVERIFY(!container.isEmpty());
        QVERIFY(QFileInfo(container).size() > 0);
        QCOMPARE(_commands.calls.last(), QString("showInspector"));
    }

    void aCreatedItemIsShownSelectedAndGlowing()
    {
        // Items glow at quality level 2 and not below it, so the last check depends on this
        // setting.
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(2);
        const std::int64_t id = ListTestVault::add(0, "Blueberry");
        // The row went into the vault after the pane had loaded, so this call has to bring it into
        // the list, put it in its sorted place and make it the sole selection.
        _pane->showCreatedItemWithRowID(id);
        const int index = list().indexOfItemWithRowID(id);
        QCOMPARE(index, 2); // Apple, Banana, Blueberry, Cherry
        QCOMPARE(list().numSelectedItems(), 1u);
        QVERIFY(list().items()[2].flags & ListViewItemSelected);
        QVERIFY(list().items()[2].flags & ListViewItemShimmering);
    }
};

TL_QTEST_MAIN(ListContainerViewTest)
#include "TLMainWindowListContainerView_test.moc"
