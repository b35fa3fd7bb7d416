#include "platform/gui/Canvas.h"
#include "platform/gui/Compositing.h"

#include "support/PixelFixtures.h"
#include "support/QtTestMain.h"

#include <QWidget>

using PixelFixtures::solid;

namespace {

// Fills its bounds grey, then a plus-darker strip of black at alpha 0.5 across the middle.
class DarkeningStrip : public QWidget {
public:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(200, 200, 200));
        // The false argument selects a view whose origin is at the bottom left. The strip covers 4
        // to 6 of a height of 10 in the test below, so it lands on the same rows counted from
        // either edge.
        const Canvas canvas(painter, *this, false);
        canvas.fillRect(QRectF(0, 4, width(), 2), QColor(0, 0, 0, 128),
                        CompositingOperationPlusDarker);
    }
};

} // namespace

class CompositingTest : public QObject {
    Q_OBJECT
private slots:
    void qtModes_data()
    {
        QTest::addColumn<uint>("operation");
        QTest::addColumn<int>("mode");
        QTest::newRow("copy") << 1u << int(QPainter::CompositionMode_Source);
        QTest::newRow("source-over") << 2u << int(QPainter::CompositionMode_SourceOver);
        QTest::newRow("highlight") << 12u << int(QPainter::CompositionMode_SourceOver);
        QTest::newRow("plus-lighter") << 13u << int(QPainter::CompositionMode_Plus);
        // A code outside the known set falls back to source-over.
        QTest::newRow("unknown code") << 99u << int(QPainter::CompositionMode_SourceOver);
    }
    void qtModes()
    {
        QFETCH(uint, operation);
        QFETCH(int, mode);
        QCOMPARE(int(Compositing::qtMode(operation)), mode);
    }

    // Premultiplied source and destination pixels and what plus-darker makes of them.
    void plusDarkerPerPixel_data()
    {
        QTest::addColumn<QColor>("source");
        QTest::addColumn<QColor>("destination");
        QTest::addColumn<QColor>("expected");
        // With both pixels opaque each channel is S + D - 255: 200 + 100 - 255 = 45, 100 + 200 -
        // 255 = 45 and 50 + 255 - 255 = 50.
        QTest::newRow("opaque: S + D - 1") << QColor(200, 100, 50) << QColor(100, 200, 255)
                                           << QColor(45, 45, 50);
        // Here the sums are 110, 120 and 130, all below 255, so each channel stops at 0 and does
        // not wrap round.
        QTest::newRow("opaque: clamped at 0") << QColor(10, 20, 30) << QColor(100, 100, 100)
                                              << QColor(0, 0, 0);
        QTest::newRow("white source keeps") << QColor(255, 255, 255) << QColor(12, 34, 56)
                                            << QColor(12, 34, 56);
        QTest::newRow("transparent source keeps") << QColor(0, 0, 0, 0) << QColor(12, 34, 56)
                                                  << QColor(12, 34, 56);
        // Premultiplied black is 0 with alpha 51, so it falls short of its own alpha by 51. That
        // shortfall is taken from the white below: 255 - 51 = 204.
        QTest::newRow("translucent black darkens by its alpha")
            << QColor(0, 0, 0, 51) << QColor(255, 255, 255) << QColor(204, 204, 204);
        QTest::newRow("onto transparent: the source") << QColor(90, 60, 30, 255) << QColor(0, 0, 0, 0)
                                                      << QColor(90, 60, 30, 255);
        // The alphas add up to 128 + 127 = 255. White falls short of its alpha by nothing on
        // either side, so the result is opaque white.
        QTest::newRow("both half transparent white") << QColor(255, 255, 255, 128)
                                                     << QColor(255, 255, 255, 127)
                                                     << QColor(255, 255, 255, 255);
    }
    void plusDarkerPerPixel()
    {
        QFETCH(QColor, source);
        QFETCH(QColor, destination);
        QFETCH(QColor, expected);
        // The destination is three pixels wide and the source is one pixel placed at x = 1, which
        // leaves an untouched neighbour on each side.
        QImage dest = solid(3, 1, destination);
        Compositing::plusDarker(dest, solid(1, 1, source), QPoint(1, 0));
        TL_COMPARE_PIXEL(dest, 1, 0, expected);
        TL_COMPARE_PIXEL(dest, 0, 0, destination); // outside the source
        TL_COMPARE_PIXEL(dest, 2, 0, destination);
    }

    void plusDarkerHonoursTheClip()
    {
        QImage dest = solid(4, 4, Qt::white);
        // The clip covers columns and rows 1 and 2, so (3, 2) lies one column beyond it even
        // though the source spans the whole image.
        Compositing::plusDarker(dest, solid(4, 4, QColor(0, 0, 0)), QPoint(0, 0), QRect(1, 1, 2, 2));
        TL_COMPARE_PIXEL(dest, 1, 1, QColor(0, 0, 0));
        TL_COMPARE_PIXEL(dest, 2, 2, QColor(0, 0, 0));
        TL_COMPARE_PIXEL(dest, 0, 0, QColor(Qt::white));
        TL_COMPARE_PIXEL(dest, 3, 2, QColor(Qt::white));
    }

