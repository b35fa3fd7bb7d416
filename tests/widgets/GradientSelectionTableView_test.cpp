/*
 * Checks a table view that paints its selection as gradient blocks, one for each run of adjacent
 * rows, and that has its own handling of the delete keys and of gestures that would empty the
 * selection. Each test builds a fresh TableFixture, so no selection, focus or recorded key carries
 * over to the next. Rows are selected through the fixture or by simulated input, and the result is
 * read back as row runs, colours or grabbed pixels. Tests of the focused look must show and
 * activate the window before they set the focus, because the colours depend on it.
 */
#include "support/QtTestMain.h"

#include "widgets/GradientSelectionTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Qt offers a key event that a widget ignores to its parent, so keys holds just what the table let
// through. The override accepts the event by not ignoring it, and the key goes no further.
class KeyCatcher : public QWidget
{
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.push_back(event->key()); }
};

struct TableFixture
{
    KeyCatcher window;
    QStandardItemModel model{8, 2};
    // Owned by window, its Qt parent, and deleted together with it.
    GradientSelectionTableView *table;

    TableFixture()
    {
        window.resize(200, 300);
        table = new GradientSelectionTableView(&window);
        table->setObjectName(QStringLiteral("categoryTable"));
        table->setGeometry(0, 0, 200, 300);
        table->setModel(&model);
        // Has to follow setModel, since the table has no rows to size before that. With 20 points
        // a row, row r covers y from 20 * r to 20 * r + 19, which the pixel positions and click
        // points below rely on.
        for (int row = 0; row < 8; ++row)
            table->setRowHeight(row, 20);
        table->setFrameShape(QFrame::NoFrame);
    }

    // Replaces the selection. It goes through the selection model, so several separate rows can be
    // set at once, and the Rows flag extends column 0 to the whole row. An empty list just clears
    // the selection.
    void selectRows(std::initializer_list<int> rows)
    {
        table->clearSelection();
        for (int row : rows)
            table->selectionModel()->select(model.index(row, 0), QItemSelectionModel::Select
                                                                     | QItemSelectionModel::Rows);
    }
};

// The largest difference in any one of red, green and blue; alpha is not compared. For example
// (88, 143, 211) against (90, 140, 211) gives 3.
int channelDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

} // namespace

class GradientSelectionTableViewTest : public QObject
{
    Q_OBJECT
private slots:
    void selectedRowRuns();
    void selectionColorsFollowFocusAndFlag();
    void selectionBlockPixels();
    void deleteKeys_data();
    void deleteKeys();
    void deleteKeyWithoutAnsweringTarget_data();
    void deleteKeyWithoutAnsweringTarget();
    void noEmptySelection_data();
    void noEmptySelection();
};

void GradientSelectionTableViewTest::selectedRowRuns()
{
    TableFixture f;
    f.selectRows({1, 2, 3, 5, 7});
    using Runs = QList<QPair<int, int>>;
    // Each pair holds the first and the last row, both included: 1, 2 and 3 join into {1, 3},
    // while 5 stands alone as {5, 5} because 4 and 6 are not selected.
    QCOMPARE(f.table->selectedRowRuns(), (Runs{{1, 3}, {5, 5}, {7, 7}}));
    f.selectRows({});
    QCOMPARE(f.table->selectedRowRuns(), Runs{});
    f.selectRows({0, 1, 2, 3, 4, 5, 6, 7});
    QCOMPARE(f.table->selectedRowRuns(), (Runs{{0, 7}}));
}

void GradientSelectionTableViewTest::selectionColorsFollowFocusAndFlag()
{
    TableFixture f;
    const QColor blueLight(88, 143, 211), blueDark(24, 86, 172);
    const QColor greyLight(160, 176, 206), greyDark(88, 102, 132);
    QVERIFY(f.table->drawsAltColorWhenDeselected());
    // The window has not been shown yet, so the table cannot have the focus and the grey pair
    // applies.
    QVERIFY(!f.table->hasSelectionFocus());
    QCOMPARE(f.table->selectionColors().lighter, greyLight);
    QCOMPARE(f.table->selectionColors().darker, greyDark);
    // With the flag off, the blue pair is used even without the focus. The flag is set back
    // afterwards so that the blue seen further down can only come from the focus.
    f.table->setDrawsAltColorWhenDeselected(false);
    QCOMPARE(f.table->selectionColors().lighter, blueLight);
    f.table->setDrawsAltColorWhenDeselected(true);

    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.table->setFocus();
    QVERIFY(f.table->hasSelectionFocus());
    QCOMPARE(f.table->selectionColors().lighter, blueLight);
    QCOMPARE(f.table->selectionColors().darker, blueDark);
}

