/*
 * Builds a shadow in steps: the shape is drawn into an enlarged layer, its alpha blurred, the mask
 * tinted, and the result placed under the real drawing. The layer, the blur and the margin are in
 * device pixels, while bounds and offsets are logical, so paint() converts between them by the
 * device scale. Finished masks are shared between calls through one cache. fadeTowardsEdges()
 * stands apart and works on an image the caller already has.
 */
#include "platform/gui/ShadowPainter.h"

#include "platform/gui/ViewCoordinates.h"

#include <QCache>
#include <QPaintDevice>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Three sigmas hold nearly all of a Gaussian, and the extra pixel gives some slack: sigma 2 gives
// 6 + 1 = 7. Without blur no margin is needed.
int blurMargin(qreal sigma)
{
    return sigma > 0 ? int(std::ceil(3 * sigma)) + 1 : 0;
}

std::vector<float> gaussianKernel(qreal sigma, int radius)
{
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        const float v = float(std::exp(-(i * i) / (2 * sigma * sigma)));
        kernel[i + radius] = v;
        sum += v;
    }
    // Dividing by the sum makes the weights add up to 1, so a fully opaque area stays opaque
    // despite the cut-off tails.
    for (float &v : kernel)
        v /= sum;
    return kernel;
}

QCache<QString, QImage> &maskCache()
{
    static QCache<QString, QImage> cache(4 * 1024 * 1024); // cost: pixels
    return cache;
}

} // namespace

QImage ShadowPainter::blurAlpha(const QImage &mask, qreal sigma)
{
    QImage in = mask.convertToFormat(QImage::Format_Alpha8);
    if (sigma <= 0)
        return in;
    const int radius = int(std::ceil(3 * sigma));
    const std::vector<float> kernel = gaussianKernel(sigma, radius);
    const int w = in.width(), h = in.height();
    // A two-dimensional Gaussian separates into a horizontal and a vertical pass, which costs two
    // short loops a pixel instead of a square. The first pass stays in float so that rounding
    // happens once, at the end.
    std::vector<float> row(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *src = in.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sx = x + k;
                // Samples outside the image are skipped without rescaling the weights, so they
                // count as transparent and the blur thins out at the edges.
                if (sx >= 0 && sx < w)
                    acc += kernel[k + radius] * src[sx];
            }
            row[std::size_t(y) * w + x] = acc;
        }
    }
    QImage out(w, h, QImage::Format_Alpha8);
    for (int y = 0; y < h; ++y) {
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            float acc = 0;
            for (int k = -radius; k <= radius; ++k) {
                const int sy = y + k;
                if (sy >= 0 && sy < h)
                    acc += kernel[k + radius] * row[std::size_t(sy) * w + x];
            }
            // Float error can push the sum slightly above 255, which would wrap in a uchar.
            dst[x] = uchar(std::lround(std::min(255.0f, acc)));
        }
    }
    return out;
}

QRectF ShadowPainter::shadowBounds(const QRectF &bounds, const Shadow &shadow)
{
    const qreal m = blurMargin(shadow.blurRadius / 2.0);
    const QRectF shifted =
        bounds.translated(ViewCoordinates::shadowOffset(shadow.offset)).adjusted(-m, -m, m, m);
    return bounds.united(shifted);
}

