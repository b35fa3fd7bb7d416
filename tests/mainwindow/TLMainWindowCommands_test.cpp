/*
 * Drives the application's commands on TLAppController, finds the sheets they open among the
 * visible windows, types and clicks in them, and then checks the category rows, the item list, the
 * stored records and the preferences. init() builds a vault, a window and a list for each test and
 * registers the window and a counting inspector with the controller. cleanup() takes them away
 * again, because the controller and the preferences are shared and outlive each test. Tests that
 * seed the vault directly call loadContentsFromDatabase() before they look up category rows. Two
 * tests build the Add Item sheet's controller themselves, to ask it for its tables and the chosen
 * type.
 */
#include "CountingInspector.h"
#include "MainWindowTestVault.h"
#include "VaultBackedItemList.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLCategorySheetControllers.h"
#include "app/TLItemSheetControllers.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "support/OpenedWindows.h"
#include "support/QtTestMain.h"
#include "support/ScriptedAlerts.h"
#include "widgets/BHGridView.h"
#include "widgets/GradientSelectionTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using OpenedWindows::child;
using OpenedWindows::click;
using OpenedWindows::visibleWindow;

// The commands, sheets and panes of the main window driven on a real window over a real
// temporary vault.
class TLMainWindowCommandsTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    // Declared before `main`, so the window is destroyed ahead of the vault it reads even if only
    // the destructor runs.
    std::unique_ptr<MainWindowTestVault> vault;
    std::unique_ptr<ScriptedAlerts> alerts;
    // A plain member that serves all tests, so init() has to put its counters and its visibility
    // back by hand.
    CountingInspector inspector;
    std::unique_ptr<TLMainWindowController> main;
    // Not deleted here: init() makes a new one and hands it to the window's view. Use it only
    // between init() and the main.reset() in cleanup().
    VaultBackedItemList *list = nullptr;

    TLMainWindowCategoryView *categories() { return main->unlockedView()->categoryView(); }
    TLMainWindowCategoryTableController &rows() { return *categories()->categoryTableController(); }
    // Linear search over the rows on show; the comparison respects case and the first match wins.
    // Gives -1 when no row has the name, which tests use to show that a category is gone.
    int rowNamed(const QString &name)
    {
        for (std::uint32_t i = 0; i < rows().numCategoryItems(); ++i)
            if (rows().nameOfCategoryItem(int(i)) == name)
                return int(i);
        return -1;
    }
    // The name must be on show, since a -1 from rowNamed() would go straight to the controller.
    std::uint32_t countOf(const QString &name) { return rows().numItemsOfCategoryItem(rowNamed(name)); }

    // Fills in the sheet and presses OK, but does not check that the sheet closes, so it also
    // serves names that are refused. `color` is the index in the popup, not the icon: index 5 ends
    // up as icon 9. A failed check leaves only this helper, and the calling test goes on.
    void addCategory(const QString &name, int color)
    {
        app.createCategory();
        QWidget *sheet = visibleWindow("AddCategory");
        QVERIFY(sheet);
        QTest::keyClicks(child<QLineEdit>(sheet, "sheetNameTextField"), name);
        child<QComboBox>(sheet, "sheetColorPopupButton")->setCurrentIndex(color);
        QVERIFY(click(sheet, "sheetOkButton"));
    }

    // Chooses the type titled `title` in group `group` of an open Add Item sheet.
    void chooseType(QWidget *sheet, int group, const QString &title)
    {
        // Must come first: choosing the group decides which types the grid holds.
        child<GradientSelectionTableView>(sheet, "groupTable")->selectRow(group);
        BHGridView *grid = child<BHGridView>(sheet, "itemTypeGrid");
        // A title that matches nothing raises no failure here; the group's first type then stays
        // chosen.
        for (quint32 i = 0; i < grid->numberOfItems(); ++i)
            if (grid->itemAtIndex(i)->title == title)
                grid->selectItemAtIndex(int(i));
    }

