#pragma once

// Small solid-colour images for pixel tests, and pixel comparisons.
#include <QColor>
#include <QImage>
#include <QString>
#include <QTest>
#include <cstdlib>

namespace PixelFixtures {

// A w x h image of one colour (premultiplied ARGB).
inline QImage solid(int w, int h, const QColor &color)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// An image whose top `rows` pixel rows have `top`, the others `rest`.
inline QImage topBand(int w, int h, int rows, const QColor &top, const QColor &rest)
{
    QImage image = solid(w, h, rest);
    for (int y = 0; y < rows && y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelColor(x, y, top);
    return image;
}

// A transparent canvas to paint on.
inline QImage canvas(int w, int h, const QColor &fill = Qt::transparent)
{
    return solid(w, h, fill);
}

// The pixel's colour, un-premultiplied.
inline QColor at(const QImage &image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Every channel within `tolerance` of the expected colour.
inline bool near(const QColor &actual, const QColor &expected, int tolerance = 2)
{
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance
           && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

inline QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace PixelFixtures

// Compares one pixel with an expected colour, naming both on failure.
#define TL_COMPARE_PIXEL(image, x, y, expected)                                                    \
    do {                                                                                           \
        const QColor tlActual = PixelFixtures::at((image), (x), (y));                              \
        const QColor tlExpected = (expected);                                                      \
        if (!PixelFixtures::near(tlActual, tlExpected))                                            \
            QFAIL(qPrintable(QStringLiteral("pixel (%1,%2) is %3, expected %4")                    \
                                 .arg(x)                                                           \
                                 .arg(y)                                                           \
                                 .arg(PixelFixtures::describe(tlActual),                           \
                                      PixelFixtures::describe(tlExpected))));                      \
    } while (0)
