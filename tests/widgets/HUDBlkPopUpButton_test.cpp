/*
 * Draws the pop-up button into an image and checks single pixels and the bounds of its title. The
 * tests call useSlices() first, so that the button paints known colours: opaque slices show which
 * part covers a column, and clear ones leave the item's icon and title as the things to find.
 * renderOf() then turns the resized button into the image that the checks read. Qt Test runs a
 * _data slot first and then calls the slot of the same name once for each row.
 */
#include "widgets/HUDBlkPopUpButton.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

using namespace PixelFixtures;

namespace {
const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kMagenta(255, 0, 255);
const QColor kClear(Qt::transparent);

// The widths fix the columns sampled below: with caps of 4 and 10 in a 40-wide button, the middle
// slice covers columns 4 to 29.
void useSlices(const QColor &left, const QColor &middle, const QColor &right)
{
    useSolidImage("blkPopUpButtonLeft.png", 4, 12, left);
    useSolidImage("blkPopUpButtonMid.png", 2, 12, middle);
    useSolidImage("blkPopUpButtonRight.png", 10, 12, right);
}

QIcon solidIcon(int w, int h, const QColor &color)
{
    return QIcon(QPixmap::fromImage(solid(w, h, color)));
}
} // namespace

class HUDBlkPopUpButtonTest : public QObject {
    Q_OBJECT
private slots:
    void slicesAndOpacity_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("alpha");
        QTest::newRow("enabled") << true << 255;
        QTest::newRow("disabled") << false << 128;
    }
    void slicesAndOpacity()
    {
        QFETCH(bool, enabled);
        QFETCH(int, alpha);
        useSlices(kRed, kGreen, kBlue);
        HUDBlkPopUpButton popUp;
        popUp.resize(40, 12);
        popUp.setEnabled(enabled);
        const QImage out = renderOf(popUp);
        // Takes its colour by value, so the shared constants keep their full alpha.
        auto faded = [&](QColor c) { c.setAlpha(alpha); return c; };
        TL_COMPARE_PIXEL(out, 1, 6, faded(kRed));
        TL_COMPARE_PIXEL(out, 20, 6, faded(kGreen));
        TL_COMPARE_PIXEL(out, 35, 6, faded(kBlue));
    }

    // Where the title starts and how far it may run: x + 4 without an image, x + 24 with a
    // 16-point-wide one, whose width is also taken from the title's.
    void titleStartsAfterTheImage_data()
    {
        QTest::addColumn<int>("iconWidth");
        QTest::addColumn<int>("start");
        QTest::newRow("no image") << 0 << 4;
        QTest::newRow("16-point image") << 16 << 24;
    }
    void titleStartsAfterTheImage()
    {
        QFETCH(int, iconWidth);
        QFETCH(int, start);
        useSlices(kClear, kClear, kClear);
        HUDBlkPopUpButton popUp;
        const QString title = QStringLiteral("Frequent Flyer Information and more words");
        if (iconWidth)
            popUp.addItem(solidIcon(iconWidth, 8, kMagenta), title);
        else
            popUp.addItem(title);
        popUp.resize(120, 24);
        const QImage out = renderOf(popUp);
        // The magenta icon covers columns 4 to 19, so a left bound of 24 can hold only if
        // lightPixels() does not count it.
        const QRect text = lightPixels(out, QRect(0, 0, 120, 24), 20);
        QVERIFY2(text.left() >= start && text.left() <= start + 2, qPrintable(QString::number(text.left())));
        // The title rect ends at tx + (w - right cap width - shift - 4) = 110 with either
        // start; the cut title stays inside it.
        QVERIFY2(text.right() <= 110, qPrintable(QString::number(text.right())));
        // The title is too long for its rect and has to fill nearly all of it; this bound catches
        // one cut far too early.
        QVERIFY(text.right() >= 96);
        QVERIFY(text.top() >= 2);
    }

    // The image is centred vertically, 2 points higher: y = h/2 - 8/2 - 2 = 6 for h = 24.
    void imageIsCentredTwoPointsHigher()
    {
        useSlices(kClear, kClear, kClear);
        HUDBlkPopUpButton popUp;
        popUp.addItem(solidIcon(16, 8, kMagenta), QString());
        popUp.resize(120, 24);
        const QImage out = renderOf(popUp);
        // Opposite corners of the icon, columns 4 to 19 and rows 6 to 13, then one pixel just
        // outside it on each side.
        TL_COMPARE_PIXEL(out, 4, 6, kMagenta);
        TL_COMPARE_PIXEL(out, 19, 13, kMagenta);
        TL_COMPARE_PIXEL(out, 4, 5, kClear);
        TL_COMPARE_PIXEL(out, 20, 13, kClear);
        TL_COMPARE_PIXEL(out, 3, 10, kClear);
        TL_COMPARE_PIXEL(out, 10, 14, kClear);
    }

    void noSelectedItemDrawsNoTitle()
    {
        useSlices(kClear, kClear, kClear);
        HUDBlkPopUpButton popUp;
        popUp.addItem(QStringLiteral("Work"));
        // Qt's combo boxes select the first item added to an empty list, so the selection has to
        // be taken away by hand.
        popUp.setCurrentIndex(-1);
        popUp.resize(120, 24);
        QVERIFY(lightPixels(renderOf(popUp), QRect(0, 0, 120, 24), 1).isNull());
    }
};

TL_QTEST_MAIN(HUDBlkPopUpButtonTest)
#include "HUDBlkPopUpButton_test.moc"
