/*
 * Checks how images are drawn at a point and tiled over a rectangle, comparing the painted pixels
 * with expected colours. Test images are built with distinct bands or solid colours, so position,
 * orientation and clipping can be read from single pixels. Most drawing goes through paintOn,
 * which sets up a painter and a Canvas for a flipped or unflipped view and returns the finished
 * image. Other tests cover the lookup of images by name, where a fixture can stand in for a
 * resource until it is forgotten.
 */
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

using PixelFixtures::canvas;
using PixelFixtures::solid;
using PixelFixtures::topBand;

namespace {

const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 255, 0);
const QColor kMagenta(255, 0, 255);

// Paints on a transparent w x h image through a canvas of the given kind.
template <typename F> QImage paintOn(int w, int h, bool flipped, F &&draw)
{
    QImage image = canvas(w, h);
    QPainter painter(&image);
    // The view needs the height because an unflipped view counts y from the bottom, and turning
    // that into an image row takes the full height.
    const Canvas c(painter, ViewCoordinates(h, flipped));
    draw(c);
    // Painting is ended before the image is returned, so the painter no longer refers to it when
    // it leaves the function.
    painter.end();
    return image;
}

} // namespace

class ImageTest : public QObject {
    Q_OBJECT
private slots:
    // A 4 x 6 image, red in its top 3 rows and blue below, drawn at a point: where it lands
    // and which way up it shows.
    void drawAtPointPlacesAndOrients_data()
    {
        QTest::addColumn<bool>("viewFlipped");
        QTest::addColumn<bool>("imageFlipped");
        QTest::addColumn<QPoint>("qtTopLeft");
        QTest::addColumn<bool>("upright");
        // The point is (3, 2) in view coordinates of a 20-point-high view.
        QTest::newRow("unflipped view, unflipped image") << false << false << QPoint(3, 12) << true;
        // In an unflipped view the image covers y 2 to 8 from the bottom, so its top row is 20 - 8
        // = 12. A flipped view counts from the top and gives row 2 directly. The image stands
        // upright exactly when the two flags agree.
        QTest::newRow("unflipped view, flipped image") << false << true << QPoint(3, 12) << false;
        QTest::newRow("flipped view, flipped image") << true << true << QPoint(3, 2) << true;
        QTest::newRow("flipped view, unflipped image") << true << false << QPoint(3, 2) << false;
    }
    void drawAtPointPlacesAndOrients()
    {
        QFETCH(bool, viewFlipped);
        QFETCH(bool, imageFlipped);
        QFETCH(QPoint, qtTopLeft);
        QFETCH(bool, upright);
        Image image(topBand(4, 6, 3, kRed, kBlue));
        const QImage out = paintOn(20, 20, viewFlipped, [&](const Canvas &c) {
            image.drawAtPoint(c, QPointF(3, 2), CompositingOperationSourceOver, 1.0f, imageFlipped);
        });
        const QColor top = upright ? kRed : kBlue, bottom = upright ? kBlue : kRed;
        // The four probes inside take the top-left corner, the far end of the upper band, the
        // first row of the lower band and the bottom-right corner. The three after them lie one
        // pixel to the left, right and below.
        TL_COMPARE_PIXEL(out, qtTopLeft.x(), qtTopLeft.y(), top);
        TL_COMPARE_PIXEL(out, qtTopLeft.x() + 3, qtTopLeft.y() + 2, top);
        TL_COMPARE_PIXEL(out, qtTopLeft.x(), qtTopLeft.y() + 3, bottom);
        TL_COMPARE_PIXEL(out, qtTopLeft.x() + 3, qtTopLeft.y() + 5, bottom);
        TL_COMPARE_PIXEL(out, qtTopLeft.x() - 1, qtTopLeft.y(), QColor(Qt::transparent));
        TL_COMPARE_PIXEL(out, qtTopLeft.x() + 4, qtTopLeft.y() + 5, QColor(Qt::transparent));
        TL_COMPARE_PIXEL(out, qtTopLeft.x(), qtTopLeft.y() + 6, QColor(Qt::transparent));
    }

