#pragma once

#include "platform/gui/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <functional>

// Draws shapes with a shadow or glow under them: the shape is drawn into an ARGB layer, the
// layer's alpha is blurred (Gaussian, sigma = blur radius / 2), tinted with the shadow colour
// and drawn at the shadow's offset; then the shape itself is drawn on top.
class ShadowPainter {
public:
    // Draws what `draw` paints (in `painter`'s coordinates, all of it inside `bounds`, Qt
    // coordinates) with `shadow` under it, using the painter's composition mode and opacity.
    // With a non-empty `cacheKey` the blurred mask is kept for later calls with the same key,
    // bounds size, device scale and blur radius (for glows drawn again and again).
    static void paint(QPainter &painter, const Shadow &shadow, const QRectF &bounds,
                      const std::function<void(QPainter &)> &draw,
                      const QString &cacheKey = QString());

    // `bounds` grown by what the shadow of a shape inside it can cover (Qt coordinates).
    static QRectF shadowBounds(const QRectF &bounds, const Shadow &shadow);

    // The Gaussian blur of an 8-bit alpha mask with a standard deviation of `sigma` pixels.
    // The mask's edges are surrounded by transparency; sigma <= 0 returns the mask unchanged.
    static QImage blurAlpha(const QImage &mask, qreal sigma);

    // Fades what lies outside `keep` (logical pixels) to transparency at the image's edges,
    // smoothly over the margin between `keep` and each edge: a halo that would be cut off by
    // the painted area ends softly inside it instead. `image` is premultiplied ARGB; what lies
    // inside `keep` is left as it is.
    static void fadeTowardsEdges(QImage &image, const QRectF &keep);
};