void GradientSelectionTableViewTest::selectionBlockPixels()
{
    TableFixture f;
    f.table->horizontalHeader()->hide();
    f.table->verticalHeader()->hide();
    // Leaves row 5 out, which gives two blocks: rows 2 to 4 at y 40 to 99, and row 6 at y 120 to
    // 139.
    f.selectRows({2, 3, 4, 6});
    // Somewhere for the focus to go in the first pass. It sits at y 280, well below the last row,
    // which ends at 8 * 20 = 160.
    auto *other = new QLineEdit(&f.window);
    other->setGeometry(0, 280, 200, 20);
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    struct Look { bool focused; QColor lighter, darker; };
    const Look looks[] = {
        {false, QColor(160, 176, 206), QColor(88, 102, 132)},
        {true, QColor(88, 143, 211), QColor(24, 86, 172)},
    };
    // The unfocused look comes first, then the same selection is grabbed again with the focus on
    // the table, so only the colours may differ between the passes.
    for (const Look &look : looks) {
        (look.focused ? static_cast<QWidget *>(f.table) : other)->setFocus();
        QCOMPARE(f.table->hasSelectionFocus(), look.focused);
        const QImage image = f.table->viewport()->grab().toImage();
        const int x = 150; // right of any cell text
        // Run of rows 2-4: y 40..99. Top line in the darker colour, then lighter to darker.
        QCOMPARE(image.pixelColor(x, 40), look.darker);
        // The line at y 40 is solid, so the gradient starts at y 41. A tolerance of 3 is enough
        // because, over about 60 lines, a channel changes by little more than 1 a line: at most 74
        // / 59 in the grey pair.
        QVERIFY2(channelDistance(image.pixelColor(x, 41), look.lighter) <= 3, "gradient top");
        QVERIFY2(channelDistance(image.pixelColor(x, 99), look.darker) <= 3, "gradient bottom");
        // One block: no line where rows 3 and 4 meet; the gradient darkens steadily.
        QVERIFY(image.pixelColor(x, 60) != look.darker);
        // Blue falls in both looks, from 206 to 132 and from 211 to 172, so a single comparison
        // serves for both. If every row had its own gradient, y 60 and y 80 would have the same
        // colour and this would fail.
        QVERIFY(image.pixelColor(x, 60).blue() > image.pixelColor(x, 80).blue());
        // Unselected rows around it are not painted.
        QVERIFY(channelDistance(image.pixelColor(x, 39), look.darker) > 40);
        QVERIFY(channelDistance(image.pixelColor(x, 100), look.darker) > 40);
        // Row 6 alone is a block of its own.
        QCOMPARE(image.pixelColor(x, 120), look.darker);
        // The tolerance is wider here because the same colour range is squeezed into 20 lines: 74
        // / 19 is nearly 4 a line, against little more than 1 in the taller block.
        QVERIFY2(channelDistance(image.pixelColor(x, 121), look.lighter) <= 8, "second block");
    }
}

void GradientSelectionTableViewTest::deleteKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("action");
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << true;
    QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << true;
    QTest::newRow("shift backspace") << int(Qt::Key_Backspace) << int(Qt::ShiftModifier) << true;
    QTest::newRow("ctrl delete") << int(Qt::Key_Delete) << int(Qt::ControlModifier) << true;
    QTest::newRow("alt backspace") << int(Qt::Key_Backspace) << int(Qt::AltModifier) << true;
    QTest::newRow("meta shift delete")
        << int(Qt::Key_Delete) << int(Qt::MetaModifier | Qt::ShiftModifier) << true;
    // Qt marks keys from the keypad with a modifier of their own, so a check for no modifiers at
    // all would miss this one.
    QTest::newRow("keypad delete") << int(Qt::Key_Delete) << int(Qt::KeypadModifier) << true;
    QTest::newRow("letter") << int(Qt::Key_X) << 0 << false;
    QTest::newRow("escape") << int(Qt::Key_Escape) << 0 << false;
}

void GradientSelectionTableViewTest::deleteKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, action);
    TableFixture f;
    QObject target;
    std::vector<GradientSelectionTableView *> calls;
    // The target is a bare QObject: it is not handed to the action, which gets the table instead,
    // and matters only as something that has to exist for the action to run.
    f.table->setDeleteKeyTarget(&target,
                                [&](GradientSelectionTableView *table) { calls.push_back(table); });
    QTest::keyClick(f.table, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Comes before calls.front() because QCOMPARE leaves the test on failure, so front() is not
    // reached with an empty vector.
    QCOMPARE(calls.size(), std::size_t(action ? 1 : 0));
    if (action)
        QCOMPARE(calls.front(), f.table);
    // A key that ran the action goes no further (the modifier presses themselves may).
    if (action)
        QCOMPARE(std::count(f.window.keys.begin(), f.window.keys.end(), key), 0);

    // Other keys keep the table's own handling: Down moves the current row.
    f.table->setCurrentIndex(f.model.index(0, 0));
    // Only Shift is kept from the row's modifiers: Meta with Shift becomes Shift, and Ctrl, Alt or
    // the keypad flag become none. The current row is set to 0 just before, so Down must give 1.
    QTest::keyClick(f.table, Qt::Key_Down, Qt::KeyboardModifiers(modifiers & Qt::ShiftModifier));
    QCOMPARE(f.table->currentIndex().row(), 1);
}

