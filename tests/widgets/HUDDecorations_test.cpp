/*
 * Checks the small painted parts of the HUD windows and sheets: darkened areas, lines, header
 * bands, labels and the pulsing alert header. paintOver() renders a view onto a solid background,
 * and over() works out by hand the colour that a translucent fill should leave there, so expected
 * and painted pixels can be compared. Positions given from the bottom edge are turned into Qt
 * rows, which count from the top. The alert header is tested twice over: by calling its tick
 * method directly, and with its real timer in a shown window.
 */
#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include "platform/gui/Image.h"
#include "widgets/HUDBlkDarkenView.h"
#include "widgets/HUDBlkDashLine.h"
#include "widgets/HUDBlkHorizLineView.h"
#include "widgets/HUDBlkLabelTextField.h"
#include "widgets/HUDColors.h"
#include "widgets/TLAlertSheetHeaderView.h"
#include "widgets/TLSheetBoxView.h"
#include "widgets/TLSheetHeaderView.h"

#include <QtTest>

#include <memory>

namespace {

const QColor kBackground(200, 40, 10); // a solid fixture under every view

// `view` at w x h painted over the background fixture.
QImage paintOver(QWidget &view, int w, int h, const QColor &background = kBackground)
{
    // The size has to be set before rendering, since the view paints to its current size and the
    // image is made to match it.
    view.resize(w, h);
    QImage image = PixelFixtures::solid(w, h, background);
    // Empty flags turn off Qt's defaults, which draw the widget's background and its children.
    // With the background drawn, the fixture colour would be covered and the blends could not be
    // checked.
    view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// Source-over of a colour onto an opaque one.
QColor over(const QColor &src, const QColor &dst)
{
    // The result is opaque, so it can serve as the destination of a further blend, as the header
    // line over its band does.
    const float a = src.alphaF();
    return QColor::fromRgbF(src.redF() * a + dst.redF() * (1 - a),
                            src.greenF() * a + dst.greenF() * (1 - a),
                            src.blueF() * a + dst.blueF() * (1 - a));
}

} // namespace

class HUDDecorationsTest : public QObject
{
    Q_OBJECT
private slots:
    void darkenViewInsetsLeftAndRight();
    void dashLineRunsAlongLongerSide_data();
    void dashLineRunsAlongLongerSide();
    void horizLineTilesFromTheBottom();
    void sheetHeaderBandAndLine();
    void sheetBoxLine_data();
    void sheetBoxLine();
    void labelSizeGrowsByATenth_data();
    void labelSizeGrowsByATenth();
    void labelDrawsInItsOwnStyle();
    void alertHeaderPulse();
    void alertHeaderPulsesOnlyWhileShown();
    void alertHeaderBlendsTowardsYellow();
};

void HUDDecorationsTest::darkenViewInsetsLeftAndRight()
{
    HUDBlkDarkenView view;
    const QImage image = paintOver(view, 10, 6);
    // Half of a 0.1 grey over the background: red is 0.5 * 25.5 + 0.5 * 200, about 113, and green
    // and blue come to about 33 and 18.
    const QColor dark = over(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.5f), kBackground);
    for (int y : {0, 3, 5}) {
        TL_COMPARE_PIXEL(image, 0, y, kBackground);
        TL_COMPARE_PIXEL(image, 9, y, kBackground);
        // In a width of 10 the dark area is columns 1 to 8, one column short on either side, and
        // it runs the full height.
        for (int x : {1, 5, 8})
            TL_COMPARE_PIXEL(image, x, y, dark);
    }
}

void HUDDecorationsTest::dashLineRunsAlongLongerSide_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("horizontal");
    QTest::newRow("200 x 1") << QSize(200, 1) << true;
    QTest::newRow("40 x 5") << QSize(40, 5) << true;
    QTest::newRow("1 x 200") << QSize(1, 200) << false;
    // Equal sides count as vertical: the line is horizontal only when the width is the greater.
    QTest::newRow("square") << QSize(30, 30) << false;
}

