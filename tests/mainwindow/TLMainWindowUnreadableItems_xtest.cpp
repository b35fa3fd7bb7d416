// A vault that holds an item whose data cannot be read, one whose category row is gone, and a
// category whose data cannot be read, in the real main window with the real inspector on an X
// server: each category shows as many items as its badge counts; the unreadable item shows as
// an untitled item that a click selects (the inspector then shows no item) and the Delete key
// removes; the unreadable category shows as an untitled category that a click selects and the
// remove button removes, its items going to Unfiled.
#include "ShownMainWindow.h"

#include "vault/VaultCategory.h"
#include "vault/VaultRecordType.h"
#include "widgets/GradientSelectionTableView.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"

namespace {

// The first category row whose badge differs from what the list shows once it is selected;
// -1 when every row agrees.
int firstRowWhoseBadgeDisagrees(TLMainWindowCategoryView &categories, const TLMainWindowListView &list)
{
    const TLMainWindowCategoryTableController &rows = *categories.categoryTableController();
    for (std::uint32_t row = 0; row < rows.numCategoryItems(); ++row) {
        categories.selectCategoryItemAtIndex(int(row));
        if (list.numItems() != rows.numItemsOfCategoryItem(int(row)))
            return int(row);
    }
    return -1;
}

} // namespace

class UnreadableItemsTest : public QObject
{
    Q_OBJECT

private slots:
    void anUnreadableItemShowsCountsAndGoes()
    {
        ListTestVault vault;
        const std::int64_t readable = ListTestVault::add(VaultRecordTypePassword, "Bank login", 3);
        ListTestVault::add(VaultRecordTypeSecureNote, "Recipes", 5, {}, 1);
        ListTestVault::add(VaultRecordTypeSecureNote, "Stray note", 6, {}, 999); // no such category
        const std::int64_t broken = ListTestVault::add(VaultRecordTypeSecureNote, "Broken", 0, {}, 1);
        ListTestVault::damage(broken);

        ShownMainWindow shown;
        QVERIFY(shown.isUp());
        TLEditRecordController &inspector = shown.inspector;
        TLMainWindowController &main = shown.main;
        TLMainWindowListView &list = *shown.pane->listView();
        TLMainWindowCategoryView *categories = shown.categories;
        TLMainWindowCategoryTableController *rows = shown.rows;

        // Every category shows as many items as its badge says.
        QCOMPARE(firstRowWhoseBadgeDisagrees(*categories, list), -1);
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
    }

    void anUnreadableCategoryShowsIsSelectedAndGoes()
    {
        ListTestVault vault;
        VaultDatabase *database = VaultDatabase::getInstance();
        auto bills = VaultCategory::initNewCategoryWithDatabase(database);
        bills->setName("Bills");
        bills->setColor(6);
        QVERIFY(bills->flush());
        const std::int64_t damaged = bills->rowID();
        bills.reset();
        ListTestVault::add(VaultRecordTypePassword, "Gas bill", 2, {}, damaged);
        ListTestVault::add(VaultRecordTypeSecureNote, "Water bill", 4, {}, damaged);
        ListTestVault::add(VaultRecordTypePassword, "Bank login", 3);
        QCOMPARE(sqlite3_exec(database->sqlite3_db_handle(),
                              qPrintable(QString("UPDATE category SET packed_data=x'00112233445566778899aabbccddeeff' "
                                                 "WHERE id=%1")
                                             .arg(damaged)),
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);

        ShownMainWindow shown;
        QVERIFY(shown.isUp());
        TLMainWindowListView &list = *shown.pane->listView();
        TLMainWindowCategoryView *categories = shown.categories;
        TLMainWindowCategoryTableController *rows = shown.rows;

        // It shows untitled with the generic icon, and every badge agrees with the list.
        const int untitled = rows->indexOfCategoryItemWithRowID(damaged);
        QVERIFY(untitled > 0);
        QCOMPARE(rows->nameOfCategoryItem(untitled), QString("Untitled"));
        QCOMPARE(TLMainWindowCategoryTableController::imageNameForCategoryIconID(
                     rows->categoryItemAtIndex(untitled)->iconID),
                 QString("category_manila.png"));
        QCOMPARE(rows->numItemsOfCategoryItem(untitled), 2u);
        QCOMPARE(firstRowWhoseBadgeDisagrees(*categories, list), -1);
        categories->selectCategoryItemAtIndex(rows->indexOfAllCategoryItem());

        // A click on its row shows its items.
        GradientSelectionTableView *table = categories->tableView();
        QVERIFY(table);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(rows->index(untitled)).center());
        QCOMPARE(categories->indexOfSelectedCategoryItem(), untitled);
        QCOMPARE(list.numItems(), 2u);
        QStringList titles;
        for (const ListViewItem &item : list.items())
            titles << item.title;
        titles.sort();
        QCOMPARE(titles, (QStringList{"Gas bill", "Water bill"}));
        QVERIFY(categories->removeCategoryButton()->isEnabled());
        list.repaint();
        QApplication::processEvents();
        QVERIFY(Screenshots::isDrawn(Screenshots::grab(shown.main.window(), "unreadable-category-selected")));

        // The remove button removes it; its items go to Unfiled.
        QTest::mouseClick(categories->removeCategoryButton(), Qt::LeftButton);
        QCOMPARE(rows->indexOfCategoryItemWithRowID(damaged), -1);
        QCOMPARE(database->numUnreadableCategories(), 0u);
        const int unfiled = rows->indexOfUnfiledCategoryItem();
        QCOMPARE(rows->numItemsOfCategoryItem(unfiled), 3u);
        QCOMPARE(firstRowWhoseBadgeDisagrees(*categories, list), -1);
        categories->selectCategoryItemAtIndex(unfiled);
        QCOMPARE(list.numItems(), 3u);
        QApplication::processEvents();
        Screenshots::grab(shown.main.window(), "unreadable-category-removed");
    }
};

TL_QTEST_XMAIN(UnreadableItemsTest)
#include "TLMainWindowUnreadableItems_xtest.moc"
