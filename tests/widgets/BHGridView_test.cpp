#include "support/QtTestMain.h"

#include "support/PixelFixtures.h"

#include "platform/gui/Fonts.h"
#include "widgets/BHGridView.h"
#include "widgets/BHGridViewDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <vector>

namespace {

struct RecordingDelegate : BHGridViewDelegate, BHGridViewEnterKeyDelegate
{
    std::vector<int> selectionChanges; // selection index seen at each notice
    std::vector<int> doubleClicks;
    int enterPresses = 0;
    bool enterAnswer = true;

    void gridViewSelectionDidChange(BHGridView *grid) override
    {
        selectionChanges.push_back(grid->indexOfSelectedItem());
    }
    void gridViewDidSelectAndDoubleClick(BHGridView *, int selection) override
    {
        doubleClicks.push_back(selection);
    }
    bool gridViewEnterKeyPressed(BHGridView *) override
    {
        ++enterPresses;
        return enterAnswer;
    }
};

// A delegate that does not answer Return.
struct SelectionOnlyDelegate : BHGridViewDelegate
{
};

// Catches the keys the grid passes on.
class KeyCatcher : public QWidget
{
public:
    std::vector<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override { keys.push_back(event->key()); }
};

// A scroll area of the given size around a grid holding n items with keys 100, 101, ...
struct GridFixture
{
    KeyCatcher window;
    QScrollArea *scroll;
    BHGridView *grid;

    GridFixture(int width, int height, int n,
                Qt::ScrollBarPolicy vertical = Qt::ScrollBarAsNeeded)
    {
        window.resize(width + 40, height + 40);
        scroll = new QScrollArea(&window);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setVerticalScrollBarPolicy(vertical);
        scroll->setGeometry(0, 0, width, height);
        grid = new BHGridView;
        grid->resize(width, height);
        scroll->setWidget(grid);
        grid->setScrollView(scroll);
        grid->sizeToFit();
        for (int i = 0; i < n; ++i)
            grid->addItemWithIcon(QImage(), QStringLiteral("item %1").arg(i), quint32(100 + i));
        grid->repositionAllItems();
    }
};

} // namespace

class BHGridViewTest : public QObject
{
    Q_OBJECT
private slots:
    void columnsForWidth_data();
    void columnsForWidth();
    void layoutOfFirstRows();
    void contentHeightCountsPartialRows();
    void tallContentShiftsForScroller();
    void withoutScrollViewNothingIsLaidOut();
    void itemsInsertRemoveSortAndKeys();
    void selectionByPointUsesHalfOpenFrames();
    void selectionNoticeOnlyOnChange();
    void arrowKeys_data();
    void arrowKeys();
    void keysWithoutItemsArePassedOn();
    void returnKey_data();
    void returnKey();
    void clicksAndDoubleClicks();
    void makeSelectionVisibleScrolls();
    void selectedItemPixels();
    void titlesStartAtTheSameLine();
};

void BHGridViewTest::columnsForWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<quint32>("columns");
    // columns(w) = truncate(max(1, max(0, w - 8) / 88))
    QTest::newRow("600 gives 6.7") << 600.0 << 6u;
    QTest::newRow("exactly 2") << 184.0 << 2u;
    QTest::newRow("just below 2") << 183.0 << 1u;
    QTest::newRow("narrower than one cell") << 50.0 << 1u;
    QTest::newRow("zero") << 0.0 << 1u;
    QTest::newRow("negative") << -20.0 << 1u;
    QTest::newRow("wide") << 1000.0 << 11u;
}

void BHGridViewTest::columnsForWidth()
{
    QFETCH(double, width);
    QFETCH(quint32, columns);
    BHGridView grid;
    QCOMPARE(grid.columnsForWidth(width), columns);
    grid.resize(int(width < 0 ? 0 : width), 100);
    if (width >= 0)
        QCOMPARE(grid.numColumns(), columns);
}

void BHGridViewTest::layoutOfFirstRows()
{
    GridFixture f(600, 1000, 8);
    QCOMPARE(f.grid->numColumns(), 6u);
    const double xs[] = {40, 128, 216, 304, 392, 480};
    for (quint32 i = 0; i < 6; ++i)
        QCOMPARE(f.grid->itemAtIndex(i)->frame, QRectF(xs[i], 16, 80, 96));
    QCOMPARE(f.grid->itemAtIndex(6)->frame, QRectF(40, 128, 80, 96));
    QCOMPARE(f.grid->itemAtIndex(7)->frame, QRectF(128, 128, 80, 96));
    // Two rows: 16 + 2 * 112; the grid is as wide as the scroll area and as high as its rows.
    QCOMPARE(f.grid->size(), QSize(600, 240));
}

