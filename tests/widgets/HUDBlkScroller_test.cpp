/*
 * Checks how the vertical scroller places and paints its parts, and that a scroller at least as
 * wide as it is high looks like Qt's own. init() gives the images different colours, so one pixel
 * tells which image was painted there and which of two overlapping ones lies on top. The tests
 * then set the range, value and size, render, and compare pixels and part rectangles. Two sets of
 * arrow images are in play: one for arrows placed together and another, with a 2 in the names, for
 * arrows at the ends.
 */
#include "widgets/HUDBlkScroller.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

using namespace PixelFixtures;

namespace {
const QColor kGrey(128, 128, 128), kOrange(255, 128, 0), kRed(255, 0, 0), kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0), kCyan(0, 255, 255), kDarkRed(128, 0, 0), kDarkGreen(0, 128, 0);
const QColor kPink(255, 128, 192), kTeal(0, 128, 128), kWhite(255, 255, 255);
const QColor kMagenta(255, 0, 255), kBlue(0, 0, 255);

struct PressedColor {
    QColor normal, pressed;
};
} // namespace

class HUDBlkScrollerTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and each data row, so a test may replace an image
    // without changing what the next one sees.
    void init()
    {
        useSolidImage("blkScrollerVertBk.png", 15, 4, kGrey);
        useSolidImage("blkScrollerVertTop.png", 15, 5, kOrange);
        useSolidImage("blkScrollerVertUp.png", 15, 20, kRed); // 4 taller than its part
        useSolidImage("blkScrollerVertUpSel.png", 15, 20, kYellow);
        useSolidImage("blkScrollerVertDown.png", 15, 16, kGreen);
        useSolidImage("blkScrollerVertDownSel.png", 15, 16, kCyan);
        useSolidImage("blkScrollerVertUp2.png", 15, 20, kDarkRed);
        useSolidImage("blkScrollerVertUp2Sel.png", 15, 20, kPink);
        // Also 4 taller than its part: with the arrows at the ends this image covers rows 100 to
        // 119, while the part is rows 104 to 119.
        useSolidImage("blkScrollerVertDown2.png", 15, 20, kDarkGreen);
        useSolidImage("blkScrollerVertDown2Sel.png", 15, 20, kTeal);
        useSolidImage("blkScrollerVertKnobTop.png", 13, 3, kWhite);
        useSolidImage("blkScrollerVertKnobMid.png", 13, 2, kMagenta);
        useSolidImage("blkScrollerVertKnobBtm.png", 13, 3, kBlue);
    }

    // A 15 x 120 scroller over 0..100 with a page of 20: arrows of 16, a knob of 22.
    void layoutOfTheParts_data()
    {
        QTest::addColumn<bool>("together");
        QTest::addColumn<int>("value");
        // Points and colours are parallel lists and need the same length, as the loop in the test
        // counts the points and uses the same index for the colours.
        QTest::addColumn<QList<QPoint>>("points");
        QTest::addColumn<QList<QColor>>("colors");
        // Together: cap 0..4, track, knob 66..87 (box 67..86), up image 84..103, down 104..119.
        QTest::newRow("arrows together, knob at the end") << true << 100
            << QList<QPoint>{{7, 2}, {7, 40}, {0, 75}, {7, 68}, {7, 75}, {7, 85}, {7, 95}, {7, 110}, {14, 75}}
            << QList<QColor>{kOrange, kGrey, kGrey, kWhite, kMagenta, kBlue, kRed, kGreen, kGrey};
        // One at each end: up image 0..19, knob 16..37 (box 17..36), down image 100..119.
        QTest::newRow("arrows at the ends, knob at the start") << false << 0
            << QList<QPoint>{{7, 2}, {7, 18}, {7, 25}, {7, 35}, {7, 60}, {7, 110}, {7, 99}}
            << QList<QColor>{kDarkRed, kWhite, kMagenta, kBlue, kGrey, kDarkGreen, kGrey};
    }
    void layoutOfTheParts()
    {
        QFETCH(bool, together);
        QFETCH(int, value);
        QFETCH(QList<QPoint>, points);
        QFETCH(QList<QColor>, colors);
        HUDBlkScroller scroller;
        scroller.setArrowsTogether(together);
        scroller.setRange(0, 100);
        scroller.setPageStep(20);
        scroller.setValue(value);
        scroller.resize(15, 120);
        const QImage out = renderOf(scroller);
        for (int i = 0; i < points.size(); ++i)
            TL_COMPARE_PIXEL(out, points[i].x(), points[i].y(), colors[i]);
        // The parts stay 16 high even where the image is 20: with the arrows together, the up part
        // starts at row 88, four rows below the top of its image.
        QCOMPARE(scroller.rectForPart(HUDBlkScroller::IncrementLinePart), QRect(0, 104, 15, 16));
        QCOMPARE(scroller.rectForPart(HUDBlkScroller::DecrementLinePart),
                 together ? QRect(0, 88, 15, 16) : QRect(0, 0, 15, 16));
        QCOMPARE(scroller.rectForPart(HUDBlkScroller::KnobPart).height(), 22);
    }

    // Only the pressed arrow shows its pressed image.
    void pressedArrow_data()
    {
        QTest::addColumn<bool>("together");
        QTest::addColumn<int>("part");
        QTest::addColumn<QColor>("up");
        QTest::addColumn<QColor>("down");
        QTest::newRow("together, up pressed") << true << int(HUDBlkScroller::DecrementLinePart) << kYellow << kGreen;
        QTest::newRow("together, down pressed") << true << int(HUDBlkScroller::IncrementLinePart) << kRed << kCyan;
        QTest::newRow("ends, up pressed") << false << int(HUDBlkScroller::DecrementLinePart) << kPink << kDarkGreen;
        QTest::newRow("ends, down pressed") << false << int(HUDBlkScroller::IncrementLinePart) << kDarkRed << kTeal;
    }
    void pressedArrow()
    {
        QFETCH(bool, together);
        QFETCH(int, part);
        QFETCH(QColor, up);
        QFETCH(QColor, down);
        HUDBlkScroller scroller;
        scroller.setArrowsTogether(together);
        scroller.setRange(0, 100);
        scroller.setPageStep(20);
        // Half way along, the knob covers none of the arrow rows sampled below.
        scroller.setValue(50);
        scroller.resize(15, 120);
        scroller.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scroller));
        // The part travels through the data table as an int and is cast back here.
        const QRect arrow = scroller.rectForPart(HUDBlkScroller::Part(part));
        QCOMPARE(scroller.hitPart(), HUDBlkScroller::NoPart);
        QTest::mousePress(&scroller, Qt::LeftButton, {}, arrow.center());
        QCOMPARE(int(scroller.hitPart()), part); // pressed: arrow.center()
        // Rendered between press and release, because the release sets the hit part back to
        // NoPart.
        const QImage out = renderOf(scroller);
        QTest::mouseRelease(&scroller, Qt::LeftButton, {}, arrow.center());
        // Rows well inside the images: for up, 95 in 84..103 or 5 in 0..19; for down, 110 fits
        // both layouts.
        const int upY = together ? 95 : 5, downY = 110;
        TL_COMPARE_PIXEL(out, 7, upY, up);
        TL_COMPARE_PIXEL(out, 7, downY, down);
        QCOMPARE(scroller.hitPart(), HUDBlkScroller::NoPart);
    }

    // Horizontal and square scrollers look like the platform's own.
    void notNarrowerThanHighLooksLikeThePlatform_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        QTest::newRow("horizontal") << int(Qt::Horizontal) << QSize(120, 15);
        // Equal sides are the limit case: a vertical scroller of 40 x 40 already takes the
        // platform's look.
        QTest::newRow("square") << int(Qt::Vertical) << QSize(40, 40);
    }
    void notNarrowerThanHighLooksLikeThePlatform()
    {
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        HUDBlkScroller ours{Qt::Orientation(orientation)};
        QScrollBar platform{Qt::Orientation(orientation)};
        // The cast gives both list entries one type, without which the loop's list could not be
        // deduced. Both bars get the same range, value and size, so a difference between the
        // images can come from the painting alone.
        for (QScrollBar *bar : {static_cast<QScrollBar *>(&ours), &platform}) {
            bar->setRange(0, 10);
            bar->setValue(3);
            bar->resize(size);
        }
        const QImage a = renderOf(ours), b = renderOf(platform);
        QCOMPARE(a, b);
        // The fixture track is nowhere in it.
        QVERIFY(a.pixelColor(size.width() / 2, size.height() / 2) != kGrey);
    }

    void scrollerIsAsWideAsItsTrack()
    {
        HUDBlkScroller scroller;
        QCOMPARE(scroller.sizeHint().width(), 15);
        // The narrower track is registered before a new scroller is built, so the check holds
        // whether the width is read at construction or on the sizeHint() call.
        useSolidImage("blkScrollerVertBk.png", 12, 4, kGrey);
        QCOMPARE(HUDBlkScroller().sizeHint().width(), 12);
    }
};

TL_QTEST_MAIN(HUDBlkScrollerTest)
#include "HUDBlkScroller_test.moc"
