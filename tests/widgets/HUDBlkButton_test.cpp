/*
 * Checks how two image-based buttons draw: three slices side by side, a white title over them, and
 * the pressed and disabled looks. Solid-colour images are registered under the names of the
 * buttons' artwork, so the colour of a rendered pixel tells which slice was drawn there. The title
 * tests swap in transparent slices, which leaves only the text to measure. The coloured set is
 * registered again before each test, so those swaps do not carry over.
 */
#include "widgets/HUDBlkButton.h"
#include "widgets/HUDBlueButton.h"
#include "widgets/HUDSliceDrawing.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include <QFontMetricsF>

using namespace PixelFixtures;

namespace {

// Six colours that differ clearly from one another, so a pixel from the wrong slice or the wrong
// set cannot pass for the right one.
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255);
const QColor kYellow(255, 255, 0), kCyan(0, 255, 255), kMagenta(255, 0, 255);
const QColor kClear(Qt::transparent);

// Left 3 x 10, middle 2 x 6, right 4 x 10, in one colour each (six colours: the normal
// set's three, then the pressed set's).
void useSlices(const QStringList &normal, const QStringList &pressed, const QList<QColor> &colors)
{
    // Index i picks the same slice in the names, sizes and colours, so every list must run left,
    // middle, right. The two caps together are 7 wide, which the layout test uses as its limit.
    const int widths[] = {3, 2, 4}, heights[] = {10, 6, 10};
    for (int i = 0; i < 3; ++i) {
        useSolidImage(normal[i], widths[i], heights[i], colors[i]);
        useSolidImage(pressed[i], widths[i], heights[i], colors[i + 3]);
    }
}

const QStringList kBlkNormal = {"blkButtonLeft.tiff", "blkButtonMid.tiff", "blkButtonRight.tiff"};
const QStringList kBlkPressed = {"blkButtonLeftSel.tiff", "blkButtonMidSel.tiff", "blkButtonRightSel.tiff"};
// The two blue sets differ in file type as well as in name, so both formats are covered by the
// pressed and normal rows.
const QStringList kBlueNormal = {"blueBtnLeft.tif", "blueBtnMid.tif", "blueBtnRight.tif"};
const QStringList kBluePressed = {"blueBtnLeftSel.png", "blueBtnMidSel.png", "blueBtnRightSel.png"};

// Slices that draw nothing, so only the title shows.
void useEmptySlices()
{
    // The images still exist and have a size; only their pixels are transparent. They are 20 high,
    // as tall as most of the buttons in the title tests.
    for (const QStringList &names : {kBlkNormal, kBlkPressed})
        for (const QString &name : names)
            useSolidImage(name, name.contains("Mid") ? 2 : 4, 20, kClear);
}

} // namespace

class HUDBlkButtonTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before every test function and every data row.
    void init() { useSlices(kBlkNormal, kBlkPressed, {kRed, kGreen, kBlue, kYellow, kCyan, kMagenta}); }

    // Colour of each column at rows 2 (inside every slice) and 8 (below the middle band).
    void threeSliceLayout_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QColor>>("row2");
        QTest::addColumn<QList<QColor>>("row8");
        // At width 20 the caps take 3 and 4 columns and leave 13 for the middle. Its tile is 2
        // wide, so six whole tiles and half of a seventh fill the band.
        const QList<QColor> wideRow2 = QList<QColor>{kRed, kRed, kRed} + QList<QColor>(13, kGreen)
                                       + QList<QColor>{kBlue, kBlue, kBlue, kBlue};
        // The middle slice is 6 high and drawn from the top, so at row 8 its band is empty while
        // the 10-high caps still show.
        const QList<QColor> wideRow8 = QList<QColor>{kRed, kRed, kRed} + QList<QColor>(13, kClear)
                                       + QList<QColor>{kBlue, kBlue, kBlue, kBlue};
        QTest::newRow("20 wide: band of 13, partial last tile") << 20 << wideRow2 << wideRow8;
        // 3 + 4 = 7 leaves no room for the middle, so rows 2 and 8 look the same.
        const QList<QColor> caps = {kRed, kRed, kRed, kBlue, kBlue, kBlue, kBlue};
        QTest::newRow("exactly the caps") << 7 << caps << caps;
        // At width 5 the right cap starts at 5 - 4 = 1 and is drawn over the left one, of which
        // only column 0 stays visible.
        const QList<QColor> overlap = {kRed, kBlue, kBlue, kBlue, kBlue};
        QTest::newRow("narrower than the caps: they overlap") << 5 << overlap << overlap;
    }
    void threeSliceLayout()
    {
        QFETCH(int, width);
        QFETCH(QList<QColor>, row2);
        QFETCH(QList<QColor>, row8);
        HUDBlkButton button;
        // Two pixels taller than the caps, so row 11 shows that slices keep their height and are
        // not stretched to the button.
        button.resize(width, 12);
        const QImage out = renderOf(button);
        for (int x = 0; x < width; ++x) {
            TL_COMPARE_PIXEL(out, x, 2, row2[x]);
            TL_COMPARE_PIXEL(out, x, 8, row8[x]);
            TL_COMPARE_PIXEL(out, x, 11, kClear); // below the 10-point slices
        }
    }

    void pressedAndDisabledLooks_data()
    {
        QTest::addColumn<bool>("blue");
        QTest::addColumn<bool>("down");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("middle");
        QTest::addColumn<QColor>("right");
        QTest::newRow("black, normal") << false << false << true << kRed << kGreen << kBlue;
        QTest::newRow("black, pressed") << false << true << true << kYellow << kCyan << kMagenta;
        // Disabled keeps the colours of the normal or pressed set and halves the opacity: 128 of
        // 255.
        QTest::newRow("black, disabled") << false << false << false << QColor(255, 0, 0, 128)
                                         << QColor(0, 255, 0, 128) << QColor(0, 0, 255, 128);
        QTest::newRow("black, pressed and disabled") << false << true << false << QColor(255, 255, 0, 128)
                                                     << QColor(0, 255, 255, 128) << QColor(255, 0, 255, 128);
        // The blue button's colours are shifted by one place, so a blue button that drew the black
        // button's files would show red at the left, not green.
        QTest::newRow("blue, normal (TIFF)") << true << false << true << kGreen << kBlue << kRed;
        QTest::newRow("blue, pressed (PNG)") << true << true << true << kCyan << kMagenta << kYellow;
    }
    void pressedAndDisabledLooks()
    {
        QFETCH(bool, blue);
        QFETCH(bool, down);
        QFETCH(bool, enabled);
        QFETCH(QColor, left);
        QFETCH(QColor, middle);
        QFETCH(QColor, right);
        if (blue) // the blue button's own files, coloured apart from the black button's
            useSlices(kBlueNormal, kBluePressed, {kGreen, kBlue, kRed, kCyan, kMagenta, kYellow});
        std::unique_ptr<HUDBlkButton> button(blue ? new HUDBlueButton : new HUDBlkButton);
        button->resize(20, 12);
        button->setEnabled(enabled);
        // setDown gives the pressed state directly, without a mouse event, and so also works on
        // the disabled button.
        button->setDown(down);
        const QImage out = renderOf(*button);
        // At width 20 the left cap covers columns 0 to 2, the band 3 to 15 and the right cap 16 to
        // 19. The middle is probed at row 3 because its slice ends at row 5.
        TL_COMPARE_PIXEL(out, 1, 5, left);
        TL_COMPARE_PIXEL(out, 9, 3, middle);
        TL_COMPARE_PIXEL(out, 18, 5, right);
    }

    void titleIsWhiteInsideItsRectAndFadesWhenDisabled_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minAlpha");
        QTest::addColumn<int>("maxAlpha");
        QTest::newRow("enabled") << true << 230 << 255;
        // Half of 255 is about 128, and the range leaves room for smoothing at the edges of the
        // letters.
        QTest::newRow("disabled") << false << 115 << 135;
    }
    void titleIsWhiteInsideItsRectAndFadesWhenDisabled()
    {
        QFETCH(bool, enabled);
        QFETCH(int, minAlpha);
        QFETCH(int, maxAlpha);
        useEmptySlices();
        HUDBlkButton button(QStringLiteral("Unlock"));
        button.resize(90, 20);
        button.setEnabled(enabled);
        const QImage out = renderOf(button);
        // The strongest title pixel is judged, because the edges of letters are partly transparent
        // even when the button is enabled.
        const int alpha = lightestAlpha(out, out.rect());
        QVERIFY2(alpha >= minAlpha && alpha <= maxAlpha, qPrintable(QString::number(alpha)));
        const QRect text = lightPixels(out, out.rect(), 20);
        QVERIFY(text.top() >= 2);
        // Centred by default.
        QVERIFY2(std::abs(text.center().x() - 45) <= 2, qPrintable(QString::number(text.center().x())));
    }

    void alignmentFollowsTheControl_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("edge"); // -1 left edge near x + 4, +1 right edge near w - 4
        QTest::newRow("left") << int(Qt::AlignLeft) << -1;
        QTest::newRow("right") << int(Qt::AlignRight) << 1;
    }
    void alignmentFollowsTheControl()
    {
        QFETCH(int, alignment);
        QFETCH(int, edge);
        useEmptySlices();
        HUDBlkButton button(QStringLiteral("Cancel"));
        button.setAlignment(Qt::Alignment(alignment));
        button.resize(120, 20);
        // The slices are transparent, so the rectangle found is that of the title alone. With a
        // width of 120, right-aligned text has to end by column 115, the last one before 120 - 4.
        const QRect text = lightPixels(renderOf(button), QRect(0, 0, 120, 20), 20);
        if (edge < 0)
            QVERIFY2(text.left() >= 4 && text.left() <= 6, qPrintable(QString::number(text.left())));
        else
            QVERIFY2(text.right() <= 115 && text.right() >= 112, qPrintable(QString::number(text.right())));
    }

    // A long title is cut at its end with an ellipsis inside (x + 4, w - 8); it never wraps.
    void longTitleIsCutWithAnEllipsis()
    {
        useEmptySlices();
        const QString title = QStringLiteral("Remove every item of this category for good");
        HUDBlkButton button(title);
        // Height 40 leaves room for a second line, so a title that wrapped would be seen and not
        // just clipped.
        button.resize(80, 40);
        const QImage out = renderOf(button);
        const QRect text = lightPixels(out, out.rect(), 20);
        // The title may use 80 - 8 = 72 columns starting at 4, so the last one allowed is 75.
        QVERIFY2(text.left() >= 4 && text.right() <= 75, qPrintable(QStringLiteral("%1..%2").arg(text.left()).arg(text.right())));
        QVERIFY2(text.bottom() < 2 + 16, "the title wrapped onto a second line");
        // Asks the shared helper for the same 72 points that the button has, and checks the
        // ellipsis character and the measured width, which pixels cannot show exactly.
        const QString cut = HUDSliceDrawing::elidedTitle(title, 72);
        QVERIFY(cut.endsWith(QChar(0x2026)));
        QVERIFY(QFontMetricsF(HUDSliceDrawing::titleFont()).horizontalAdvance(cut) <= 72);
        // A title that already fits must come back unchanged, without an ellipsis.
        QCOMPARE(HUDSliceDrawing::elidedTitle(QStringLiteral("OK"), 72), QStringLiteral("OK"));
    }

    void noTitleDrawsNoText()
    {
        useEmptySlices();
        HUDBlkButton button;
        button.resize(60, 20);
        // With clear slices and no title nothing at all may be painted, so even the lowest
        // threshold has to give a null rectangle.
        QVERIFY(lightPixels(renderOf(button), QRect(0, 0, 60, 20), 1).isNull());
    }
};

TL_QTEST_MAIN(HUDBlkButtonTest)
#include "HUDBlkButton_test.moc"