void BHGridViewTest::contentHeightCountsPartialRows()
{
    GridFixture f(300, 1000, 7); // (300 - 8) / 88 = 3.3: three columns
    QCOMPARE(f.grid->numColumns(), 3u);
    QCOMPARE(f.grid->rowsForWidth(f.grid->width()), 3u);
    QCOMPARE(f.grid->contentHeight(), 352u);
    QCOMPARE(f.grid->height(), 352);
    // (300 + 8) / 2 - 3 * 88 / 2 = 22
    QCOMPARE(f.grid->itemAtIndex(6)->frame, QRectF(22, 240, 80, 96));
}

void BHGridViewTest::tallContentShiftsForScroller()
{
    GridFixture f(600, 200, 13); // three rows of 6: 352 high, more than 200
    const int scroller = f.scroll->verticalScrollBar()->sizeHint().width();
    QVERIFY(scroller > 0);
    QCOMPARE(f.grid->width(), 600 - scroller);
    // The columns are counted for the narrower grid and shifted by half the scroller.
    const quint32 columns = f.grid->columnsForWidth(600 - scroller);
    QCOMPARE(f.grid->numColumns(), columns);
    const int x0 = int((600 + 8) / 2.0 - columns * 88 / 2.0);
    QCOMPARE(f.grid->itemAtIndex(0)->frame.x(), double(x0 - scroller / 2));
    QCOMPARE(f.grid->height(), int(16 + f.grid->rowsForWidth(f.grid->width()) * 112));

    // Without a vertical scroller the width stays and nothing shifts.
    GridFixture g(600, 200, 13, Qt::ScrollBarAlwaysOff);
    QCOMPARE(g.grid->width(), 600);
    QCOMPARE(g.grid->itemAtIndex(0)->frame.x(), 40.0);
}

void BHGridViewTest::withoutScrollViewNothingIsLaidOut()
{
    BHGridView grid;
    grid.resize(600, 300);
    grid.addItemWithIcon(QImage(), QStringLiteral("a"), 1);
    grid.repositionAllItems();
    grid.sizeToFit();
    QCOMPARE(grid.itemAtIndex(0)->frame, QRectF());
    QCOMPARE(grid.size(), QSize(600, 300));
    grid.selectItemAtIndex(0);
    grid.makeSelectionVisible(); // nothing to scroll, nothing raised
    QCOMPARE(grid.indexOfSelectedItem(), 0);
}

void BHGridViewTest::itemsInsertRemoveSortAndKeys()
{
    BHGridView grid;
    QVERIFY(!grid.sortAllItems());
    grid.addItemWithIcon(QImage(), QStringLiteral("pear"), 1);
    grid.addItemWithIcon(QImage(), QString(), 2);
    grid.addItemWithIcon(QImage(), QStringLiteral("apple"), 3);
    GridViewItem inserted;
    inserted.key = 4;
    inserted.title = QStringLiteral("fig");
    inserted.frame = QRectF(1, 2, 3, 4);
    grid.insertItem(&inserted, 1);
    grid.insertItem(nullptr, 0);
    QCOMPARE(grid.numberOfItems(), 4u);
    QCOMPARE(grid.keyOfItemAtIndex(1), 4u);
    QCOMPARE(grid.itemAtIndex(1)->frame, QRectF(1, 2, 3, 4));
    QCOMPARE(grid.keyOfItemAtIndex(4), 0u);
    QCOMPARE(grid.keyOfItemAtIndex(4000000000u), 0u);

    QVERIFY(grid.sortAllItems());
    // A missing title sorts as the empty text, first.
    const quint32 sortedKeys[] = {2, 3, 4, 1};
    for (quint32 i = 0; i < 4; ++i)
        QCOMPARE(grid.keyOfItemAtIndex(i), sortedKeys[i]);

    grid.removeItemAtIndex(7); // past the end: nothing
    grid.removeItemAtIndex(0);
    QCOMPARE(grid.numberOfItems(), 3u);
    QCOMPARE(grid.keyOfItemAtIndex(0), 3u);

    // The selection names a position: it survives removing every item and refilling.
    grid.selectItemAtIndex(2);
    grid.removeAllItems();
    QCOMPARE(grid.numberOfItems(), 0u);
    QCOMPARE(grid.indexOfSelectedItem(), -1);
    grid.addItemWithIcon(QImage(), QStringLiteral("x"), 9);
    QCOMPARE(grid.indexOfSelectedItem(), -1); // index 2 is past the end
    grid.addItemWithIcon(QImage(), QStringLiteral("y"), 10);
    grid.addItemWithIcon(QImage(), QStringLiteral("z"), 11);
    QCOMPARE(grid.indexOfSelectedItem(), 2);
}