    void flippedFlagIsRestoredAfterEitherForm_data()
    {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("argument");
        QTest::newRow("false, drawn flipped") << false << true;
        QTest::newRow("true, drawn unflipped") << true << false;
        QTest::newRow("true, drawn flipped") << true << true;
        QTest::newRow("false, drawn unflipped") << false << false;
    }
    void flippedFlagIsRestoredAfterEitherForm()
    {
        QFETCH(bool, before);
        QFETCH(bool, argument);
        Image image(solid(3, 3, kRed));
        // The flag kept in the image and the flag passed to the draw calls are separate. The
        // argument governs a single call and the stored value must come out unchanged, including
        // when the two differ.
        image.setFlipped(before);
        paintOn(10, 10, true, [&](const Canvas &c) {
            image.drawAtPoint(c, QPointF(0, 0), CompositingOperationSourceOver, 1.0f, argument);
            // A failing QCOMPARE returns from the lambda only. The failure is still recorded, and
            // paintOn goes on to end its painter.
            QCOMPARE(image.isFlipped(), before);
            image.drawTiledInRect(c, QRectF(0, 0, 10, 10), CompositingOperationSourceOver, 1.0f,
                                  argument);
            QCOMPARE(image.isFlipped(), before);
        });
    }

    void fractionAndOperation_data()
    {
        QTest::addColumn<QColor>("under");
        QTest::addColumn<QColor>("source");
        QTest::addColumn<uint>("operation");
        QTest::addColumn<float>("fraction");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("source-over, whole") << QColor(kBlue) << QColor(kRed) << 2u << 1.0f << QColor(kRed);
        // A fraction of 0.5 scales the opaque source's alpha to about 128 and leaves the colour
        // itself red.
        QTest::newRow("source-over, half") << QColor(Qt::transparent) << QColor(kRed) << 2u << 0.5f
                                           << QColor(255, 0, 0, 128);
        // A fully transparent source leaves the blue alone under source-over. The copy row below
        // uses the same source and erases the blue, which tells the two operations apart.
        QTest::newRow("source-over, translucent source") << QColor(kBlue) << QColor(255, 0, 0, 0) << 2u
                                                         << 1.0f << QColor(kBlue);
        QTest::newRow("copy replaces") << QColor(kBlue) << QColor(255, 0, 0, 0) << 1u << 1.0f
                                       << QColor(Qt::transparent);
        QTest::newRow("highlight is source-over") << QColor(kBlue) << QColor(kRed) << 12u << 1.0f
                                                  << QColor(kRed);
        // Channels are added and capped: red 0 + 100 = 100, blue 200 + 100 = 300, held at 255.
        QTest::newRow("plus-lighter adds") << QColor(0, 0, 200) << QColor(100, 0, 100) << 13u << 1.0f
                                           << QColor(100, 0, 255);
    }
    void fractionAndOperation()
    {
        QFETCH(QColor, under);
        QFETCH(QColor, source);
        QFETCH(uint, operation);
        QFETCH(float, fraction);
        QFETCH(QColor, expected);
        // The canvas is filled with the colour underneath, which paintOn cannot do because it
        // starts out transparent.
        QImage out = canvas(8, 8, under);
        {
            QPainter painter(&out);
            const Canvas c(painter, ViewCoordinates(8, true));
            // The 4 x 4 image covers pixels 2 to 5 both ways, so (3, 3) shows the blend and (0, 0)
            // keeps the background. A solid image makes its orientation irrelevant.
            Image(solid(4, 4, source)).drawAtPoint(c, QPointF(2, 2), operation, fraction);
        }
        TL_COMPARE_PIXEL(out, 3, 3, expected);
        TL_COMPARE_PIXEL(out, 0, 0, under);
    }

    void absentImageDrawsNothing()
    {
        // A name without an image gives a null Image instead of an error, and callers may still
        // ask its size and draw it without effect.
        Image missing = Image::named(QStringLiteral("no such image.png"));
        QVERIFY(missing.isNull());
        QCOMPARE(missing.size(), QSizeF(0, 0));
        const QImage out = paintOn(6, 6, true, [&](const Canvas &c) {
            missing.drawAtPoint(c, QPointF(0, 0), CompositingOperationCopy, 1.0f, true);
            missing.drawTiledInRect(c, QRectF(0, 0, 6, 6), CompositingOperationCopy, 1.0f, true);
        });
        QCOMPARE(out, canvas(6, 6));
    }