void HUDDecorationsTest::dashLineRunsAlongLongerSide()
{
    QFETCH(QSize, size);
    QFETCH(bool, horizontal);
    HUDBlkDashLine line;
    const QColor black(Qt::black);
    const QImage image = paintOver(line, size.width(), size.height(), black);
    // White at 0.2 over black gives a grey of 51.
    const QColor on = over(QColor::fromRgbF(1, 1, 1, 0.2f), black);
    const int length = horizontal ? size.width() : size.height();
    for (int i = 0; i < length; ++i) {
        // Dashes of 4 on, 2 off from the origin: the left end, or the bottom end.
        const int x = horizontal ? i : 0;
        const int y = horizontal ? size.height() - 1 : size.height() - 1 - i;
        // i counts from the line's origin, so pixels 0 to 3 are on, 4 and 5 off, and 6 starts the
        // next dash. For the 1 x 200 line, i = 0 is row 199.
        TL_COMPARE_PIXEL(image, x, y, (i % 6) < 4 ? on : black);
    }
    // Nothing off the line.
    if (size.height() > 1 && size.width() > 1) {
        // A view one pixel thick has no room beside the line, hence the condition. In the 40 x 5
        // case the line is row 4, and these two pixels are in rows 0 and 2.
        TL_COMPARE_PIXEL(image, 1, 0, black);
        TL_COMPARE_PIXEL(image, size.width() - 1, size.height() / 2, black);
    }
}

void HUDDecorationsTest::horizLineTilesFromTheBottom()
{
    // A 4 x 2 tile, its top row white and its bottom row blue, laid along the bottom edge.
    Image::setNamedImage(QStringLiteral("hudHL.png"),
                         PixelFixtures::topBand(4, 2, 1, Qt::white, Qt::blue));
    HUDBlkHorizLineView view;
    const QImage image = paintOver(view, 10, 6);
    // Columns 0 and 3 are the ends of the first tile, 4 starts the second, and 9 falls in a third
    // that the edge cuts off after two columns.
    for (int x : {0, 3, 4, 9}) {
        TL_COMPARE_PIXEL(image, x, 5, QColor(Qt::blue));
        TL_COMPARE_PIXEL(image, x, 4, QColor(Qt::white));
        TL_COMPARE_PIXEL(image, x, 3, kBackground);
    }
    // Named images are set through a static call and outlive the view, so the tile is replaced by
    // a null image for the tests that follow.
    Image::setNamedImage(QStringLiteral("hudHL.png"), QImage());
}

void HUDDecorationsTest::sheetHeaderBandAndLine()
{
    TLSheetHeaderView view;
    const QImage image = paintOver(view, 8, 5);
    const QColor band = over(HUDColors::lightGray(0.5f), kBackground);
    // The line is blended onto the band, not onto the bare background, so the band has to be
    // painted first and has to reach the bottom row.
    const QColor line = over(HUDColors::darkGray(0.3f), band);
    for (int x : {0, 7}) {
        TL_COMPARE_PIXEL(image, x, 0, band);
        TL_COMPARE_PIXEL(image, x, 3, band);
        TL_COMPARE_PIXEL(image, x, 4, line);
    }
}

void HUDDecorationsTest::sheetBoxLine_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("lineFromBottom"); // floor(h / 2 - 0.5)
    // 10 / 2 - 0.5 = 4.5, rounded down to 4; with 11 the result is exactly 5. Heights 1 and 2 both
    // give 0, the bottom row.
    QTest::newRow("10") << 10 << 4;
    QTest::newRow("11") << 11 << 5;
    QTest::newRow("1") << 1 << 0;
    QTest::newRow("2") << 2 << 0;
}

void HUDDecorationsTest::sheetBoxLine()
{
    QFETCH(int, height);
    QFETCH(int, lineFromBottom);
    TLSheetBoxView box;
    const QImage image = paintOver(box, 6, height);
    const QColor line = over(HUDColors::darkGray(0.3f), kBackground);
    const int row = height - 1 - lineFromBottom; // Qt rows count from the top
    // Goes through the whole column, so a line that is too thick or drawn twice fails as well as
    // one in the wrong row.
    for (int y = 0; y < height; ++y)
        TL_COMPARE_PIXEL(image, 3, y, y == row ? line : kBackground);
}

