// A vault that holds an item whose data cannot be read and one whose category row is gone, in
// the real main window with the real inspector on an X server: each category shows as many
// items as its badge counts, the unreadable one as an untitled item that a click selects (the
// inspector then shows no item) and the Delete key removes.
#include "ListTestSupport.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "inspector/TLEditRecordController.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowUnlockedView.h"
#include "vault/VaultRecordType.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"

namespace {

// A point on the item's icon where it is opaque: a click there hits the item.
QPoint pointOnIcon(const TLMainWindowListView &list, int index)
{
    const ListViewItem &item = list.items()[std::size_t(index)];
    for (int dy = 0; dy < int(item.frame.height()); dy += 2)
        for (int dx = 0; dx < int(item.frame.width()); dx += 2)
            if (list.isPointInItemIcon(QPointF(dx, dy), item.iconID)
                && list.isPointInItemIcon(QPointF(dx + 4, dy + 4), item.iconID))
                return (item.frame.topLeft() + QPointF(dx + 4, dy + 4)).toPoint();
    return item.frame.center().toPoint();
}

} // namespace

class UnreadableItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void anUnreadableItemShowsCountsAndGoes()
    {
        TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
        prefs.setVisualEffectsQualityLevel(2);
        prefs.setVaultTheme(0);
        prefs.setAlertEnabled(AppAlertRemoveItems, false);
        ListTestVault vault;
        const std::int64_t readable = ListTestVault::add(VaultRecordTypePassword, "Bank login", 3);
        ListTestVault::add(VaultRecordTypeSecureNote, "Recipes", 5, {}, 1);
        ListTestVault::add(VaultRecordTypeSecureNote, "Stray note", 6, {}, 999); // no such category
        const std::int64_t broken = ListTestVault::add(VaultRecordTypeSecureNote, "Broken", 0, {}, 1);
        ListTestVault::damage(broken);

        TLEditRecordController &inspector = TLEditRecordController::defaultController();
        TLMainWindowController main(&inspector);
        TLAppController::getInstance().setMainWindowController(&main);
        main.loadContentsFromDatabase();
        main.showWindow();
        main.window()->resize(1000, 640);
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        auto *pane = qobject_cast<TLMainWindowListContainerView *>(main.unlockedView()->listContainerView());
        QVERIFY(pane);
        TLMainWindowListView &list = *pane->listView();
        TLMainWindowCategoryView *categories = main.unlockedView()->categoryView();
        TLMainWindowCategoryTableController *rows = categories->categoryTableController();

        // Every category shows as many items as its badge says.
        for (std::uint32_t row = 0; row < rows->numCategoryItems(); ++row) {
            categories->selectCategoryItemAtIndex(int(row));
            QCOMPARE(list.numItems(), rows->numItemsOfCategoryItem(int(row)));
        }
        QCOMPARE(rows->numItemsOfCategoryItem(rows->indexOfAllCategoryItem()), 4u);
        QCOMPARE(rows->numItemsOfCategoryItem(rows->indexOfUnfiledCategoryItem()), 2u);
        categories->selectCategoryItemAtIndex(rows->indexOfAllCategoryItem());
        QCOMPARE(list.numItems(), 4u);
        QCOMPARE(list.indexOfItemWithRowID(broken), 0); // untitled: first
        list.setFocus();
        list.repaint();

        // A click on a readable item shows it; a click on the unreadable one shows no item.
        QTest::mouseClick(&list, Qt::LeftButton, {}, pointOnIcon(list, list.indexOfItemWithRowID(readable)));
        QCOMPARE(inspector.recordRowID(), readable);
        QTest::mouseClick(&list, Qt::LeftButton, {}, pointOnIcon(list, 0));
        QCOMPARE(list.indexOfSelectedItem(), 0);
        QCOMPARE(list.numSelectedItems(), 1u);
        QCOMPARE(inspector.recordRowID(), 0);
        QCOMPARE(inspector.recordType(), -1);
        QApplication::processEvents();
        const QImage shot = Screenshots::grab(main.window(), "unreadable-item-selected");
        QVERIFY(Screenshots::isDrawn(shot));
        inspector.showHUDWindow();
        QVERIFY(inspector.window());
        QVERIFY(QTest::qWaitForWindowExposed(inspector.window()));
        QVERIFY(Screenshots::drew(inspector.window(), "unreadable-item-inspector"));
        inspector.hideHUDWindow();
        list.setFocus();

        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(list.indexOfItemWithRowID(broken), -1);
        QCOMPARE(list.numItems(), 3u);
        QCOMPARE(VaultDatabase::getInstance()->numUnreadableRecords(), 0u);
        QCOMPARE(rows->numItemsOfCategoryItem(rows->indexOfAllCategoryItem()), 3u);
        Screenshots::grab(main.window(), "unreadable-item-deleted");

        TLAppController::getInstance().setMainWindowController(nullptr);
        inspector.loadNoRecord();
    }
};

TL_QTEST_XMAIN(UnreadableItemsTest)
#include "TLMainWindowUnreadableItems_xtest.moc"
