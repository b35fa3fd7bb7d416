#pragma once

// Small solid-colour images for pixel tests, and pixel comparisons.
#include "platform/gui/Image.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <QRect>
#include <QWidget>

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

// Makes the program's image `name` a w x h image of one colour for this test run.
inline void useSolidImage(const QString &name, int w, int h, const QColor &color)
{
    Image::setNamedImage(name, solid(w, h, color));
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

// What `widget` paints (with its children), on transparency, at its own size.
inline QImage renderOf(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The bounding box of the pixels of `image` (within `area`) that are at least `minAlpha`
// opaque and light (all channels above 150): where white text was drawn.
inline QRect lightPixels(const QImage &image, const QRect &area, int minAlpha = 40)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() >= minAlpha && c.red() > 150 && c.green() > 150 && c.blue() > 150)
                box = box.united(QRect(x, y, 1, 1));
        }
    return box;
}

// The highest alpha among the light pixels of `area`.
inline int lightestAlpha(const QImage &image, const QRect &area)
{
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() > 150 && c.blue() > 150)
                best = std::max(best, c.alpha());
        }
    return best;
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