void HUDDecorationsTest::labelSizeGrowsByATenth_data()
{
    QTest::addColumn<QSizeF>("measured");
    QTest::addColumn<QSizeF>("expected");
    QTest::newRow("100") << QSizeF(100, 14) << QSizeF(110, 14);
    // Just the added tenth is rounded up: 10.1 becomes 11, giving 112. In the next row 9.95
    // becomes 10 and the measured 99.5 keeps its fraction, giving 109.5.
    QTest::newRow("101 rounds the tenth up") << QSizeF(101, 14) << QSizeF(112, 14);
    QTest::newRow("fraction") << QSizeF(99.5, 13) << QSizeF(109.5, 13);
    QTest::newRow("empty") << QSizeF(0, 14) << QSizeF(0, 14);
}

void HUDDecorationsTest::labelSizeGrowsByATenth()
{
    QFETCH(QSizeF, measured);
    QFETCH(QSizeF, expected);
    QCOMPARE(HUDBlkLabelTextField::sizeForMeasuredSize(measured), expected);

    // The real measure: in the bold label font, a tenth wider, as high as a line.
    const QSizeF shortText = HUDBlkLabelTextField::controlSizeToContainString(QStringLiteral("Exp"));
    const QSizeF longText =
        HUDBlkLabelTextField::controlSizeToContainString(QStringLiteral("Expiration Date"));
    const QFontMetricsF metrics(HUDBlkLabelTextField::labelFont());
    const qreal width = metrics.horizontalAdvance(QStringLiteral("Expiration Date"));
    // Rounding the tenth up adds less than 1 to width * 1.1; the upper bound of 2 leaves some
    // slack.
    QVERIFY(longText.width() >= width * 1.1 && longText.width() <= width * 1.1 + 2);
    QVERIFY(longText.width() > shortText.width());
    QCOMPARE(longText.height(), metrics.height());
}

void HUDDecorationsTest::labelDrawsInItsOwnStyle()
{
    HUDBlkLabelTextField label;
    label.setText(QStringLiteral("MMMM"));
    QFont big = label.font();
    big.setPixelSize(30);
    label.setFont(big); // replaced by the label style when drawn
    label.setStyleSheet(QStringLiteral("color: red"));
    // Green tells white text from red: white has it at 255, pure red at 0. The black background
    // adds nothing to it.
    auto brightest = [](const QImage &image) {
        int best = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, qGreen(image.pixel(x, y)));
        return best;
    };
    const QColor black(Qt::black);
    const QImage enabled = paintOver(label, 60, 20, black);
    label.setEnabled(false);
    const QImage disabled = paintOver(label, 60, 20, black);
    label.setEnabled(true);
    // Painted a third time to show that the faded drawing leaves nothing behind once the label is
    // enabled again.
    const QImage again = paintOver(label, 60, 20, black);
    // White glyphs (green channel high, not red) at full strength, half when disabled.
    QVERIFY(brightest(enabled) >= 250);
    QVERIFY(std::abs(brightest(disabled) - 128) <= 6);
    QCOMPARE(again, enabled);
    // Small bold font: the text fits in the 20-pixel-high label, not 30 pixels of glyphs.
    QCOMPARE(qGreen(enabled.pixel(2, 19)), 0);
}