    void namedImagesCanBeReplacedByFixtures()
    {
        const QString name = QStringLiteral("fixture only.png");
        QVERIFY(Image::named(name).isNull());
        Image::setNamedImage(name, solid(5, 2, kGreen));
        QCOMPARE(Image::named(name).size(), QSizeF(5, 2));
        // Registering a null QImage makes the name count as absent. Forgetting it afterwards
        // removes the replacement, and this name is then still absent because no resource bears
        // it.
        Image::setNamedImage(name, QImage());
        QVERIFY(Image::named(name).isNull());
        Image::forgetNamedImage(name);
        QVERIFY(Image::named(name).isNull());

        // A real resource can be made missing, and comes back when forgotten.
        const QString real = QStringLiteral("metal.png");
        const QSizeF size = Image::named(real).size();
        // The resource has to exist at the start, or the later comparison of sizes would hold
        // trivially with two empty ones.
        QVERIFY(!size.isEmpty());
        Image::setNamedImage(real, QImage());
        QVERIFY(Image::named(real).isNull());
        Image::forgetNamedImage(real);
        QCOMPARE(Image::named(real).size(), size);
    }

    // A 4 x 3 tile with a red top row and a green left column over blue, tiled over a 10 x 7
    // rect filling a 12 x 7 view: rows start at the rect's origin, the bottom of an
    // unflipped view and the top of a flipped one; the last column is cut at x = 10.
    void tilingAnchors_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::addColumn<QList<int>>("redRows"); // Qt rows showing the tile's top row
        // Counting from the bottom, whole tiles cover Qt rows 4 to 6 and 1 to 3, so their red top
        // rows are 4 and 1. Row 0 is left with the bottom row of a third tile.
        QTest::newRow("unflipped: from the bottom") << false << QList<int>{1, 4};
        // Counting from the top, tiles start at rows 0, 3 and 6, and the last is cut down to its
        // red row.
        QTest::newRow("flipped: from the top") << true << QList<int>{0, 3, 6};
    }
    void tilingAnchors()
    {
        QFETCH(bool, flipped);
        QFETCH(QList<int>, redRows);
        QImage tile = topBand(4, 3, 1, kRed, kBlue);
        // Green starts at row 1 so the top row stays red across its full width, corner included.
        for (int y = 1; y < 3; ++y)
            tile.setPixelColor(0, y, kGreen);
        Image image(tile);
        const QImage out = paintOn(12, 7, flipped, [&](const Canvas &c) {
            image.drawTiledInRect(c, QRectF(0, 0, 10, 7), CompositingOperationSourceOver, 1.0f,
                                  flipped);
        });
        for (int y = 0; y < 7; ++y) {
            const bool red = redRows.contains(y);
            for (int x = 0; x < 12; ++x) {
                // Tiles are 4 wide and start at x = 0, so the green column recurs at 0, 4 and 8.
                // The tile starting at 8 is cut after two columns.
                QColor expected = red ? kRed : (x % 4 == 0 ? kGreen : kBlue);
                if (x >= 10)
                    expected = Qt::transparent;
                TL_COMPARE_PIXEL(out, x, y, expected);
            }
        }
    }

    void tilingStaysInsideTheRectAndTheClip()
    {
        Image image(solid(3, 3, kRed));
        QImage out = canvas(10, 10);
        {
            QPainter painter(&out);
            // The caller's clip keeps rows 0 to 4. The rectangle below covers columns 2 to 6 and
            // rows 2 to 7, so only its rows 2 to 4 may be painted.
            painter.setClipRect(QRect(0, 0, 10, 5));
            const Canvas c(painter, ViewCoordinates(10, true));
            // Neither side of the 5 x 6 rectangle suits the 3 x 3 tile in full: the second column
            // of tiles would reach x = 7 and has to be trimmed at the rectangle's edge.
            image.drawTiledInRect(c, QRectF(2, 2, 5, 6), CompositingOperationSourceOver, 1.0f);
            // The clip is the caller's again afterwards.
            QCOMPARE(painter.clipBoundingRect(), QRectF(0, 0, 10, 5));
            // An empty rectangle is accepted and paints nothing, which the probe at (0, 0)
            // confirms.
            image.drawTiledInRect(c, QRectF(0, 0, 0, 0), CompositingOperationSourceOver, 1.0f);
        }
        TL_COMPARE_PIXEL(out, 2, 2, kRed);
        TL_COMPARE_PIXEL(out, 6, 4, kRed);
        TL_COMPARE_PIXEL(out, 7, 4, QColor(Qt::transparent)); // beyond the rect
        TL_COMPARE_PIXEL(out, 4, 5, QColor(Qt::transparent)); // beyond the caller's clip
        TL_COMPARE_PIXEL(out, 1, 2, QColor(Qt::transparent));
        TL_COMPARE_PIXEL(out, 0, 0, QColor(Qt::transparent)); // the empty rect drew nothing
    }

    // Images below one point on a side, or empty, tile nothing.
    void tinyImagesTileNothing_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<qreal>("scale");
        // One pixel at a ratio of 2 is 0.5 points. Tiling steps by whole points, so a side below
        // one point leaves no usable step to advance by.
        QTest::newRow("half a point wide") << QSize(1, 8) << 2.0;
        QTest::newRow("half a point high") << QSize(8, 1) << 2.0;
        QTest::newRow("0 x 0") << QSize(0, 0) << 1.0;
    }
    void tinyImagesTileNothing()
    {
        QFETCH(QSize, pixels);
        QFETCH(qreal, scale);
        // The 0 x 0 row uses a null QImage, so the absent case takes the same path through the
        // tiling call as the too-small ones.
        QImage pixelsImage = pixels.isEmpty() ? QImage() : solid(pixels.width(), pixels.height(), kRed);
        pixelsImage.setDevicePixelRatio(scale);
        Image image(pixelsImage);
        const QImage out = paintOn(8, 8, true, [&](const Canvas &c) {
            image.drawTiledInRect(c, QRectF(0, 0, 8, 8), CompositingOperationSourceOver, 1.0f);
        });
        QCOMPARE(out, canvas(8, 8));
    }

    // An image of 10.7 x 4.2 points tiles with a step of 10 x 4, drawing the 10 x 4 at its
    // origin corner each time: the magenta excess beyond that never shows.
    void fractionalImageTilesWholePoints_data()
    {
        QTest::addColumn<bool>("flipped");
        QTest::newRow("flipped view and image: origin top-left") << true;
        QTest::newRow("unflipped view and image: origin bottom-left") << false;
    }
    void fractionalImageTilesWholePoints()
    {
        QFETCH(bool, flipped);
        // 107 x 42 pixels at a pixel ratio of 10.
        QImage pixels = solid(107, 42, kMagenta);
        // The image has 42 rows but only 40 belong to whole points. With the origin at the top,
        // rows 0 to 39 are kept and 40 and 41 are excess. With the origin at the bottom, rows 2 to
        // 41 are kept and 0 and 1 are excess.
        const int firstRow = flipped ? 0 : 2; // the excess pixel rows lie away from the origin
        // Only the first 100 of 107 columns turn green. The remaining seven stay magenta in both
        // cases, because the origin is at the left either way.
        for (int y = firstRow; y < firstRow + 40; ++y)
            for (int x = 0; x < 100; ++x)
                pixels.setPixelColor(x, y, kGreen);
        pixels.setDevicePixelRatio(10);
        Image image(pixels);
        QCOMPARE(image.size(), QSizeF(10.7, 4.2));
        // The 20 x 8 area takes exactly two by two steps of 10 x 4, so every pixel must be green.
        // A step of 10.7 x 4.2, or drawing the full image each time, would let magenta show.
        const QImage out = paintOn(20, 8, flipped, [&](const Canvas &c) {
            image.drawTiledInRect(c, QRectF(0, 0, 20, 8), CompositingOperationSourceOver, 1.0f,
                                  flipped);
        });
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 20; ++x)
                TL_COMPARE_PIXEL(out, x, y, kGreen);
    }
};

TL_QTEST_MAIN(ImageTest)
#include "Image_test.moc"
