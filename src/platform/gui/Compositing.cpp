#include "platform/gui/Compositing.h"

#include <QPaintEngine>
#include <algorithm>
#include <cmath>

// `paint` takes plus-darker aside before it gets here and names Multiply itself in its fallback,
// so a change of the nearest mode has to be made in both places.
QPainter::CompositionMode Compositing::qtMode(std::uint32_t operation)
{
    switch (operation) {
    case CompositingOperationCopy:
        return QPainter::CompositionMode_Source;
    case CompositingOperationPlusLighter:
        return QPainter::CompositionMode_Plus;
    case CompositingOperationPlusDarker:
        return QPainter::CompositionMode_Multiply;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

namespace {

// All values are premultiplied, 0 to 255. With opaque pixels of 100 and 200 this gives 255 - 155 -
// 55 = 45, the same as 100 + 200 - 255. Two dark pixels would fall below zero, hence the lower
// bound; the upper one keeps a colour from exceeding its alpha, as premultiplied pixels require.
inline int plusDarkerChannel(int alpha, int sa, int sc, int da, int dc)
{
    return std::clamp(alpha - (sa - sc) - (da - dc), 0, alpha);
}

// The raster image behind the painter, when there is one and the painter only translates and
// scales (a widget on a screen drawn at twice the scale paints through a scaling transform).
QImage *rasterTarget(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied
        && image->format() != QImage::Format_RGB32)
        return nullptr;
    if (painter.deviceTransform().type() > QTransform::TxScale)
        return nullptr;
    return image;
}

} // namespace

void Compositing::plusDarker(QImage &destination, const QImage &source, const QPoint &at,
                             const QRect &clip)
{
    if (destination.isNull() || source.isNull())
        return;
    const QImage src = source.format() == QImage::Format_ARGB32_Premultiplied
                           ? source
                           : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const bool opaqueDestination = destination.format() == QImage::Format_RGB32;
    // The conversion changes the caller's own image, which keeps the new format afterwards. RGB32
    // is left alone and handled as opaque below.
    if (!opaqueDestination && destination.format() != QImage::Format_ARGB32_Premultiplied)
        destination.convertTo(QImage::Format_ARGB32_Premultiplied);

    // Cutting to the overlap keeps both row and column indexes in range: with `at.x()` = -3 the
    // loop starts at destination column 0 and source column 3. Without an overlap the area is
    // empty and neither loop runs.
    QRect area = QRect(at, src.size()).intersected(destination.rect());
    if (!clip.isNull())
        area = area.intersected(clip);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *d = reinterpret_cast<QRgb *>(destination.scanLine(y));
        const auto *s = reinterpret_cast<const QRgb *>(src.constScanLine(y - at.y()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb sp = s[x - at.x()];
            const QRgb dp = d[x];
            const int sa = qAlpha(sp);
            // The top byte of an RGB32 pixel carries no alpha, so it is not read; 255 is used here
            // and written back below.
            const int da = opaqueDestination ? 255 : qAlpha(dp);
            const int a = std::min(255, sa + da);
            const int r = plusDarkerChannel(a, sa, qRed(sp), da, qRed(dp));
            const int g = plusDarkerChannel(a, sa, qGreen(sp), da, qGreen(dp));
            const int b = plusDarkerChannel(a, sa, qBlue(sp), da, qBlue(dp));
            d[x] = qRgba(r, g, b, opaqueDestination ? 255 : a);
        }
    }
}

void Compositing::paint(QPainter &painter, std::uint32_t operation, const QRectF &bounds,
                        const std::function<void(QPainter &)> &draw)
{
    painter.save();
    if (operation != CompositingOperationPlusDarker) {
        painter.setCompositionMode(qtMode(operation));
        draw(painter);
        painter.restore();
        return;
    }

    // Plus-darker: paint the source alone into a layer in device pixels, then combine.
    const QRect deviceArea = painter.deviceTransform().mapRect(bounds).toAlignedRect();
    QImage *target = rasterTarget(painter);
    if (deviceArea.isEmpty()) {
        painter.restore();
        return;
    }
    QImage layer(deviceArea.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter layerPainter(&layer);
        layerPainter.setRenderHints(painter.renderHints());
        layerPainter.setTransform(painter.deviceTransform()
                                  * QTransform::fromTranslate(-deviceArea.x(), -deviceArea.y()));
        layerPainter.setOpacity(painter.opacity());
        draw(layerPainter);
    }
    if (target) {
        // The painter's clip and the paint engine's system clip (the part of the backing store
        // that belongs to this widget) both bound what we may touch.
        QRect clip = deviceArea;
        const QRegion systemClip = painter.paintEngine()->systemClip();
        if (!systemClip.isEmpty())
            clip = clip.intersected(systemClip.boundingRect());
        if (painter.hasClipping()) {
            const QRegion region = painter.deviceTransform().map(painter.clipRegion());
            clip = clip.intersected(region.boundingRect());
        }
        if (!clip.isEmpty())
            plusDarker(*target, layer, deviceArea.topLeft(), clip);
    } else {
        // The layer is in device pixels. What the painter maps to the device after its own
        // transform (the widget's place in the backing store, the screen's scale) stays in
        // force whatever the transform is set to, so the layer is placed through the inverse
        // of the whole device transform: each of its pixels lands on the one it was taken for.
        bool invertible = false;
        const QTransform fromDevice = painter.deviceTransform().inverted(&invertible);
        if (invertible) {
            painter.setWorldTransform(QTransform::fromTranslate(deviceArea.x(), deviceArea.y()) * fromDevice
                                      * painter.worldTransform());
            painter.setOpacity(1.0);
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.drawImage(QPointF(0, 0), layer);
        }
    }
    painter.restore();
}