void BHGridViewTest::selectionByPointUsesHalfOpenFrames()
{
    GridFixture f(600, 1000, 2);
    struct Case { QPointF point; bool hit; int selection; };
    const Case cases[] = {
        {{40, 16}, true, 0},       // top-left corner is inside
        {{119.9, 111.9}, true, 0}, // just inside the far corner
        {{120, 50}, false, 0},     // right edge belongs to the gap
        {{128, 16}, true, 1},
        {{50, 112}, false, 1},     // bottom edge is outside
        {{5, 5}, false, 1},
    };
    for (const Case &c : cases) {
        QCOMPARE(f.grid->selectItemAtPoint(c.point), c.hit);
        QCOMPARE(f.grid->indexOfSelectedItem(), c.selection);
    }
}

void BHGridViewTest::selectionNoticeOnlyOnChange()
{
    GridFixture f(600, 1000, 3);
    RecordingDelegate delegate;
    f.grid->setDelegate(&delegate);
    f.grid->selectItemAtIndex(1);
    f.grid->selectItemAtIndex(1);
    f.grid->selectItemAtIndex(2);
    f.grid->selectItemAtIndex(-1);
    QCOMPARE(delegate.selectionChanges, (std::vector<int>{1, 2, -1}));
}

void BHGridViewTest::arrowKeys_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // 7 items in 3 columns (rows 0-2, 3-5, 6)
    QTest::newRow("up, no selection") << -1 << int(Qt::Key_Up) << 0;
    QTest::newRow("down, no selection") << -1 << int(Qt::Key_Down) << 0;
    QTest::newRow("left, no selection") << -1 << int(Qt::Key_Left) << 0;
    QTest::newRow("right, no selection") << -1 << int(Qt::Key_Right) << 0;
    QTest::newRow("right, selection past the end") << 9 << int(Qt::Key_Right) << 0;
    QTest::newRow("up in first row") << 2 << int(Qt::Key_Up) << 0;
    QTest::newRow("up a row") << 4 << int(Qt::Key_Up) << 1;
    QTest::newRow("down a row") << 1 << int(Qt::Key_Down) << 4;
    QTest::newRow("down into short row") << 4 << int(Qt::Key_Down) << 6;
    QTest::newRow("down in last row") << 6 << int(Qt::Key_Down) << 6;
    QTest::newRow("left") << 3 << int(Qt::Key_Left) << 2;
    QTest::newRow("left at 0") << 0 << int(Qt::Key_Left) << 0;
    QTest::newRow("right") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("right at last") << 6 << int(Qt::Key_Right) << 6;
}

void BHGridViewTest::arrowKeys()
{
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    GridFixture f(300, 1000, 7);
    QCOMPARE(f.grid->numColumns(), 3u);
    f.grid->selectItemAtIndex(start);
    QTest::keyClick(f.grid, Qt::Key(key));
    QCOMPARE(f.grid->indexOfSelectedItem(), expected);
    QVERIFY(f.window.keys.empty()); // handled: nothing passed on
}

void BHGridViewTest::keysWithoutItemsArePassedOn()
{
    // Straight in a parent that records what reaches it (a scroll area would take the arrows).
    KeyCatcher window;
    auto *grid = new BHGridView(&window);
    for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Return})
        QTest::keyClick(grid, key);
    QTest::keyClick(grid, Qt::Key_A);
    QCOMPARE(window.keys, (std::vector<int>{Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                            Qt::Key_Right, Qt::Key_Return, Qt::Key_A}));
    // A key without characters (a modifier alone) is dropped.
    QTest::keyClick(grid, Qt::Key_Shift);
    QCOMPARE(window.keys.size(), std::size_t(6));
    // With items, a plain letter still goes on.
    grid->addItemWithIcon(QImage(), QStringLiteral("a"), 1);
    QTest::keyClick(grid, Qt::Key_B);
    QCOMPARE(window.keys.back(), int(Qt::Key_B));
}