void HUDDecorationsTest::alertHeaderPulse()
{
    TLAlertSheetHeaderView header;
    QCOMPARE(header.fadeAlpha(), 0.0f);
    QVERIFY(header.isFadingIn());
    // Ticks are sent by hand, so the counts are exact. One tick moves the fade by 0.01, which
    // makes 50 ticks 0.5.
    for (int i = 0; i < 50; ++i)
        header.updateTimerFired();
    QVERIFY(std::abs(header.fadeAlpha() - 0.5f) < 1e-4f);
    // Now at 99 ticks: still below 1 and still rising, so the turn has to come on the next tick
    // and not before.
    for (int i = 0; i < 49; ++i)
        header.updateTimerFired();
    QVERIFY(header.isFadingIn());
    QVERIFY(header.fadeAlpha() < 1.0f);
    header.updateTimerFired(); // the 100th tick
    QCOMPARE(header.fadeAlpha(), 1.0f);
    QVERIFY(!header.isFadingIn());
    for (int i = 0; i < 100; ++i)
        header.updateTimerFired();
    QCOMPARE(header.fadeAlpha(), 0.0f);
    QVERIFY(header.isFadingIn());
    // Ten more runs of 100 ticks, up and down in turn. Small float errors could add up over them,
    // but the fade has to stay within 0 and 1.
    for (int i = 0; i < 1000; ++i) {
        header.updateTimerFired();
        QVERIFY(header.fadeAlpha() >= 0.0f && header.fadeAlpha() <= 1.0f);
    }
}

void HUDDecorationsTest::alertHeaderPulsesOnlyWhileShown()
{
    QWidget sheet;
    sheet.resize(300, 60);
    // The sheet owns the header as its child and deletes it.
    auto *header = new TLAlertSheetHeaderView(&sheet);
    header->setObjectName(QStringLiteral("alertHeader"));
    header->setGeometry(0, 0, 300, 40);
    QVERIFY(!header->isUpdateTimerRunning()); // not shown yet
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    QVERIFY(header->isUpdateTimerRunning());
    header->startUpdateTimer(); // a second start keeps the one timer
    QVERIFY(header->isUpdateTimerRunning());
    sheet.hide(); // hiding the sheet hides the header
    QVERIFY(!header->isUpdateTimerRunning());
    // The header was hidden along with its parent, not by a hide() of its own, so showing the
    // sheet brings it back and its timer with it.
    sheet.show();
    QVERIFY(header->isUpdateTimerRunning());
    header->hide();
    QVERIFY(!header->isUpdateTimerRunning());
    header->stopUpdateTimer(); // without a timer: nothing
    QVERIFY(!header->isUpdateTimerRunning());
    header->show();
    QVERIFY(header->isUpdateTimerRunning());
    // While the timer runs the header pulses.
    const float before = header->fadeAlpha();
    // The timer needs a running event loop; QTRY_VERIFY keeps processing events until the fade has
    // moved or the time is up.
    QTRY_VERIFY(header->fadeAlpha() != before);
}

void HUDDecorationsTest::alertHeaderBlendsTowardsYellow()
{
    TLAlertSheetHeaderView header;
    // Before the first tick the fade is 0, so the band has its plain grey with no yellow mixed in.
    const QImage grey = paintOver(header, 8, 5);
    TL_COMPARE_PIXEL(grey, 3, 1, over(HUDColors::lightGray(0.5f), kBackground));
    for (int i = 0; i < 50; ++i)
        header.updateTimerFired();
    // f = 0.5 * 0.7 = 0.35 of the way to the opaque yellows, alpha included.
    const auto mix = [](QColor a, QColor b, float f) {
        return QColor::fromRgbF((1 - f) * a.redF() + f * b.redF(), (1 - f) * a.greenF() + f * b.greenF(),
                                (1 - f) * a.blueF() + f * b.blueF(), (1 - f) * a.alphaF() + f * b.alphaF());
    };
    const QColor band = mix(HUDColors::lightGray(0.5f), QColor(254, 252, 191), 0.35f);
    const QColor line = mix(HUDColors::darkGray(0.3f), QColor(207, 204, 111), 0.35f);
    QVERIFY(PixelFixtures::near(header.bandColor(), band));
    QVERIFY(PixelFixtures::near(header.lineColor(), line));
    const QImage image = paintOver(header, 8, 5);
    TL_COMPARE_PIXEL(image, 3, 0, over(band, kBackground));
    // Two blends in paint order: the band onto the background, then the line onto the result.
    TL_COMPARE_PIXEL(image, 3, 4, over(line, over(band, kBackground)));
}

TL_QTEST_MAIN(HUDDecorationsTest)
#include "HUDDecorations_test.moc"