private slots:
    // Runs before every test and before every data row. The preferences come first because tests
    // switch confirmations off, and a later test would then wait in vain for its sheet.
    void init()
    {
        TLAppPrefs::defaultPrefs().setAllAlertsEnabled(true);
        TLAppPrefs::defaultPrefs().setItemInspectorShown(false);
        inspector.categoryChanges = 0;
        inspector.focusRequests = 0;
        vault = std::make_unique<MainWindowTestVault>();
        QVERIFY(vault->opened);
        alerts = std::make_unique<ScriptedAlerts>();
        main = std::make_unique<TLMainWindowController>(&inspector);
        list = new VaultBackedItemList;
        // Possible only now, since categories() reaches the view through `main`.
        list->deletions = categories();
        // One object fills all three parameters, so a test can look at `list` for whatever the
        // view passes to any of them.
        main->unlockedView()->setListContainerView(list, list, list);
        app.setMainWindowController(main.get());
        app.setEditRecordController(&inspector);
        // Set after the registrations, so that each test starts with a hidden inspector and can
        // tell whether a command showed it.
        inspector.visible = false;
        main->loadContentsFromDatabase();
        main->showWindow();
    }
    // Runs after a failed test too, so it has to cope with alerts and sheets left open at any
    // point.
    void cleanup()
    {
        // Answers alerts until none is left. They go before the windows below, because an alert
        // may sit on a sheet that is still open.
        while (alerts->answerSheet(0)) {
        }
        // topLevelWidgets() returns a copy of the list, so closing windows inside the loop does
        // not disturb it. The main window is left out because main.reset() destroys it.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != main->window())
                window->close();
        // The controller keeps living after the window, so it must let go of the pointer before
        // main.reset().
        app.setMainWindowController(nullptr);
        app.setEditRecordController(nullptr);
        app.stopAutolockTimer();
        main.reset();
        // No event loop runs at this point, so pending deleteLater() calls are carried out here,
        // while the alerts and the vault still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        alerts.reset();
        vault.reset();
        // The counter belongs to the shared controller. A sheet that opened without being counted
        // out again would carry over into the next test.
        QCOMPARE(app.modalModeCounter(), 0);
    }

    void aNewCategoryIsStoredShownAndSelected()
    {
        addCategory("Bills", 5);
        QVERIFY(!visibleWindow("AddCategory"));
        QCOMPARE(app.modalModeCounter(), 0);
        const int row = rowNamed("Bills");
        // Rules out both -1, not found, and 0, the row of All.
        QVERIFY(row > 0);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), row);
        QCOMPARE(rows().categoryItemAtIndex(row)->iconID, 9); // blue
        // Creating and selecting the category together must reach the inspector as one change, not
        // two.
        QCOMPARE(inspector.categoryChanges, 1);
        QCOMPARE(list->flags, 0x04000000u);
        QVERIFY(VaultDatabase::getInstance()->categoryExistsWithName("Bills"));
    }

    // The button has to follow each edit in both directions: off when empty, on after "x", off
    // again after the backspace.
    void okNeedsAName()
    {
        app.createCategory();
        QWidget *sheet = visibleWindow("AddCategory");
        QVERIFY(sheet);
        QAbstractButton *ok = child<QAbstractButton>(sheet, "sheetOkButton");
        QVERIFY(!ok->isEnabled());
        QTest::keyClicks(child<QLineEdit>(sheet, "sheetNameTextField"), "x");
        QVERIFY(ok->isEnabled());
        QTest::keyClick(child<QLineEdit>(sheet, "sheetNameTextField"), Qt::Key_Backspace);
        QVERIFY(!ok->isEnabled());
        QVERIFY(click(sheet, "cancelButton"));
        // A new vault shows four category rows, so four after Cancel means that nothing was added.
        QCOMPARE(rows().numCategoryItems(), 4u);
    }

    // "All" and "Unfiled" count as taken although the test stores neither, and "Work" although it
    // adds only "Bills". The last row fixes that names are compared by case: "bills" may stand
    // beside "Bills".
    void aTakenNameKeepsTheSheetWithWhatWasTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("taken");
        QTest::newRow("stored") << "Bills" << true;
        QTest::newRow("All") << "All" << true;
        QTest::newRow("Unfiled") << "Unfiled" << true;
        QTest::newRow("Work, stored") << "Work" << true;
        QTest::newRow("case differs") << "bills" << false;
    }
    void aTakenNameKeepsTheSheetWithWhatWasTyped()
    {
        QFETCH(QString, name);
        QFETCH(bool, taken);
        vault->addCategory("Bills", 1);
        main->loadContentsFromDatabase();
        // Taken after the reload, so it includes the seeded "Bills"; an accepted name must give
        // exactly one row more.
        const std::uint32_t before = rows().numCategoryItems();
        addCategory(name, 3);
        QWidget *sheet = visibleWindow("AddCategory");
        // An accepted name closes the sheet and a taken one keeps it, so its presence alone must
        // equal `taken`.
        QCOMPARE(bool(sheet), taken);
        if (!taken) {
            QCOMPARE(rows().numCategoryItems(), before + 1);
            return;
        }
        QCOMPARE(alerts->shown().size(), 1);
        QCOMPARE(alerts->shown()[0].message, QString("Category Name Taken"));
        QCOMPARE(alerts->shown()[0].informativeText,
                 QString("The category %1 already exists. Please choose a different name.").arg(name));
        QCOMPARE(alerts->sheetWindow(), sheet); // on the sheet itself
        QCOMPARE(app.modalModeCounter(), 1);     // no gap for a lock to fall into
        QVERIFY(alerts->answerSheet(0));
        // The same pointer as before the alert: the sheet stayed open and was not built anew,
        // which is why the name and colour index 3 are still there.
        QCOMPARE(visibleWindow("AddCategory"), sheet);
        QCOMPARE(child<QLineEdit>(sheet, "sheetNameTextField")->text(), name);
        QCOMPARE(child<QComboBox>(sheet, "sheetColorPopupButton")->currentIndex(), 3);
        // Still 1: answering the alert must not release the mode that the open sheet holds.
        QCOMPARE(app.modalModeCounter(), 1);
        QVERIFY(click(sheet, "cancelButton"));
        QCOMPARE(rows().numCategoryItems(), before);
    }

    // recordType is the number stored with the item, and it does not follow the sheet's order:
    // group 1 starts with Bank Account, 5, while Credit Card is 1.
    void eachTypeIsAddedThroughTheSheetIntoTheCategoryOnShow_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("recordType");
        QTest::newRow("password") << 0 << "Password / Web Login" << 0;
        QTest::newRow("bank account") << 1 << "Bank Account" << 5;
        QTest::newRow("credit card") << 1 << "Credit Card" << 1;
        QTest::newRow("serial number") << 2 << "Serial Number" << 8;
        QTest::newRow("note") << 3 << "Secure Note" << 6;
        QTest::newRow("box") << 3 << "Safe Deposit Box" << 7;
        QTest::newRow("wireless key") << 3 << "Wireless Key (WEP/WPA)" << 9;
        QTest::newRow("calling card") << 3 << "Calling Card" << 2;
        QTest::newRow("frequent flyer") << 3 << "Frequent Flyer Information" << 3;
        QTest::newRow("insurance") << 3 << "Insurance Information" << 4;
    }
    void eachTypeIsAddedThroughTheSheetIntoTheCategoryOnShow()
    {
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(int, recordType);
        const std::int64_t bills = vault->addCategory("Bills", 1);
        main->loadContentsFromDatabase();
        // The selected category decides where the new item goes; with All selected it would end up
        // unfiled.
        categories()->selectCategoryItemAtIndex(rowNamed("Bills"));
        app.createItem();
        QWidget *sheet = visibleWindow("AddItem");
        QVERIFY(sheet);
        chooseType(sheet, group, title);
        QVERIFY(!child<QLabel>(sheet, "sheetDescriptionTextField")->text().isEmpty());
        QVERIFY(click(sheet, "okButton"));
        QVERIFY(!visibleWindow("AddItem"));
        QCOMPARE(list->rows.size(), std::size_t(1));
        const std::int64_t item = list->rows.front();
        QCOMPARE(list->typeOf(item), recordType);
        // Reads the record afresh from the database, so this checks what was stored and not what
        // the list holds.
        QCOMPARE(VaultRecord(VaultDatabase::getInstance(), item).categoryRowID(), bills);
        QCOMPARE(list->selected, std::set<std::int64_t>{item});
        // One item counts twice on show, once in its own category and once in All.
        QCOMPARE(countOf("Bills"), 1u);
        QCOMPARE(countOf("All"), 1u);
        QVERIFY(inspector.visible);
        // Exactly one request, so that the user can type into the new item at once.
        QCOMPARE(inspector.focusRequests, 1);
    }

    void theSheetOpensOnEachGroupsFirstTitle_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("recordType");
        QTest::newRow("Password") << 0 << "Password / Web Login" << 0;
        QTest::newRow("Financial") << 1 << "Bank Account" << 5;
        QTest::newRow("License") << 2 << "Serial Number" << 8;
        QTest::newRow("Other") << 3 << "Calling Card" << 2;
    }
    void theSheetOpensOnEachGroupsFirstTitle()
    {
        QFETCH(int, group);
        QFETCH(QString, first);
        QFETCH(int, recordType);
        // Built directly rather than through the command, to reach chosenRecordType() and the two
        // views. The test owns the controller.
        const std::unique_ptr<TLAddItemSheetController> sheet(
            TLAddItemSheetController::sheetControllerForParent(main->window()));
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QCOMPARE(sheet->chosenRecordType(), 0); // opens on Password
        // Choosing a group must also choose its first type. With group 1 the type goes from 0 to 5
        // without a click in the grid.
        sheet->groupTableView()->selectRow(group);
        QCOMPARE(sheet->itemTypeGridView()->itemAtIndex(0)->title, first);
        QCOMPARE(sheet->chosenRecordType(), recordType);
        // Closes the sheet before its controller is destroyed; cleanup() expects the modal counter
        // back at 0.
        sheet->cancelButtonClick();
    }

    // Paints the group table and counts pixels, which catches text drawn in the colour of its
    // background. The sheet opens with row 0 selected, so row 1 shows the normal colours.
    void theGroupNamesAreReadable()
    {
        const std::unique_ptr<TLAddItemSheetController> sheet(
            TLAddItemSheetController::sheetControllerForParent(main->window()));
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        GradientSelectionTableView *table = sheet->groupTableView();
        QVERIFY(QTest::qWaitForWindowExposed(table->window()));
        const QImage image = table->viewport()->grab().toImage();
        // An unselected row: dark letters on a light ground.
        const QRect row = table->visualRect(table->model()->index(1, 0)).intersected(image.rect());
        QVERIFY(!row.isEmpty());
        int dark = 0, light = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x) {
                // Lightness runs from 0 to 255. Values from 90 to 200, such as the smoothed edges
                // of letters, count as neither dark nor light.
                const int l = QColor(image.pixel(x, y)).lightness();
                dark += l < 90;
                light += l > 200;
            }
        // An empty row fails for want of dark pixels and a dark ground for want of light ones. A
        // row of 100 by 20 pixels needs at least 10 dark and 1001 light.
        QVERIFY2(dark >= 10 && light > row.width() * row.height() / 2,
                 qPrintable(QString("%1 dark, %2 light pixels").arg(dark).arg(light)));
        sheet->cancelButtonClick();
    }

    void cancelAndDoubleClickOfTheAddItemSheet()
    {
        app.createItem();
        QWidget *first = visibleWindow("AddItem");
        QVERIFY(first);
        QVERIFY(click(first, "cancelButton"));
        QVERIFY(list->rows.empty());
        app.createItem();
        QWidget *sheet = visibleWindow("AddItem");
        QVERIFY(sheet);
        // Serial Number is the first title of group 2, so the double click on item 0 below hits
        // it.
        chooseType(sheet, 2, "Serial Number");
        BHGridView *grid = child<BHGridView>(sheet, "itemTypeGrid");
        grid->show();
        // The double click alone must add the item; OK is never pressed. The point is the middle
        // of the cell's frame, in the grid's coordinates.
        QTest::mouseDClick(grid, Qt::LeftButton, {}, grid->itemAtIndex(0)->frame.center().toPoint());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(list->rows.size(), std::size_t(1));
        QCOMPARE(list->typeOf(list->rows.front()), 8);
    }

    // All is a view over every item and not a stored category, so the new record gets category 0,
    // which is counted as Unfiled. A result of 0 means that no record was made, as the unknown
    // type -1 and the closed database show.
    void anItemMadeWhileAllIsShownIsUnfiled()
    {
        const std::int64_t row = app.createNewRecordWithType(6, false);
        QVERIFY(row != 0);
        QCOMPARE(VaultRecord(VaultDatabase::getInstance(), row).categoryRowID(), std::int64_t(0));
        QCOMPARE(countOf("Unfiled"), 1u);
        // The second argument was false, so the inspector must stay hidden.
        QVERIFY(!inspector.visible);
        QCOMPARE(app.createNewRecordWithType(-1, true), std::int64_t(0));
        VaultDatabase::getInstance()->closeDatabase();
        QCOMPARE(app.createNewRecordWithType(6, true), std::int64_t(0));
    }

    // Three rounds on one vault: No keeps all three items, Yes deletes b and c and stores the
    // ticked box, and the last round then deletes a without asking.
    void deletingAsksInTheSingularOrPluralAndRemembersTheBox()
    {
        const std::int64_t a = vault->addItem(0), b = vault->addItem(0), c = vault->addItem(0);
        main->loadContentsFromDatabase();
        list->selected = {a};
        app.removeSelectedListViewItems();
        QWidget *sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "sheetCaptionTextField")->text(), QString("Delete Item"));
        QCOMPARE(sheet->windowTitle(), QString("Delete Item"));
        // The spaces on both sides matter: " items " would not match.
        QVERIFY(child<QLabel>(sheet, "sheetMessageTextField")->text().contains(" item "));
        QVERIFY(click(sheet, "noButton"));
        QCOMPARE(list->rows.size(), std::size_t(3));

        list->selected = {b, c};
        app.removeSelectedListViewItems();
        sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "sheetCaptionTextField")->text(), QString("Delete Items"));
        QCOMPARE(sheet->windowTitle(), QString("Delete Items"));
        child<QAbstractButton>(sheet, "sheetDontShowAgainButton")->setChecked(true);
        QVERIFY(click(sheet, "yesButton"));
        QCOMPARE(list->rows, std::vector<std::int64_t>{a});
        // The category pane must have followed the deletion: three items less two leaves one.
        QCOMPARE(countOf("All"), 1u);
        QVERIFY(!TLAppPrefs::defaultPrefs().alertEnabled(AppAlertRemoveItems));

        // Switched off: no sheet.
        list->selected = {a};
        app.removeSelectedListViewItems();
        QVERIFY(!visibleWindow("RemoveItem"));
        QVERIFY(list->rows.empty());
        QCOMPARE(countOf("All"), 0u);
    }

    // A tick stored after No would make the next delete go through unasked, so only Yes may write
    // the preference.
    void noTickedBoxIsStoredAfterNo()
    {
        const std::int64_t a = vault->addItem(0);
        main->loadContentsFromDatabase();
        list->selected = {a};
        app.removeSelectedListViewItems();
        QWidget *sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        child<QAbstractButton>(sheet, "sheetDontShowAgainButton")->setChecked(true);
        QVERIFY(click(sheet, "noButton"));
        QVERIFY(TLAppPrefs::defaultPrefs().alertEnabled(AppAlertRemoveItems));
    }

    // The command has to fix the items when it opens the sheet. Reading the selection again on Yes
    // would delete b, which the user was never asked about.
    void theSheetDeletesWhatWasSelectedWhenItOpened()
    {
        const std::int64_t a = vault->addItem(0), b = vault->addItem(0);
        main->loadContentsFromDatabase();
        list->selected = {a};
        app.removeSelectedListViewItems();
        list->selected = {b}; // the selection moves while the sheet is open
        QWidget *sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        QVERIFY(click(sheet, "yesButton"));
        QCOMPARE(list->rows, std::vector<std::int64_t>{b});
    }

    void deleteActsOnlyOnTheItemsTheSearchShows()
    {
        const std::int64_t a = vault->addItem(0), b = vault->addItem(0);
        main->loadContentsFromDatabase();
        // Two are selected but one is hidden, so the sheet must speak of one item and Yes must
        // leave b alone.
        list->selected = {a, b};
        list->hiddenBySearch = {b};
        app.removeSelectedListViewItems();
        QWidget *sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "sheetCaptionTextField")->text(), QString("Delete Item"));
        QVERIFY(click(sheet, "yesButton"));
        QCOMPARE(list->rows, std::vector<std::int64_t>{b});
        list->hiddenBySearch = {};
    }

    // The row ID passed in overrides the list's selection: a is selected as well but survives, and
    // the caption stays singular.
    void theInspectorsDeleteAsksForThatOneItem()
    {
        const std::int64_t a = vault->addItem(0), b = vault->addItem(0);
        main->loadContentsFromDatabase();
        list->selected = {a, b};
        app.editRecordDeleteItemWithRowID(b);
        QWidget *sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        QCOMPARE(child<QLabel>(sheet, "sheetCaptionTextField")->text(), QString("Delete Item"));
        QVERIFY(click(sheet, "yesButton"));
        QCOMPARE(list->rows, std::vector<std::int64_t>{a});
    }

    // The first round answers No with the box ticked: the category keeps its row and the
    // confirmation stays on, which the second round needs to get its sheet.
    void removingACategoryAsksAndMovesItsItemsToUnfiled()
    {
        const std::int64_t bills = vault->addCategory("Bills", 1);
        vault->addItem(bills);
        vault->addItem(bills);
        main->loadContentsFromDatabase();
        const int row = rowNamed("Bills");
        categories()->selectCategoryItemAtIndex(row);
        app.removeCategory();
        QWidget *sheet = visibleWindow("RemoveCategory");
        QVERIFY(sheet);
        QVERIFY(child<QLabel>(sheet, "sheetMessageTextField")->text().contains("“Bills”"));
        child<QAbstractButton>(sheet, "sheetDontShowAgainButton")->setChecked(true);
        QVERIFY(click(sheet, "noButton"));
        QCOMPARE(rowNamed("Bills"), row);
        QVERIFY(TLAppPrefs::defaultPrefs().alertEnabled(AppAlertRemoveCategory));

        categories()->selectCategoryItemAtIndex(row);
        app.removeCategory();
        sheet = visibleWindow("RemoveCategory");
        QVERIFY(sheet);
        categories()->selectCategoryItemAtIndex(1); // the selection moves meanwhile
        QVERIFY(click(sheet, "yesButton"));
        QCOMPARE(rowNamed("Bills"), -1);
        QCOMPARE(rowNamed("Personal"), 1); // what was selected later is kept
        // The selection ends on the row just above the one that Bills had.
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), row - 1);
        QCOMPARE(countOf("Unfiled"), 2u);
        // Only the removal itself counts; neither the round answered with No nor the selecting of
        // rows reaches the inspector as a change.
        QCOMPARE(inspector.categoryChanges, 1);
    }

    void removingWithTheConfirmationOffActsAtOnce()
    {
        vault->addCategory("Bills", 1);
        main->loadContentsFromDatabase();
        TLAppPrefs::defaultPrefs().setAlertEnabled(AppAlertRemoveCategory, false);
        categories()->selectCategoryItemAtIndex(rowNamed("Bills"));
        app.removeCategory();
        QVERIFY(!visibleWindow("RemoveCategory"));
        QCOMPARE(rowNamed("Bills"), -1);
        categories()->selectCategoryItemAtIndex(0);
        app.removeCategory(); // All: refused without a word
        // Back to the four rows of a new vault: Bills is gone and All is still there.
        QCOMPARE(rows().numCategoryItems(), 4u);
    }

    // With nothing selected the Delete entry is hidden, yet its title must still be the singular
    // one.
    void theOptionsMenuFollowsTheSelectionAndTheInspector_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("deleteVisible");
        QTest::addColumn<QString>("deleteTitle");
        QTest::newRow("none") << 0 << false << "Delete Item";
        QTest::newRow("one") << 1 << true << "Delete Item";
        QTest::newRow("two") << 2 << true << "Delete Items";
    }
    void theOptionsMenuFollowsTheSelectionAndTheInspector()
    {
        QFETCH(int, selected);
        QFETCH(bool, deleteVisible);
        QFETCH(QString, deleteTitle);
        for (int i = 0; i < selected; ++i)
            list->selected.insert(vault->addItem(0));
        // The rows are filled by hand, as this test does not reload the window.
        list->rows.assign(list->selected.begin(), list->selected.end());
        std::unique_ptr<QMenu> menu(TLAppController::createListViewOptionsMenu());
        QStringList names;
        for (QAction *action : menu->actions())
            names << (action->isSeparator() ? QString("-") : action->objectName());
        // The order is checked first because the lines below address entries by position: 0 is
        // Delete, 3 is Print and 6 is the inspector entry.
        QCOMPARE(names, (QStringList{"deleteListViewItems:", "selectAllListViewItems:", "-", "print:",
                                     "applicationPreferences:", "-", "showHideItemInspector:"}));
        // The entries are brought up to date when the menu is about to show, so emitting the
        // signal refreshes them without popping the menu up. It is needed again after each change
        // of state.
        emit menu->aboutToShow();
        QAction *remove = menu->actions()[0];
        QCOMPARE(remove->isVisible(), deleteVisible);
        QCOMPARE(remove->text(), deleteTitle);
        QCOMPARE(menu->actions()[6]->text(), QString("Show Item Inspector"));
        inspector.visible = true;
        emit menu->aboutToShow();
        QCOMPARE(menu->actions()[6]->text(), QString("Hide Item Inspector"));
        VaultDatabase::getInstance()->closeDatabase();
        emit menu->aboutToShow();
        QVERIFY(!menu->actions()[3]->isEnabled()); // Print needs the open vault
    }

    void movingAnItemInTheInspectorFollowsUnlessAllIsShown()
    {
        const std::int64_t bills = vault->addCategory("Bills", 1);
        const std::int64_t item = vault->addItem(bills);
        main->loadContentsFromDatabase();
        // All shown: stays, only the counts change.
        {
            // flush() writes the new category, and the block ends the record's life before the
            // controller is told and the counts are read.
            auto record = std::make_unique<VaultRecord>(VaultDatabase::getInstance(), item);
            record->setCategoryRowID(0);
            record->flush();
        }
        app.editRecordItemCategoryDidChangeToRowID(0);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), 0);
        QCOMPARE(countOf("Unfiled"), 1u);
        QCOMPARE(countOf("Bills"), 0u);
        // Bills shown: the pane follows the item to its new category.
        categories()->selectCategoryItemAtIndex(rowNamed("Bills"));
        // The argument is the item's new category, with 0 for Unfiled. The calls from here on only
        // announce a move; the stored record stays unfiled, so the pane has to follow the ID it is
        // given.
        app.editRecordItemCategoryDidChangeToRowID(0);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), rowNamed("Unfiled"));
        categories()->selectCategoryItemAtIndex(rowNamed("Unfiled"));
        app.editRecordItemCategoryDidChangeToRowID(bills);
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), rowNamed("Bills"));
        app.editRecordItemCategoryDidChangeToRowID(987654); // gone: All
        QCOMPARE(categories()->indexOfSelectedCategoryItem(), 0);
    }
};

// A class with Q_OBJECT declared in a .cpp file needs its generated moc code included after it, as
// the next line does.
TL_QTEST_MAIN(TLMainWindowCommandsTest)
#include "TLMainWindowCommands_test.moc"