void BHGridViewTest::returnKey_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("delegateKind"); // 0 none, 1 without Return, 2 answers no, 3 answers yes
    QTest::addColumn<int>("asked");
    QTest::addColumn<bool>("passedOn");
    QTest::newRow("no delegate") << 2 << 0 << 0 << true;
    QTest::newRow("delegate without Return") << 2 << 1 << 0 << true;
    QTest::newRow("delegate answers no") << 2 << 2 << 1 << true;
    QTest::newRow("delegate answers yes") << 2 << 3 << 1 << false;
    QTest::newRow("no items") << 0 << 3 << 0 << true;
}

void BHGridViewTest::returnKey()
{
    QFETCH(int, items);
    QFETCH(int, delegateKind);
    QFETCH(int, asked);
    QFETCH(bool, passedOn);
    GridFixture f(300, 1000, items);
    RecordingDelegate recording;
    recording.enterAnswer = delegateKind == 3;
    SelectionOnlyDelegate selectionOnly;
    if (delegateKind == 1)
        f.grid->setDelegate(&selectionOnly);
    else if (delegateKind >= 2)
        f.grid->setDelegate(&recording);
    QTest::keyClick(f.grid, Qt::Key_Return);
    QCOMPARE(recording.enterPresses, asked);
    QCOMPARE(!f.window.keys.empty(), passedOn);
}

void BHGridViewTest::clicksAndDoubleClicks()
{
    GridFixture f(600, 1000, 3);
    RecordingDelegate delegate;
    f.grid->setDelegate(&delegate);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));

    QTest::mouseClick(f.grid, Qt::LeftButton, {}, QPoint(130, 20));
    QCOMPARE(f.grid->indexOfSelectedItem(), 1);
    QTest::mouseClick(f.grid, Qt::LeftButton, {}, QPoint(5, 5)); // empty space keeps it
    QCOMPARE(f.grid->indexOfSelectedItem(), 1);
    QVERIFY(delegate.doubleClicks.empty());

    QTest::mouseDClick(f.grid, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(delegate.doubleClicks.empty());
    QTest::mouseDClick(f.grid, Qt::LeftButton, {}, QPoint(220, 100));
    QCOMPARE(delegate.doubleClicks, std::vector<int>{2});
    QCOMPARE(delegate.selectionChanges, (std::vector<int>{1, 2}));
}

void BHGridViewTest::makeSelectionVisibleScrolls()
{
    // 300 x 200 view, 3 columns, 30 items: 10 rows, 16 + 10 * 112 = 1136 high.
    GridFixture f(300, 200, 30);
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QScrollBar *bar = f.scroll->verticalScrollBar();
    const int visibleHeight = f.scroll->viewport()->height();
    QCOMPARE(f.grid->height(), 1136);

    // Item 12 is in row 4 (y = 16 + 4 * 112 = 464): below the view, its bottom plus a gap
    // goes to the bottom of the view.
    f.grid->selectItemAtIndex(12);
    f.grid->makeSelectionVisible();
    QCOMPARE(bar->value(), 464 + 96 + 16 - visibleHeight);

    // Already visible: nothing moves.
    const int before = bar->value();
    f.grid->selectItemAtIndex(13);
    f.grid->makeSelectionVisible();
    QCOMPARE(bar->value(), before);

    // Above the view: its top less a gap goes to the top.
    f.grid->selectItemAtIndex(3); // row 1, y = 128
    f.grid->makeSelectionVisible();
    QCOMPARE(bar->value(), 112);
    f.grid->selectItemAtIndex(0); // y 16 - 16 = 0
    f.grid->makeSelectionVisible();
    QCOMPARE(bar->value(), 0);

    // The last row ends with the grid: its bottom goes to the bottom of the view.
    f.grid->selectItemAtIndex(29);
    f.grid->makeSelectionVisible();
    QCOMPARE(bar->value(), 1136 - visibleHeight);

    // The arrow keys scroll as they go.
    f.grid->selectItemAtIndex(0);
    f.grid->makeSelectionVisible();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(f.grid, Qt::Key_Down);
    QCOMPARE(f.grid->indexOfSelectedItem(), 12);
    QCOMPARE(bar->value(), 464 + 96 + 16 - visibleHeight);
}

