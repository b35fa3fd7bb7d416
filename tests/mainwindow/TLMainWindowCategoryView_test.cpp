/*
 * Drives the category pane against a real vault file, made anew for each test, and compares row
 * names, item counts, the selection and the messages sent to the pane's delegate. Rows appear only
 * once loadAllCategoriesFromDatabase() has run, and later changes to the vault show after another
 * load or, for the counts, after updateCategoryTableItemCounters(). A recording delegate turns
 * each message into a string, so a test clears the record just before the step it checks. A few
 * tests need no loaded rows and call the table controller or the cell's geometry directly.
 */
#include "MainWindowTestVault.h"

#include "mainwindow/TLMainWindowCategoryTableCell.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "platform/gui/Fonts.h"
#include "support/FreedMemoryWatch.h"
#include "support/QtTestMain.h"
#include "widgets/GradientSelectionTableView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

namespace {

// Records what the pane tells the item pane.
struct RecordingItemPane final : TLMainWindowCategoryViewDelegate
{
    QStringList events;
    void mainWindowCategoryViewAddCategoryButtonClicked() override { events << "add"; }
    void mainWindowCategoryViewRemoveCategoryButtonClicked() override { events << "remove"; }
    void mainWindowCategoryViewDidChangeCategoryToFlags(std::uint32_t flags, std::int64_t rowID,
                                                        const QString &name) override
    {
        // The flags are written in hexadecimal without prefix or leading zeros, so 0x04000000
        // reads "4000000". The name is filled in last, so a percent sign in it cannot be taken for
        // a placeholder.
        events << QString("show %1 %2 %3").arg(flags, 0, 16).arg(rowID).arg(name);
    }
};

QStringList rowNames(const TLMainWindowCategoryTableController &rows)
{
    QStringList names;
    for (std::uint32_t i = 0; i < rows.numCategoryItems(); ++i)
        names << rows.nameOfCategoryItem(int(i));
    return names;
}

// Counts in the same order as rowNames(), so position i in both lists is the same row.
QList<std::uint32_t> rowCounts(const TLMainWindowCategoryTableController &rows)
{
    QList<std::uint32_t> counts;
    for (std::uint32_t i = 0; i < rows.numCategoryItems(); ++i)
        counts << rows.numItemsOfCategoryItem(int(i));
    return counts;
}

} // namespace