void GradientSelectionTableViewTest::deleteKeyWithoutAnsweringTarget_data()
{
    QTest::addColumn<int>("setting"); // 0 nothing set, 1 no action, 2 no target, 3 target gone
    QTest::newRow("nothing set") << 0;
    QTest::newRow("target without action") << 1;
    QTest::newRow("action without target") << 2;
    QTest::newRow("target destroyed") << 3;
}

void GradientSelectionTableViewTest::deleteKeyWithoutAnsweringTarget()
{
    QFETCH(int, setting);
    TableFixture f;
    int calls = 0;
    // Held by a unique_ptr so that the test can destroy it while the table is still set up to use
    // it.
    auto target = std::make_unique<QObject>();
    auto action = [&](GradientSelectionTableView *) { ++calls; };
    if (setting == 1)
        f.table->setDeleteKeyTarget(target.get(), nullptr);
    if (setting == 2)
        f.table->setDeleteKeyTarget(nullptr, action);
    // Destroying the target must make the table forget it: deleteKeyTarget turns null, and the
    // keys are then treated as if no target had been set.
    if (setting == 3) {
        f.table->setDeleteKeyTarget(target.get(), action);
        target.reset();
        QCOMPARE(f.table->deleteKeyTarget(), nullptr);
    }
    QTest::keyClick(f.table, Qt::Key_Backspace);
    QTest::keyClick(f.table, Qt::Key_Delete);
    QCOMPARE(calls, 0);
    // Without a usable pair of target and action, both keys go on to the parent, once each and in
    // the order they were pressed.
    QCOMPARE(f.window.keys, (std::vector<int>{Qt::Key_Backspace, Qt::Key_Delete}));
}


void GradientSelectionTableViewTest::noEmptySelection_data()
{
    QTest::addColumn<bool>("allowsEmpty");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("selectedAfter"); // -1: none
    // Every gesture runs twice: with empty selections refused, row 2 must stay selected; with them
    // allowed, the same gesture must clear it. The second run proves that the gesture really would
    // empty the selection.
    for (const char *gesture : {"click below the rows", "ctrl+click on the row", "ctrl+space"}) {
        QTest::addRow("%s, no empty selection", gesture) << false << QString::fromLatin1(gesture) << 2;
        QTest::addRow("%s, empty allowed", gesture) << true << QString::fromLatin1(gesture) << -1;
    }
    // Guards against a table that holds on to its row too firmly: moving the selection to another
    // row must still work.
    QTest::newRow("click on another row, no empty selection") << false << "click on row 5" << 5;
}

void GradientSelectionTableViewTest::noEmptySelection()
{
    QFETCH(bool, allowsEmpty);
    QFETCH(QString, gesture);
    QFETCH(int, selectedAfter);
    TableFixture f;
    f.table->setSelectionMode(QAbstractItemView::SingleSelection);
    f.model.setRowCount(6); // 120 points of rows in 300
    f.table->setAllowsEmptySelection(allowsEmpty);
    // Making a row current through the view also selects it. The check that follows confirms this
    // starting point, without which a result of row 2 would prove nothing.
    f.table->setCurrentIndex(f.model.index(2, 0));
    QCOMPARE(f.table->selectedRowRuns(), (QList<QPair<int, int>>{{2, 2}}));
    QWidget *viewport = f.table->viewport();
    // visualRect gives viewport coordinates, which is why the clicks go to the viewport and not to
    // the table. Row 2 covers y 40 to 59, and the click at y 200 falls below the last row, which
    // ends at 120.
    const QPoint row2 = f.table->visualRect(f.model.index(2, 0)).center();
    if (gesture == "click below the rows")
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(row2.x(), 200));
    else if (gesture == "ctrl+click on the row")
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, row2);
    else if (gesture == "ctrl+space")
        QTest::keyClick(f.table, Qt::Key_Space, Qt::ControlModifier);
    else
        QTest::mouseClick(viewport, Qt::LeftButton, {}, f.table->visualRect(f.model.index(5, 0)).center());
    // Turns the expected row into a list of runs: 2 becomes {{2, 2}} and -1 becomes the empty
    // list.
    const QList<QPair<int, int>> expected =
        selectedAfter < 0 ? QList<QPair<int, int>>{} : QList<QPair<int, int>>{{selectedAfter, selectedAfter}};
    QCOMPARE(f.table->selectedRowRuns(), expected);
    // The program can still empty it.
    f.table->clearSelection();
    QCOMPARE(f.table->selectedRowRuns(), (QList<QPair<int, int>>{}));
}

TL_QTEST_MAIN(GradientSelectionTableViewTest)
#include "GradientSelectionTableView_test.moc"
