/*
 * Draws blurred, tinted shadows of shapes and keeps the finished images for reuse. On a miss,
 * drawShadow has the caller paint the shape into a transparent layer, blurs its alpha, colours the
 * result and stores it; hit or miss, the image is then scaled into place around the bounds. The
 * shape callback runs only on a miss, so the key has to change whenever the shape's look does.
 */
#include "mainwindow/ListShadowCache.h"

#include "platform/gui/ShadowPainter.h"
#include "platform/gui/ViewCoordinates.h"
#include "vault/BurnText.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

ListShadowCache &ListShadowCache::shared()
{
    static ListShadowCache cache;
    return cache;
}

QRectF ListShadowCache::shadowBounds(const QRectF &bounds, const Shadow &shadow)
{
    return ShadowPainter::shadowBounds(bounds, shadow);
}

void ListShadowCache::clear()
{
    // The list shares its text with the cache's keys. Clearing the cache first drops the cache's
    // references, so the list still holds the text to be wiped.
    QList<QString> keys = _entries.keys();
    _entries.clear();
    for (QString &key : keys)
        burnAndRelease(key);
}

void ListShadowCache::drawShadow(QPainter &painter, const QString &key, const QRectF &bounds,
                                 const Shadow &shadow, const std::function<void(QPainter &)> &drawShape)
{
    if (bounds.isEmpty() || shadow.color.alpha() == 0)
        return;
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Everything that changes the image is in the key. The offset and the position of the bounds
    // are left out, as they only matter when drawing, so equal shapes in different rows share one
    // image.
    const QString fullKey = QStringLiteral("%1|%2x%3|%4|%5|%6")
                                .arg(key)
                                .arg(bounds.width())
                                .arg(bounds.height())
                                .arg(scale)
                                .arg(shadow.blurRadius)
                                .arg(shadow.color.rgba());
    Entry *entry = _entries.object(fullKey);
    if (entry == nullptr) {
        // sigma = blur radius / 2 points; past 4 pixels the resolution drops (to a quarter at
        // most, so that scaling it up stays smooth).
        const qreal sigmaPixels = shadow.blurRadius / 2.0 * scale;
        // A blur of 20 at scale 2 has a sigma of 20 pixels; 20 / 4 is 5, held to 4, so the layer
        // has 0.5 pixels per point and is blurred with sigma 5.
        const qreal reduce = std::clamp<qreal>(sigmaPixels / 4.0, 1.0, 4.0);
        // Three sigmas and one spare point, so the blur fades out before the image's edge: 31
        // points for a blur of 20.
        const qreal margin = std::ceil(3 * shadow.blurRadius / 2.0) + 1;
        const qreal pixelsPerPoint = scale / reduce;
        const QSize size(int(std::ceil((bounds.width() + 2 * margin) * pixelsPerPoint)),
                         int(std::ceil((bounds.height() + 2 * margin) * pixelsPerPoint)));
        QImage layer(size, QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        {
            // The inner block ends this painter before the layer is read.
            QPainter lp(&layer);
            lp.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform
                              | QPainter::TextAntialiasing);
            lp.scale(pixelsPerPoint, pixelsPerPoint);
            lp.translate(margin - bounds.x(), margin - bounds.y());
            drawShape(lp);
        }
        const QImage mask = ShadowPainter::blurAlpha(layer, sigmaPixels / reduce);
        QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
        const QRgb rgba = shadow.color.rgba();
        for (int y = 0; y < mask.height(); ++y) {
            const uchar *m = mask.constScanLine(y);
            auto *t = reinterpret_cast<QRgb *>(tinted.scanLine(y));
            for (int x = 0; x < mask.width(); ++x) {
                // The colour's alpha is scaled by the mask and the channels by the result, as the
                // premultiplied format needs: alpha 128 under mask 128 gives 64, and a red of 255
                // becomes 64.
                const int a = qAlpha(rgba) * m[x] / 255;
                t[x] = qRgba(qRed(rgba) * a / 255, qGreen(rgba) * a / 255, qBlue(rgba) * a / 255, a);
            }
        }
        // The cache owns the entry once inserted and may delete it on a later insert, so the
        // pointer is not kept beyond this call.
        entry = new Entry{tinted, margin};
        if (!_entries.insert(fullKey, entry, int(std::min<qsizetype>(tinted.sizeInBytes(), _entries.maxCost()))))
            return; // too large to keep: the cache deleted it
    }
    const QRectF target = bounds.adjusted(-entry->margin, -entry->margin, entry->margin, entry->margin)
                              .translated(ViewCoordinates::shadowOffset(shadow.offset));
    // In bands of at most 32 rows, as the raster engine hands larger blends to its thread pool.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Taken from the real image, since its size was rounded up: 83 points at 0.5 make 42 rows,
    // about 0.506 per point. Those 83 points are drawn as bands of 32, 32 and 19.
    const qreal pixelsPerPoint = entry->image.height() / target.height();
    constexpr qreal kBand = 32;
    for (qreal top = 0; top < target.height(); top += kBand) {
        const qreal band = std::min(kBand, target.height() - top);
        painter.drawImage(QRectF(target.x(), target.y() + top, target.width(), band), entry->image,
                          QRectF(0, top * pixelsPerPoint, entry->image.width(), band * pixelsPerPoint));
    }
    painter.restore();
}
