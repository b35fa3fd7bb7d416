// The New Item sheet on a real X server: every type of every group shows whole with its
// label on one white ground, and every type can be chosen and made by keys alone.

#include "app/TLAddItemSheetPredefinedData.h"
#include "app/TLAppController.h"
#include "app/TLItemSheetControllers.h"
#include "app/TLItemSheetDelegates.h"
#include "app/TLSheetWindow.h"
#include "platform/gui/Fonts.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"
#include "widgets/BHGridView.h"
#include "widgets/GradientSelectionTableView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QSplitter>
#include <QTest>

#include <memory>

namespace {

// Keeps each close that the sheet reports, in order. The tests compare the whole list, so a close
// reported twice or with the wrong type fails them. A press of OK arrives as button 1.
struct RecordingDelegate : TLAddItemSheetDelegate
{
    QList<QPair<int, int>> closes; // (button, record type)
    void addItemSheetDidClose(TLAddItemSheetController &, int button, int recordType) override
    {
        closes.append({button, recordType});
    }
};

// The widget's rectangle in the coordinates of an ancestor. With the sheet's window as the
// ancestor, the result can be used directly to look up pixels in a screenshot of that window.
QRect frameIn(const QWidget *widget, const QWidget *ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// White and dark leave a gap between them: a grey of 180 is neither. Smoothed letter edges thus
// count as something drawn without counting as a dark stroke.
bool isWhite(QRgb pixel) { return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245; }
bool isDark(QRgb pixel) { return qGray(pixel) < 110; }

// The chosen row of the group list, or -1 when no row is selected, so that a lost selection shows
// up as a plain mismatch.
int groupOf(const TLAddItemSheetController &sheet)
{
    const QModelIndexList rows = sheet.groupTableView()->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

} // namespace

// Each test opens its own sheet on one shared parent window and owns it through a unique_ptr, so
// the sheet goes away when the function returns, also after a failed check. The parent and the
// delegate are members and outlive the sheets that point to them.
class TLAddItemSheetTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    QWidget parent;
    RecordingDelegate delegate;

    // A sheet opened on the parent window, active, with the type grid focused.
    std::unique_ptr<TLAddItemSheetController> openSheet()
    {
        // The caller owns the returned sheet. The delegate is set before the sheet opens, so no
        // close can go unrecorded.
        std::unique_ptr<TLAddItemSheetController> sheet(TLAddItemSheetController::sheetControllerForParent(&parent));
        sheet->setDelegate(&delegate);
        sheet->openSheet();
        return sheet;
    }

    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to whatever has the focus at that moment, as they do for a user, so a Tab
        // changes where the next key lands. There must be a focus widget: tests wait for the sheet
        // to be active or the grid to be focused before the first key.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

private slots:
    void initTestCase()
    {
        // The parent is shown once for all tests and has to be exposed before a sheet is opened on
        // it.
        parent.setGeometry(100, 80, 900, 640);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
    // The delegate is shared by the tests, so the closes of the previous one are dropped before
    // each starts.
    void init() { delegate.closes.clear(); }
    // The count of modal modes has to be back at 0 after each test, or the application would go on
    // as if a sheet were open.
    void cleanup() { QCOMPARE(app.modalModeCounter(), 0); }

    void everyTypeShowsWholeOnOneWhiteGround_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("groupWidth");
        // One row for each group at three widths of the group list: the narrowest, 150 and the
        // widest. The width of the list decides how much room is left for the grid of types.
        for (std::uint32_t group = 0; group < TLAddItemSheetPredefinedData::numGroups(); ++group)
            for (int width : {TLAddItemSheetController::kMinimumGroupWidth, 150,
                              TLAddItemSheetController::kMaximumGroupWidth})
                QTest::addRow("%s, list %d wide", TLAddItemSheetPredefinedData::groupAtIndex(group)->name, width)
                    << int(group) << width;
    }
    void everyTypeShowsWholeOnOneWhiteGround()
    {
        QFETCH(int, group);
        QFETCH(int, groupWidth);
        const std::unique_ptr<TLAddItemSheetController> sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(sheet->isSheetOpen());
        TLSheetWindow *window = sheet->sheetWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSplitter *split = sheet->splitView();
        // The types get what the list leaves: in a split 600 wide with a list of 150, they are
        // given 450.
        split->setSizes({groupWidth, split->width() - groupWidth});
        sheet->groupTableView()->selectRow(group);
        BHGridView *grid = sheet->itemTypeGridView();
        QWidget *viewport = grid->scrollView()->viewport();
        // Waits until the grid holds as many items as the chosen group has types, since checking
        // sooner could look at the group before it.
        QTRY_COMPARE(grid->numberOfItems(), quint32(TLAddItemSheetPredefinedData::groupAtIndex(quint32(group))->types.size()));
        // Lets pending layout and painting finish, so that the item frames read below match the
        // picture.
        QCoreApplication::processEvents();
        const QImage shot = Screenshots::grab(
            window, QStringLiteral("add-item-group%1-list%2").arg(group).arg(groupWidth));

        // The visible part of the grid and each cell are both brought to window coordinates, the
        // same as the pixels of the shot.
        const QRect visible = frameIn(viewport, window);
        for (quint32 i = 0; i < grid->numberOfItems(); ++i) {
            const GridViewItem *item = grid->itemAtIndex(i);
            // Item frames are fractional and relative to the grid. toAlignedRect() rounds
            // outwards, so a cell that sticks out by part of a pixel counts as cut.
            const QRect cell = item->frame.toAlignedRect().translated(grid->mapTo(window, QPoint(0, 0)));
            QVERIFY2(visible.contains(cell), qPrintable(QStringLiteral("%1 at (%2, %3) %4x%5 is cut")
                                                          .arg(item->title).arg(cell.x()).arg(cell.y())
                                                          .arg(cell.width()).arg(cell.height())));
            // Its label, the lower part of the cell under the 48-point icon, shows letters,
            // and (but for the selected one, on its backdrop) none cut at the cell's sides.
            int letters = 0, cut = 0;
            // Starts 52 below the top of the cell, clear of the icon. Anything not white counts
            // towards the letters, and dark pixels in the outermost left and right columns count
            // as a label running over the side.
            for (int y = cell.top() + 52; y <= cell.bottom(); ++y) {
                for (int x = cell.left(); x <= cell.right(); ++x)
                    letters += !isWhite(shot.pixel(x, y));
                cut += isDark(shot.pixel(cell.left(), y)) + isDark(shot.pixel(cell.right(), y));
            }
            QVERIFY2(letters > 20, qPrintable(item->title + " shows no label"));
            // The index is compared as a signed number, since the grid gives -1 when nothing is
            // selected.
            if (int(i) != grid->indexOfSelectedItem())
                QVERIFY2(cut == 0, qPrintable(item->title + "'s label is cut at the side"));
        }

        // The list and the types stand on one white ground, down to the same bottom line.
        const QRect list = frameIn(sheet->groupTableView()->viewport(), window);
        // Compares the two viewports, without their frames: the same top and bottom lines mean
        // that list and grid fill the same height.
        QCOMPARE(list.top(), visible.top());
        QCOMPARE(list.bottom(), visible.bottom());
        // Samples every seventh column over the lowest nine rows of the grid, staying 2 pixels
        // clear of its sides. A stray frame or scroll bar along the bottom would show as pixels
        // that are not white.
        for (int x = visible.left() + 2; x < visible.right() - 2; x += 7)
            for (int y = visible.bottom() - 8; y <= visible.bottom(); ++y)
                QVERIFY2(isWhite(shot.pixel(x, y)), qPrintable(QStringLiteral("dark at (%1, %2)").arg(x).arg(y)));
        // Closes the sheet before cleanup() looks at the modal count.
        sheet->cancelButtonClick();
    }

    // The group list never lets go of its group: a click below the groups or a Ctrl+click on
    // the chosen one keeps it and its types, and OK stays able to make an item.
    void theGroupListKeepsItsGroup_data()
    {
        // The modifiers travel as int because the data table needs a type it knows. They are
        // turned back into Qt::KeyboardModifiers for the click.
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("onTheGroup"); // else below the last group
        QTest::newRow("click below the groups") << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+click below the groups") << int(Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+click on the group") << int(Qt::ControlModifier) << true;
    }
    void theGroupListKeepsItsGroup()
    {
        QFETCH(int, modifiers);
        QFETCH(bool, onTheGroup);
        const std::unique_ptr<TLAddItemSheetController> sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet->sheetWindow()));
        GradientSelectionTableView *list = sheet->groupTableView();
        // Picks the second group, and below its second type, so that a fall back to the first of
        // either would be noticed.
        list->selectRow(1); // Financial: Bank Account, Credit Card
        BHGridView *grid = sheet->itemTypeGridView();
        grid->selectItemAtIndex(1);
        const int creditCard = sheet->chosenRecordType();
        QCOMPARE(creditCard, 1);

        const QRect group = list->visualRect(list->model()->index(1, 0));
        const QRect last = list->visualRect(list->model()->index(list->model()->rowCount() - 1, 0));
        // The click lands 20 pixels below the last row. That point has to be inside the viewport,
        // or the test would not be clicking the empty part of the list at all.
        QVERIFY2(last.bottom() + 20 < list->viewport()->height(), "no room below the groups to click");
        const QPoint at = onTheGroup ? group.center() : QPoint(group.center().x(), last.bottom() + 20);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(modifiers), at);
        // Group, types, chosen type and OK button are checked separately, because the row could
        // stay selected while the grid behind it was emptied or lost its choice.
        QCOMPARE(groupOf(*sheet), 1);
        QCOMPARE(grid->numberOfItems(), 2u);
        QCOMPARE(sheet->chosenRecordType(), creditCard);
        QVERIFY(sheet->okButton()->isEnabled());
        sheet->okButton()->click();
        // OK reports the type that was chosen before the click in the list, and does so once.
        QCOMPARE(delegate.closes, (QList<QPair<int, int>>{{1, creditCard}}));
    }

    // Without a type chosen OK cannot be pressed, by the mouse or by Return.
    void okWaitsForAType()
    {
        const std::unique_ptr<TLAddItemSheetController> sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet->sheetWindow()));
        BHGridView *grid = sheet->itemTypeGridView();
        // The Return pressed further down goes to the focused widget, so the grid must have the
        // focus first.
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        QVERIFY(sheet->okButton()->isEnabled());
        // An index of -1 clears the choice. The chosen type then reads -1 and OK is disabled.
        grid->selectItemAtIndex(-1);
        QCOMPARE(sheet->chosenRecordType(), -1);
        QVERIFY(!sheet->okButton()->isEnabled());
        Screenshots::grab(sheet->sheetWindow(), QStringLiteral("add-item-no-type"));
        // Both ways of pressing OK are tried while nothing is chosen. The sheet must stay open and
        // the delegate must hear nothing.
        QTest::mouseClick(sheet->okButton(), Qt::LeftButton);
        press(Qt::Key_Return);
        QVERIFY(sheet->isSheetOpen());
        QCOMPARE(delegate.closes, (QList<QPair<int, int>>{}));
        // With no selection, Down lands on the first item, which enables OK again.
        press(Qt::Key_Down); // the first type again
        QVERIFY(sheet->okButton()->isEnabled());
        press(Qt::Key_Return);
        // A single entry, with record type 0, also shows that the two refused presses were not
        // carried out later.
        QCOMPARE(delegate.closes, (QList<QPair<int, int>>{{1, 0}}));
    }

    // Every group's name shows whole in the list, also in the bold of the chosen group.
    void everyGroupNameFitsInBold()
    {
        const std::unique_ptr<TLAddItemSheetController> sheet = openSheet();
        QVERIFY(sheet);
        TLSheetWindow *window = sheet->sheetWindow();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        GradientSelectionTableView *list = sheet->groupTableView();
        // The names are measured in bold because the chosen row is drawn that way and bold letters
        // take more room. In a cell 150 wide the name may take 150 - 16 = 134.
        const QFontMetricsF bold(Fonts::boldSystemFont(12));
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // Selecting each row in turn makes it the bold one, and the events are processed so
            // that the screenshot shows it.
            list->selectRow(row);
            QCoreApplication::processEvents();
            const QString name = list->model()->index(row, 0).data().toString();
            const QRect cell = list->visualRect(list->model()->index(row, 0));
            // The cell sets its name 8 points in from either side.
            QVERIFY2(bold.horizontalAdvance(name) <= cell.width() - 16,
                     qPrintable(QStringLiteral("%1 needs %2 points, the list gives it %3")
                                    .arg(name).arg(bold.horizontalAdvance(name)).arg(cell.width() - 16)));
            Screenshots::grab(window, QStringLiteral("add-item-bold-group%1").arg(row));
        }
        sheet->cancelButtonClick();
    }

    // Tab is expected to go on to the types and Shift+Tab to the OK button, while Ctrl+Tab leaves
    // the focus in the list. Qt delivers Shift+Tab as Key_Backtab, so that row uses it together
    // with the modifier.
    void tabLeavesTheGroupListAndNoKeyThereChangesTheGroup_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "itemTypeGrid";
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "okButton";
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << "groupTable";
    }
    void tabLeavesTheGroupListAndNoKeyThereChangesTheGroup()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focusAfter);
        const std::unique_ptr<TLAddItemSheetController> sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet->sheetWindow()));
        QTRY_COMPARE(QApplication::focusWidget(), sheet->itemTypeGridView());
        // Shift+Tab from the grid reaches the list, because the list comes just before the grid in
        // the focus order.
        press(Qt::Key_Backtab, Qt::ShiftModifier); // from the types back to the list
        QCOMPARE(QApplication::focusWidget(), sheet->groupTableView());
        // Moves to the second group first: from there a key that wrongly stepped up or down would
        // change the row, which a step up from the first could not show.
        press(Qt::Key_Down);
        QCOMPARE(groupOf(*sheet), 1);
        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(groupOf(*sheet), 1);
        // Guards the next line, which would go through a null pointer if the key left nothing
        // focused.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        sheet->cancelButtonClick();
    }

    void everyTypeIsMadeByKeysAlone_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("recordType");
        // One row for each type of each group, taken from the same predefined data that the sheet
        // shows, so a type added there is tested without a change here.
        for (std::uint32_t g = 0; g < TLAddItemSheetPredefinedData::numGroups(); ++g)
            for (const AddItemSheetItemType &type : TLAddItemSheetPredefinedData::groupAtIndex(g)->types)
                QTest::newRow(type.title) << int(g) << QString::fromLatin1(type.title) << type.recordType;
    }
    void everyTypeIsMadeByKeysAlone()
    {
        QFETCH(int, group);
        QFETCH(QString, title);
        QFETCH(int, recordType);
        const std::unique_ptr<TLAddItemSheetController> sheet = openSheet();
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowActive(sheet->sheetWindow()));
        BHGridView *grid = sheet->itemTypeGridView();
        QTRY_COMPARE(QApplication::focusWidget(), grid);

        press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), sheet->groupTableView());
        // The list starts on its first group, so pressing Down as many times as the group's index
        // reaches it: twice for group 2. The check after the loop would catch a different start.
        for (int i = 0; i < group; ++i)
            press(Qt::Key_Down);
        QCOMPARE(groupOf(*sheet), group);
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);

        // Down to the type's row, then right to it.
        int index = -1;
        // Finds the type by its title, as a user would. The index stays -1 if no item carries it,
        // and the test stops there.
        for (quint32 i = 0; i < grid->numberOfItems(); ++i)
            if (grid->itemAtIndex(i)->title == title)
                index = int(i);
        QVERIFY(index >= 0);
        // The grid is filled row by row, so the quotient gives the rows to go down and the
        // remainder the columns to go right. With 3 columns, index 5 takes one Down and two
        // Rights. The column count is read from the grid because it depends on the room it has.
        const int columns = int(grid->numColumns());
        for (int i = 0; i < index / columns; ++i)
            press(Qt::Key_Down);
        for (int i = 0; i < index % columns; ++i)
            press(Qt::Key_Right);
        QCOMPARE(grid->indexOfSelectedItem(), index);
        press(Qt::Key_Return);
        // Return in the grid acts as OK: one close with button 1 and the record type of the item
        // that was reached.
        QCOMPARE(delegate.closes, (QList<QPair<int, int>>{{1, recordType}}));
        QVERIFY(!sheet->isSheetOpen());
    }
};

TL_QTEST_XMAIN(TLAddItemSheetTest)
#include "TLAddItemSheet_xtest.moc"