void ShadowPainter::paint(QPainter &painter, const Shadow &shadow, const QRectF &bounds,
                          const std::function<void(QPainter &)> &draw, const QString &cacheKey)
{
    if (bounds.isEmpty() || shadow.color.alpha() == 0) {
        draw(painter);
        return;
    }
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // A blur radius of 4 on a device of scale 2 gives sigma 4 and a margin of 13 device pixels.
    const qreal sigma = shadow.blurRadius / 2.0 * scale;
    const int margin = blurMargin(sigma);
    const QRect area = bounds.toAlignedRect();
    const QSize layerSize(int(std::ceil(area.width() * scale)) + 2 * margin,
                          int(std::ceil(area.height() * scale)) + 2 * margin);

    // Colour and offset are not in the key because they are applied after the mask. On a hit
    // `draw` is not called for the mask, so one cacheKey must stand for one shape.
    const QString key = cacheKey.isEmpty()
                            ? QString()
                            : QStringLiteral("%1|%2x%3|%4|%5")
                                  .arg(cacheKey)
                                  .arg(layerSize.width())
                                  .arg(layerSize.height())
                                  .arg(scale)
                                  .arg(shadow.blurRadius);
    QImage mask;
    if (const QImage *cached = key.isEmpty() ? nullptr : maskCache().object(key)) {
        // Copied at once, as the cache owns the object and may delete it on a later insert.
        mask = *cached;
    } else {
        QImage layer(layerSize, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the layer is read.
            QPainter lp(&layer);
            lp.setRenderHints(painter.renderHints());
            lp.translate(margin, margin);
            lp.scale(scale, scale);
            // The transforms apply to a point in reverse order: the area's corner moves to 0,0, is
            // scaled, then shifted by the margin in device pixels.
            lp.translate(-area.topLeft());
            draw(lp);
        }
        mask = blurAlpha(layer, sigma);
        // The cache takes ownership and may drop an entry too large for it at once; `mask` remains
        // valid because it is an image of its own.
        if (!key.isEmpty())
            maskCache().insert(key, new QImage(mask), mask.width() * mask.height());
    }

    // Tint: the shadow colour, premultiplied, scaled by the mask.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb color = shadow.color.rgba();
    for (int y = 0; y < mask.height(); ++y) {
        const uchar *m = mask.constScanLine(y);
        auto *t = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Colour alpha 128 under mask value 128 gives 64, and a red of 255 is then stored as
            // 64, never above the alpha, as premultiplied pixels require.
            const int a = qAlpha(color) * m[x] / 255;
            t[x] = qRgba(qRed(color) * a / 255, qGreen(color) * a / 255, qBlue(color) * a / 255, a);
        }
    }
    tinted.setDevicePixelRatio(scale);

    // The margin goes back to logical units: 7 device pixels at scale 2 move the origin by 3.5.
    const QPointF origin = QPointF(area.topLeft()) - QPointF(margin / scale, margin / scale)
                           + ViewCoordinates::shadowOffset(shadow.offset);
    painter.drawImage(origin, tinted);
    draw(painter);
}

void ShadowPainter::fadeTowardsEdges(QImage &image, const QRectF &keep)
{
    if (image.isNull())
        return;
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal scale = image.devicePixelRatio();
    const int w = image.width(), h = image.height();
    const QRectF k(keep.x() * scale, keep.y() * scale, keep.width() * scale, keep.height() * scale);
    // 1 inside `keep`, falling smoothly to 0 at the edge of the image.
    const auto ramp = [](qreal centre, qreal from, qreal to, qreal extent) -> float {
        qreal t = 1;
        if (centre < from)
            t = from > 0 ? centre / from : 1;
        else if (centre > to)
            t = extent > to ? (extent - centre) / (extent - to) : 1;
        t = std::clamp<qreal>(t, 0, 1);
        // Smoothstep, flat at both ends, so no visible edge forms: a quarter of the way in, t =
        // 0.25 gives about 0.16.
        return float(t * t * (3 - 2 * t));
    };
    std::vector<float> columns(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        columns[std::size_t(x)] = ramp(x + 0.5, k.left(), k.right(), w);
    for (int y = 0; y < h; ++y) {
        const float row = ramp(y + 0.5, k.top(), k.bottom(), h);
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // The product of both ramps makes corners fade in both directions.
            const float f = row * columns[std::size_t(x)];
            if (f >= 1)
                continue;
            const QRgb c = line[x];
            // All four channels shrink by the same factor, which keeps the pixel premultiplied.
            line[x] = qRgba(int(qRed(c) * f), int(qGreen(c) * f), int(qBlue(c) * f), int(qAlpha(c) * f));
        }
    }
}