// The category pane over a real temporary vault.
class TLMainWindowCategoryViewTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MainWindowTestVault> vault;
    std::unique_ptr<TLMainWindowCategoryView> pane;
    RecordingItemPane itemPane;

    // Valid only between init() and cleanup(), while the pane exists.
    TLMainWindowCategoryTableController &rows() { return *pane->categoryTableController(); }

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and again for each data row, and the
        // vault's constructor deletes the old directory, so no categories carry over.
        vault = std::make_unique<MainWindowTestVault>();
        QVERIFY(vault->opened);
        pane = std::make_unique<TLMainWindowCategoryView>();
        pane->resize(180, 500);
        pane->setDelegate(&itemPane);
        // The recorder outlives the pane of a single test, so what an earlier test left in it has
        // to go.
        itemPane.events.clear();
    }
    void cleanup()
    {
        // The pane goes first, because destroying the vault closes the database the pane works on.
        pane.reset();
        vault.reset();
    }

    void aFreshVaultShowsTheBuiltInRowsWithTheirIcons()
    {
        pane->loadAllCategoriesFromDatabase();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Unfiled"}));
        QList<int> icons;
        for (int i = 0; i < 4; ++i)
            icons << rows().categoryItemAtIndex(i)->iconID;
        // The icon ids do not follow the row order: Unfiled is the last row but has icon 1.
        QCOMPARE(icons, (QList<int>{0, 2, 3, 1}));
        QCOMPARE(pane->indexOfSelectedCategoryItem(), 0);
        // Loading selects All by itself and reports it exactly once, with flags 0x10000001 and row
        // id 0.
        QCOMPARE(itemPane.events, QStringList{"show 10000001 0 All"});
        QVERIFY(!pane->removeCategoryButton()->isEnabled());
    }

    void iconsFollowTheNameAndTheColour_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("iconID");
        QTest::addColumn<QString>("image");
        // A built-in name wins over the colour: colour 3 would otherwise give icon 7, as other
        // names get the colour plus 4.
        QTest::newRow("All by name") << "All" << 3 << 0 << "allCategoryIcon.png";
        QTest::newRow("Work by name") << "Work" << 5 << 3 << "workCategoryIcon.png";
        QTest::newRow("manila") << "Bills" << 0 << 4 << "category_manila.png";
        QTest::newRow("lavender") << "Bills" << 6 << 10 << "category_lavender.png";
        // Names are matched with their case, so "work" is an ordinary category and gets 1 + 4 = 5.
        QTest::newRow("case differs") << "work" << 1 << 5 << "category_red.png";
        // Colour 7 still yields an id, 11, but there is no image for it and the file name is
        // empty.
        QTest::newRow("beyond the table") << "Bills" << 7 << 11 << "";
    }
    void iconsFollowTheNameAndTheColour()
    {
        QFETCH(QString, name);
        QFETCH(int, color);
        QFETCH(int, iconID);
        QFETCH(QString, image);
        const int id = TLMainWindowCategoryTableController::iconIDForCategoryName(name, std::uint32_t(color));
        QCOMPARE(id, iconID);
        QCOMPARE(TLMainWindowCategoryTableController::imageNameForCategoryIconID(id), image);
    }

    void userCategoriesSortBeforeUnfiledWithTheirCounts()
    {
        // Red is added before Blue yet shown after it, so the expected order below is not that of
        // creation.
        const std::int64_t red = vault->addCategory("Red", 1);
        const std::int64_t blue = vault->addCategory("Blue", 5);
        for (int i = 0; i < 3; ++i)
            vault->addItem(blue);
        vault->addItem(red);
        vault->addItem(0);
        pane->loadAllCategoriesFromDatabase();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Blue", "Red", "Unfiled"}));
        // All is the sum of the others, 3 + 1 + 1 = 5, and built-in rows without items stay, with
        // a count of 0.
        QCOMPARE(rowCounts(rows()), (QList<std::uint32_t>{5, 0, 0, 3, 1, 1}));

        // Counters follow the vault on request.
        vault->addItem(red);
        // This item is added and deleted at once, so it must leave no trace in the counts. Only
        // the item added to Red remains: All goes from 5 to 6 and Red from 1 to 2.
        QVERIFY(VaultDatabase::getInstance()->deleteRecordWithRowID(vault->addItem(0)));
        pane->updateCategoryTableItemCounters();
        QCOMPARE(rowCounts(rows()), (QList<std::uint32_t>{6, 0, 0, 3, 2, 1}));
    }

    void removingACategoryMovesItsItemsAndSelectsTheRowAbove()
    {
        const std::int64_t blue = vault->addCategory("Blue", 5);
        vault->addCategory("Red", 1);
        vault->addItem(blue);
        vault->addItem(blue);
        pane->loadAllCategoriesFromDatabase();
        // Row 3 is the first place after All, Personal and Work, and Blue sorts before Red.
        pane->selectCategoryItemAtIndex(3);
        QCOMPARE(pane->nameOfCategoryItem(3), QString("Blue"));
        QVERIFY(pane->removeCategoryButton()->isEnabled());
        // This removes the category directly, without asking the delegate; the Delete key takes
        // the other way, through a message.
        pane->removeSelectedCategory();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Red", "Unfiled"}));
        // The removed row was 3, so the selection falls on 2, Work, and not on Red, which moved up
        // into row 3.
        QCOMPARE(pane->indexOfSelectedCategoryItem(), 2);
        QCOMPARE(rows().numItemsOfCategoryItem(4), 2u); // Unfiled took Blue's items
    }

    void aCategoryThatCannotBeReadShowsUntitledAndIsRemoved()
    {
        const std::int64_t damaged = vault->addCategory("Bills", 6);
        vault->addCategory("Blue", 5);
        vault->addItem(damaged);
        vault->addItem(damaged);
        vault->addItem(0);
        // Only the category's own blob is overwritten. Its row id survives, and the two items
        // still refer to it, which is why they can be counted and moved later.
        QCOMPARE(sqlite3_exec(VaultDatabase::getInstance()->sqlite3_db_handle(),
                              qPrintable(QString("UPDATE category SET packed_data=x'00112233445566778899aabbccddeeff' "
                                                 "WHERE id=%1")
                                             .arg(damaged)),
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        pane->loadAllCategoriesFromDatabase();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Untitled", "Blue", "Unfiled"}));
        QCOMPARE(rowCounts(rows()), (QList<std::uint32_t>{3, 0, 0, 2, 0, 1}));
        // The colour was in the lost blob, so the row falls back to the icon of colour 0 instead
        // of the lavender of colour 6 it was created with.
        QCOMPARE(TLMainWindowCategoryTableController::imageNameForCategoryIconID(rows().categoryItemAtIndex(3)->iconID),
                 QString("category_manila.png"));

        // Selected, it shows its own items; removed, they go to Unfiled.
        itemPane.events.clear();
        pane->selectCategoryItemAtIndex(3);
        // The message carries the real row id, so the item list can still find the items of a
        // category whose name is lost.
        QCOMPARE(itemPane.events, QStringList{QString("show 4000000 %1 Untitled").arg(damaged)});
        QVERIFY(pane->removeCategoryButton()->isEnabled());
        pane->updateCategoryTableItemCounters();
        QCOMPARE(rows().numItemsOfCategoryItem(3), 2u);
        pane->removeSelectedCategory();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Blue", "Unfiled"}));
        // Unfiled had one item and takes over two; All stays at 3 because no item is deleted with
        // its category.
        QCOMPARE(rowCounts(rows()), (QList<std::uint32_t>{3, 0, 0, 0, 3}));
        QCOMPARE(VaultDatabase::getInstance()->numUnreadableCategories(), 0u);
    }

    void removalRefusesAllUnfiledAndNothingSelected_data()
    {
        QTest::addColumn<int>("selected");
        QTest::newRow("All") << 0;
        QTest::newRow("Unfiled") << 3;
        // Index -1 clears the selection that loading made.
        QTest::newRow("none") << -1;
    }
    void removalRefusesAllUnfiledAndNothingSelected()
    {
        QFETCH(int, selected);
        pane->loadAllCategoriesFromDatabase();
        pane->selectCategoryItemAtIndex(selected);
        pane->removeSelectedCategory();
        // The refusal is silent: the call returns and the four built-in rows are still there.
        QCOMPARE(rows().numCategoryItems(), 4u);
        itemPane.events.clear();
        pane->categoryTableDeleteKeyPressed(); // beeps, asks nobody
        QCOMPARE(itemPane.events, QStringList());
    }

    void aClickCannotLeaveNoRowSelected()
    {
        pane->loadAllCategoriesFromDatabase();
        pane->show();
        pane->selectCategoryItemAtIndex(2);
        GradientSelectionTableView *table = pane->tableView();
        const QRect row = table->visualRect(rows().index(2));
        // Ctrl+click on a selected row would normally deselect it in a Qt item view; here the row
        // has to stay selected.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, row.center());
        QCOMPARE(pane->indexOfSelectedCategoryItem(), 2);
        // Below the last row.
        const QRect last = table->visualRect(rows().index(int(rows().numCategoryItems()) - 1));
        // Makes sure the click below lands on empty space inside the viewport; in a shorter pane
        // it would miss the table and prove nothing.
        QVERIFY(last.bottom() + 20 < table->viewport()->height());
        itemPane.events.clear();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), last.bottom() + 20));
        QCOMPARE(pane->indexOfSelectedCategoryItem(), 2);
        QCOMPARE(itemPane.events, QStringList()); // the item list stays on its category
        // A plain click on another row still moves the selection, so the checks above do not pass
        // merely because clicks are ignored.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(rows().index(1)).center());
        QCOMPARE(pane->indexOfSelectedCategoryItem(), 1);
    }

    void theDeleteKeyAsksToRemoveARemovableRow()
    {
        pane->loadAllCategoriesFromDatabase();
        pane->selectCategoryItemAtIndex(1); // Personal
        // Selecting the row has just recorded a "show" message, which would spoil the exact
        // comparison below.
        itemPane.events.clear();
        QTest::keyClick(pane->tableView(), Qt::Key_Delete);
        // The key only sends the request; removing the row is left to whoever receives it.
        QCOMPARE(itemPane.events, QStringList{"remove"});
    }

    void aClosedVaultDropsTheRowsAndWipesTheirNames()
    {
        vault->addCategory("Blue secrets", 5);
        pane->loadAllCategoriesFromDatabase();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Blue secrets", "Unfiled"}));
        // A reference, not a copy: a QString copy would share the buffer and keep it alive, so the
        // watch would never see it freed.
        const QString &name = rows().categoryItemAtIndex(3)->name;
        // The watch takes a size in bytes, and a QChar has two: the 12 characters of this name
        // make 24.
        FreedMemoryWatch watch(name.constData(), std::size_t(name.size()) * sizeof(QChar));
        VaultDatabase::getInstance()->closeDatabase();
        // Loading with the database closed empties the table. The reference to the name is dead
        // from here on, so only the watch is asked afterwards.
        pane->loadAllCategoriesFromDatabase();
        // Updating the counters has to cope with a closed database and no rows.
        pane->updateCategoryTableItemCounters();
        QCOMPARE(rows().numCategoryItems(), 0u);
        // Freed shows that nobody still holds the buffer; wiped, checked next, that its characters
        // were overwritten before it was released.
        QVERIFY(watch.freed());
        QVERIFY(watch.wipedWhenFreed());
        // The next unlock brings them back.
        QCOMPARE(VaultDatabase::getInstance()->openDatabase(VaultDatabase::pathForDatabaseFile(),
                                                            QStringLiteral("correct horse")),
                 0);
        pane->loadAllCategoriesFromDatabase();
        QCOMPARE(rowNames(rows()), (QStringList{"All", "Personal", "Work", "Blue secrets", "Unfiled"}));
    }

    void remoteMovesStopAtTheEnds_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("expected");
        QTest::newRow("up from All") << 0 << true << 0;
        QTest::newRow("down from All") << 0 << false << 1;
        // Moves stop at the last row instead of wrapping round to All.
        QTest::newRow("down from Unfiled") << 3 << false << 3;
        QTest::newRow("up from Unfiled") << 3 << true << 2;
        QTest::newRow("up with none") << -1 << true << 0;
        // With nothing selected, a move counts from All: down gives row 1, not row 0, and up stays
        // at row 0.
        QTest::newRow("down with none") << -1 << false << 1;
    }
    void remoteMovesStopAtTheEnds()
    {
        QFETCH(int, start);
        QFETCH(bool, up);
        QFETCH(int, expected);
        pane->loadAllCategoriesFromDatabase();
        pane->selectCategoryItemAtIndex(start);
        if (up)
            pane->remoteControlScrollUp();
        else
            pane->remoteControlScrollDown();
        QCOMPARE(pane->indexOfSelectedCategoryItem(), expected);
    }

    void newRowsGoBeforeUnfiled()
    {
        // A controller on its own, without pane or vault, so rows can be added in an order of the
        // test's choosing.
        TLMainWindowCategoryTableController table;
        table.addCategoryItemWithName("A", 0x04000000, 7, 0, 0); // no Unfiled yet: at the end
        table.addCategoryItemWithName("Unfiled", 0x01000002, 0, 0, 0);
        // B takes the place of Unfiled, which moves from index 1 to 2.
        table.addCategoryItemWithName("B", 0x04000000, 8, 0, 1);
        table.addCategoryItemWithName(QString(), 0x04000000, 9, 0, 1); // no name: nothing
        QCOMPARE(rowNames(table), (QStringList{"A", "B", "Unfiled"}));
        // A flag bit that matches decides alone: Unfiled is found although its row id is 0, not 5.
        // With flags 0, as in the next two lookups, the row id decides, and an unknown id gives
        // -1.
        QCOMPARE(table.indexOfCategoryItemWithFlags(0x2, 5), 2);
        QCOMPARE(table.indexOfCategoryItemWithFlags(0, 8), 1);
        QCOMPARE(table.indexOfCategoryItemWithFlags(0, 99), -1);
        // Indexes outside the table are allowed and give an empty name or flags of 0.
        QCOMPARE(table.nameOfCategoryItem(9), QString(""));
        QCOMPARE(table.flagsForCategoryItem(-1), 0u);
    }

    void theBadgeWidensWithTheCount()
    {
        const QRectF row(0, 0, 180, 38);
        // A count of zero has no badge, so its rectangle is empty.
        QVERIFY(TLMainWindowCategoryTableCell::badgeRect(row, 0).isEmpty());
        const QRectF one = TLMainWindowCategoryTableCell::badgeRect(row, 1);
        const QRectF many = TLMainWindowCategoryTableCell::badgeRect(row, 1234);
        // The text is given at least 8 units and 4 on either side in total width terms, so a badge
        // is never narrower than 16.
        QCOMPARE(one.width(), std::max<qreal>(QFontMetricsF(Fonts::font("Helvetica Bold", 9)).horizontalAdvance("1"), 8) + 8);
        QVERIFY(many.width() > one.width());
        // The left edge is rounded down to a whole unit, which leaves a gap of 8 to just under 9
        // at the right. A badge 31.4 wide would start at floor(140.6) = 140 and end at 171.4 in
        // this row of 180.
        QCOMPARE(many.right(), std::floor(row.width() - many.width() - 8) + many.width());
    }
};

TL_QTEST_MAIN(TLMainWindowCategoryViewTest)
#include "TLMainWindowCategoryView_test.moc"
