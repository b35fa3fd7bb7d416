/*
 * Checks shadows from their geometry to their pixels. The first tests turn an angle and a distance
 * into an offset, the middle ones paint a shape with its shadow into a small transparent image and
 * sample single pixels, and the last ones run the blur alone on an 8-bit alpha mask. Painting goes
 * either through Canvas, which takes the shadow as an argument, or directly through ShadowPainter,
 * which is given a function that draws the shape.
 */
#include "platform/gui/Canvas.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include <cmath>

class ShadowTest : public QObject {
    Q_OBJECT
private slots:
    void offsetFromAngleAndDistance_data()
    {
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("distance");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("tolerance");
        QTest::newRow("angle 0, distance 2") << 0.0f << 2.0f << 2.0 << 0.0 << 1e-9;
        // The tolerance is tight enough to insist on the small error: an x of exactly 0 would be
        // off by about 9.4e-7, some 470 times the 2e-9 allowed.
        QTest::newRow("angle 270, distance 1") << 270.0f << 1.0f << -9.4178e-7 << -1.0 << 2e-9;
        QTest::newRow("angle 90, distance 3") << 90.0f << 3.0f << 0.0 << 3.0 << 1e-5;
        QTest::newRow("angle 180, distance 4") << 180.0f << 4.0f << -4.0 << 0.0 << 1e-5;
        // With distance 0 both factors vanish whatever the angle, so the result must be exactly
        // zero.
        QTest::newRow("angle 320, distance 0") << 320.0f << 0.0f << 0.0 << 0.0 << 0.0;
        QTest::newRow("angle 45, distance 0") << 45.0f << 0.0f << 0.0 << 0.0 << 0.0;
    }
    void offsetFromAngleAndDistance()
    {
        QFETCH(float, angle);
        QFETCH(float, distance);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, tolerance);
        const QColor color(10, 20, 30, 40);
        const Shadow s = Shadow::shadowWithAngle(angle, distance, 7.5f, color);
        // An absolute tolerance is used because a relative comparison such as QCOMPARE's is of
        // little use for values expected near zero.
        QVERIFY2(std::abs(s.offset.x() - x) <= tolerance, qPrintable(QString::number(s.offset.x())));
        QVERIFY2(std::abs(s.offset.y() - y) <= tolerance, qPrintable(QString::number(s.offset.y())));
        QCOMPARE(s.blurRadius, 7.5f);
        QCOMPARE(s.color, color);
    }

    // The single-precision angle factor leaves angle 270 a little short of straight down.
    void straightDownIsNotExactlyVertical()
    {
        const Shadow s = Shadow::shadowWithAngle(270, 1, 0, Qt::black);
        QVERIFY(s.offset.x() != 0.0);
        QVERIFY(s.offset.x() < 0.0);
    }

    // A sharp shadow of a 4 x 4 square lands at the offset; +y of an offset is up on screen,
    // in flipped and unflipped views alike.
    void sharpShadowLandsAtTheOffset_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<float>("angle");
        QTest::addColumn<QPoint>("shadowPixel");
        // Lies on the opposite side of the square from the shadow, so an offset with the wrong
        // sign fails here as well as at shadowPixel.
        QTest::addColumn<QPoint>("clearPixel");
        // The square covers Qt pixels 10..13 in both directions; the offset is 3.
        QTest::newRow("right, unflipped") << false << 0.0f << QPoint(15, 11) << QPoint(8, 11);
        QTest::newRow("right, flipped") << true << 0.0f << QPoint(15, 11) << QPoint(8, 11);
        QTest::newRow("up, unflipped") << false << 90.0f << QPoint(11, 8) << QPoint(11, 15);
        // The shadow moves from rows 10..13 to rows 7..10, so it covers row 8 and leaves row 15
        // clear.
        QTest::newRow("up, flipped") << true << 90.0f << QPoint(11, 8) << QPoint(11, 15);
        // The shadow moves to rows 13..16 here, so the two sample pixels change places.
        QTest::newRow("down, flipped") << true << 270.0f << QPoint(11, 15) << QPoint(11, 8);
    }
    void sharpShadowLandsAtTheOffset()
    {
        QFETCH(bool, flipped);
        QFETCH(float, angle);
        QFETCH(QPoint, shadowPixel);
        QFETCH(QPoint, clearPixel);
        QImage image = PixelFixtures::canvas(30, 30);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter painter(&image);
            const Canvas canvas(painter, ViewCoordinates(30, flipped));
            const QRectF square = canvas.coordinates().rect(QRectF(10, 10, 4, 4)); // symmetric
            const Shadow shadow = Shadow::shadowWithAngle(angle, 3, 0, Qt::black);
            QPainterPath path;
            path.addRect(square);
            canvas.fillPath(path, Qt::white, CompositingOperationSourceOver, &shadow);
        }
        TL_COMPARE_PIXEL(image, 11, 11, QColor(Qt::white));
        TL_COMPARE_PIXEL(image, shadowPixel.x(), shadowPixel.y(), QColor(Qt::black));
        TL_COMPARE_PIXEL(image, clearPixel.x(), clearPixel.y(), QColor(Qt::transparent));
    }

    // A glow (distance 0) spreads evenly around the shape and fades with the distance.
    void blurredGlowSpreadsEvenly()
    {
        QImage image = PixelFixtures::canvas(60, 60);
        {
            QPainter painter(&image);
            // Distance 0 makes the angle irrelevant; only the blur radius of 10 lets the shadow
            // show around the shape.
            const Shadow glow = Shadow::shadowWithAngle(90, 0, 10, Qt::white);
            ShadowPainter::paint(painter, glow, QRectF(25, 25, 10, 10),
                                 [](QPainter &p) { p.fillRect(QRectF(25, 25, 10, 10), Qt::red); });
        }
        // The glow is white, so a red centre shows that the shape lies on top of it.
        TL_COMPARE_PIXEL(image, 30, 30, QColor(Qt::red));
        // The square covers pixels 25..34. Pixel 22 is the third one outside its left edge and
        // pixel 17 the eighth, so the glow must be weaker there but not yet gone.
        const int near = PixelFixtures::at(image, 22, 30).alpha();
        const int far = PixelFixtures::at(image, 17, 30).alpha();
        QVERIFY2(near > far && far > 0, qPrintable(QStringLiteral("%1 %2").arg(near).arg(far)));
        // Symmetric on all four sides.
        QCOMPARE(PixelFixtures::at(image, 37, 30).alpha(), near);
        // Pixels 22 and 37 are both the third outside their edge, so their alphas must match
        // exactly, without a tolerance.
        QCOMPARE(PixelFixtures::at(image, 30, 22).alpha(), near);
        QCOMPARE(PixelFixtures::at(image, 30, 37).alpha(), near);
        // This corner is 24 pixels out from the square in both directions, beyond the reach of the
        // glow.
        QCOMPARE(PixelFixtures::at(image, 1, 1).alpha(), 0);
    }

    void blurKeepsTheMassAndSpreadsWithSigma_data()
    {
        QTest::addColumn<qreal>("sigma");
        QTest::newRow("sigma 1") << 1.0;
        QTest::newRow("sigma 2.5") << 2.5;
        QTest::newRow("sigma 5") << 5.0;
    }
    void blurKeepsTheMassAndSpreadsWithSigma()
    {
        QFETCH(qreal, sigma);
        // The 5 x 5 block at 18..22 is centred on pixel 20. At the largest sigma, 5, the border is
        // still 18 pixels from the block, so hardly any of the blur is cut off.
        QImage mask(41, 41, QImage::Format_Alpha8);
        // A new QImage has undefined contents, so the background has to be cleared first.
        mask.fill(0);
        // Rows are reached through scanLine() because QImage pads them to 32 bits: 41 pixels take
        // 44 bytes.
        for (int y = 18; y < 23; ++y)
            for (int x = 18; x < 23; ++x)
                mask.scanLine(y)[x] = 255;
        const QImage blurred = ShadowPainter::blurAlpha(mask, sigma);
        long before = 0, after = 0;
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 41; ++x) {
                before += mask.constScanLine(y)[x];
                after += blurred.constScanLine(y)[x];
            }
        // The block sums to 25 * 255 = 6375, and 6375 / 50 is 127 in whole numbers, so rounding
        // and cut-off tails may change the total by less than about 2 percent.
        QVERIFY2(std::abs(after - before) < before / 50, qPrintable(QString::number(after)));
        // The centre loses height and the blur reaches about 2 sigma beyond the edge.
        QVERIFY(blurred.constScanLine(20)[20] < 255);
        // For sigma 2.5 this is pixel 27, and the one compared with it below is pixel 13; both are
        // 7 from the centre.
        QVERIFY(blurred.constScanLine(20)[22 + int(2 * sigma)] > 0);
        QCOMPARE(int(blurred.constScanLine(20)[22 + int(2 * sigma)]),
                 int(blurred.constScanLine(20)[18 - int(2 * sigma)]));
    }

    void zeroSigmaLeavesTheMask()
    {
        // The Gaussian formula divides by sigma, so 0 is a case of its own: a lone pixel must keep
        // its value and nothing may leak to its neighbour.
        QImage mask(3, 1, QImage::Format_Alpha8);
        mask.scanLine(0)[0] = 0;
        mask.scanLine(0)[1] = 200;
        mask.scanLine(0)[2] = 0;
        const QImage out = ShadowPainter::blurAlpha(mask, 0);
        QCOMPARE(int(out.constScanLine(0)[1]), 200);
        QCOMPARE(int(out.constScanLine(0)[0]), 0);
    }
};

TL_QTEST_MAIN(ShadowTest)
#include "Shadow_test.moc"