    // Through a painter on an image: translated, clipped, and in a bottom-left view.
    void plusDarkerThroughAPainter()
    {
        QImage image = solid(10, 10, QColor(100, 150, 200));
        {
            QPainter painter(&image);
            painter.translate(2, 0);
            // The clip is set after the translation, so its x range 0 to 4 is shifted by 2 on the
            // image. The fill must respect both although it works on pixels.
            painter.setClipRect(QRect(0, 0, 4, 10)); // image columns 2..5
            const Canvas canvas(painter, ViewCoordinates(10, false));
            // In this 10-high bottom-left view, y from 0 to 3 is image rows 7 to 9. The channel
            // sums 50 + 100, 50 + 150 and 50 + 200 all stay below 255, so the result is black.
            canvas.fillRect(QRectF(0, 0, 8, 3), QColor(50, 50, 50), CompositingOperationPlusDarker);
        }
        TL_COMPARE_PIXEL(image, 3, 8, QColor(0, 0, 0));  // the bottom rows of the view
        TL_COMPARE_PIXEL(image, 5, 7, QColor(0, 0, 0));
        TL_COMPARE_PIXEL(image, 3, 6, QColor(100, 150, 200)); // above the strip
        TL_COMPARE_PIXEL(image, 6, 8, QColor(100, 150, 200)); // beyond the clip
        TL_COMPARE_PIXEL(image, 1, 8, QColor(100, 150, 200)); // left of the translation
    }

    // A widget painting plus-darker: its own backing store (or grab's pixmap) is combined.
    void plusDarkerInAWidget()
    {
        QWidget window;
        window.resize(40, 30);
        auto *strip = new DarkeningStrip;
        // The window becomes the parent and thereby the owner, so the strip is deleted along with
        // it.
        strip->setParent(&window);
        strip->setGeometry(10, 10, 20, 10);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        // Black at alpha 128 over grey 200: 200 - 128 = 72 (view rows 4..5 = Qt rows 4..5).
        TL_COMPARE_PIXEL(shot, 15, 10 + 4, QColor(72, 72, 72));
        TL_COMPARE_PIXEL(shot, 15, 10 + 5, QColor(72, 72, 72));
        TL_COMPARE_PIXEL(shot, 15, 10 + 3, QColor(200, 200, 200));
        TL_COMPARE_PIXEL(shot, 15, 10 + 6, QColor(200, 200, 200));
        // This probe and the one at x = 32 sit on a strip row but left and right of the widget,
        // which spans columns 10 to 29. They must match each other as well as differ from the
        // darkened colour.
        const QColor outside = PixelFixtures::at(shot, 5, 14);
        QVERIFY(outside != QColor(72, 72, 72)); // nothing outside the widget changed
        QCOMPARE(PixelFixtures::at(shot, 32, 14), outside);
    }

    // Pixels of 16 bits (a 16-bit screen's backing store and pixmaps) cannot be combined in
    // place: the layer is drawn with the nearest Qt mode, over the strip's own rows, at either
    // scale, however far into its window the widget lies.
    void plusDarkerOnSixteenBitPixels_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0;
        QTest::newRow("2x") << 2.0;
    }
    void plusDarkerOnSixteenBitPixels()
    {
        QFETCH(qreal, scale);
        QWidget window;
        window.resize(60, 50);
        window.setStyleSheet(QStringLiteral("background: rgb(40, 40, 40)"));
        window.setAttribute(Qt::WA_StyledBackground);
        auto *strip = new DarkeningStrip;
        strip->setParent(&window);
        strip->setGeometry(10, 12, 20, 10);
        QImage pixels(window.size() * scale, QImage::Format_RGB16);
        pixels.setDevicePixelRatio(scale);
        pixels.fill(QColor(40, 40, 40));
        window.render(&pixels);
        // The grey level at the window's point (x, y); 16-bit pixels keep 5 or 6 bits a channel.
        const auto level = [&](int x, int y) { return qGray(pixels.pixel(int(x * scale), int(y * scale))); };
        const auto about = [](int level, int expected) { return std::abs(level - expected) <= 8; };
        QVERIFY2(about(level(15, 12 + 2), 200), "the widget's grey is not there");
        QVERIFY2(level(15, 12 + 4) < 150, "the strip's rows are not darkened");
        QVERIFY2(level(15, 12 + 5) < 150, "the strip's rows are not darkened");
        QVERIFY2(about(level(15, 12 + 7), 200), "the rows below the strip are darkened");
        // Nothing darkens the window beside or below the widget.
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x)
                if (!strip->geometry().contains(x, y))
                    QVERIFY2(about(level(x, y), 40), qPrintable(QStringLiteral("(%1, %2) is %3, not the window's 40")
                                                                    .arg(x).arg(y).arg(level(x, y))));
    }
};

TL_QTEST_MAIN(CompositingTest)
#include "Compositing_test.moc"