void BHGridViewTest::selectedItemPixels()
{
    GridFixture f(600, 400, 0);
    auto *other = new QLineEdit(&f.window); // takes the focus away from the grid
    other->setGeometry(0, 380, 100, 20);
    const QImage red = PixelFixtures::solid(20, 20, Qt::red);
    f.grid->addItemWithIcon(red, QStringLiteral("ab"), 1);
    f.grid->addItemWithIcon(red, QStringLiteral("cd"), 2);
    f.grid->repositionAllItems();
    f.grid->selectItemAtIndex(0);
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    // Item 0 at (40, 16, 80, 96): icon at (40 + 30, 16), backdrop (54, 14, 52, 52) in dark grey
    // at 0.35 over the white background.
    const int grey = qRound(255 * 0.65 + 255 / 3.0 * 0.35);
    QFont font = Fonts::systemFont(10);
    const int tw = qRound(QFontMetricsF(font).horizontalAdvance(QStringLiteral("ab")));
    const int backdropLeft = 40 + int(std::floor(40 - tw / 2.0)) - 3;
    for (bool focused : {false, true}) {
        (focused ? static_cast<QWidget *>(f.grid) : other)->setFocus();
        QCOMPARE(f.grid->isFocusedForDrawing(), focused);
        const QImage image = f.grid->grab().toImage();
        TL_COMPARE_PIXEL(image, 56, 40, QColor(grey, grey, grey));
        TL_COMPARE_PIXEL(image, 75, 20, QColor(Qt::red));
        TL_COMPARE_PIXEL(image, 56, 13, QColor(Qt::white)); // above the backdrop
        // The unselected item has no backdrop.
        TL_COMPARE_PIXEL(image, 144, 40, QColor(Qt::white));
        TL_COMPARE_PIXEL(image, 163, 20, QColor(Qt::red));
        // Title backdrop: blue while focused, light grey otherwise, lighter at its top.
        int top = -1;
        for (int y = 70; y < 112 && top < 0; ++y) // below the icon backdrop
            if (image.pixelColor(backdropLeft + 1, y) != QColor(Qt::white))
                top = y;
        QVERIFY(top > 70);
        const QColor upper = image.pixelColor(backdropLeft + 1, top + 3);
        const QColor lower = image.pixelColor(backdropLeft + 1, top + 9);
        if (focused)
            QVERIFY(upper.blue() > upper.red() + 80 && lower.blue() > lower.red() + 80);
        else
            QVERIFY(upper.red() == upper.blue() && upper.red() > 170);
        QVERIFY(upper.red() > lower.red());
        // The selected title is white only while the grid has the focus (black otherwise);
        // the other title stays black.
        const QRect selectedTitle(backdropLeft + 3, top + 2, tw, 10); // inside the backdrop
        const QRect otherTitle(128, top, 80, 14);
        const auto greys = [&image](const QRect &area) {
            int lightest = 0, darkest = 255;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x) {
                    lightest = std::max(lightest, qGray(image.pixel(x, y)));
                    darkest = std::min(darkest, qGray(image.pixel(x, y)));
                }
            return std::pair(lightest, darkest);
        };
        const auto [lightest, darkest] = greys(selectedTitle);
        if (focused) // white glyphs on the blue backdrop
            QVERIFY(lightest > 220 && darkest > 60);
        else // black glyphs on the light grey one
            QVERIFY(lightest <= 232 && darkest < 90);
        QVERIFY(greys(otherTitle).second < 90);
        // Nothing of it reaches the second item's title.
        TL_COMPARE_PIXEL(image, 128 + 2, top + 3, QColor(Qt::white));
    }
}

void BHGridViewTest::titlesStartAtTheSameLine()
{
    // One word, two words, and a title that wraps: every title block begins N lines above the
    // cell's bottom, so their first lines share one baseline.
    GridFixture f(600, 400, 0);
    for (const char *title : {"Password", "Credit Card", "Frequent Flyer Information"})
        f.grid->addItemWithIcon(QImage(), QString::fromLatin1(title), 1);
    f.grid->repositionAllItems();
    const QImage image = f.grid->grab().toImage();
    std::vector<int> tops;
    for (quint32 i = 0; i < 3; ++i) {
        const QRectF cell = f.grid->itemAtIndex(i)->frame;
        int top = -1;
        for (int y = int(cell.top()); y < int(cell.bottom()) && top < 0; ++y)
            for (int x = int(cell.left()); x < int(cell.right()) && top < 0; ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    top = y;
        tops.push_back(top);
    }
    QVERIFY(tops[0] > 16 + 96 / 2); // in the lower half of the cell, under the icon
    QVERIFY(std::abs(tops[1] - tops[0]) <= 1);
    QVERIFY(std::abs(tops[2] - tops[0]) <= 1);
}

TL_QTEST_MAIN(BHGridViewTest)
#include "BHGridView_test.moc"
