/*
 * Looks up artwork by file name and draws it through `Compositing::paint`, whole, in part or
 * tiled. Pixels are stored premultiplied in one map that lives for the run and also holds images
 * set by hand. Every drawing method ends in `drawInRect`, which alone reconciles the image's
 * flipped flag with the canvas's; the overloads taking a flag set it for the length of the call.
 */
#include "platform/gui/Image.h"

#include "platform/gui/Canvas.h"

#include <QHash>
#include <cmath>

namespace {

QHash<QString, QImage> &loadedImages()
{
    static QHash<QString, QImage> loaded;
    return loaded;
}

QImage premultiplied(QImage image)
{
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return image;
}

} // namespace

// A null image is stored too, and `named` then returns it without trying the resources.
void Image::setNamedImage(const QString &fileName, const QImage &image)
{
    loadedImages().insert(fileName, premultiplied(image));
}

void Image::forgetNamedImage(const QString &fileName)
{
    loadedImages().remove(fileName);
}

Image Image::named(const QString &fileName)
{
    QHash<QString, QImage> &loaded = loadedImages();
    auto it = loaded.constFind(fileName);
    if (it != loaded.constEnd())
        return Image(*it);
    if (fileName.isEmpty())
        return Image();
    const QImage image = premultiplied(QImage(QStringLiteral(":/images/") + fileName));
    // A missing resource is not remembered, so each later call looks for it again.
    if (image.isNull())
        return Image();
    loaded.insert(fileName, image);
    return Image(image);
}

QSizeF Image::size() const
{
    return _image.isNull() ? QSizeF(0, 0) : _image.deviceIndependentSize();
}

// Two separate turns happen here: the flag first decides which pixel rows `source` means, then
// whether the result is mirrored. A null image or an empty rectangle draws nothing.
void Image::drawInRect(const Canvas &canvas, const QRectF &destination, const QRectF &source,
                       std::uint32_t operation, float fraction) const
{
    if (_image.isNull() || destination.isEmpty() || source.isEmpty())
        return;
    const qreal dpr = _image.devicePixelRatio();
    const QSizeF size = this->size();
    // The source in the pixel rows of the QImage (top row first).
    const QRectF pixels(source.x() * dpr,
                        (_flipped ? source.y() : size.height() - source.y() - source.height()) * dpr,
                        source.width() * dpr, source.height() * dpr);
    const QRectF target = canvas.coordinates().rect(destination);
    const bool upsideDown = _flipped != canvas.isFlipped();
    QPainter &painter = canvas.painter();
    Compositing::paint(painter, operation, target, [&](QPainter &p) {
        // Multiplied, not set, so the opacity the painter already carries still counts.
        // `Compositing::paint` undoes this and the mirroring below.
        p.setOpacity(p.opacity() * fraction);
        if (upsideDown) {
            // Together the two steps map y to top + bottom - y, which mirrors within the target:
            // between 10 and 30, 10 becomes 30 and 30 becomes 10.
            p.translate(0, target.top() + target.bottom());
            p.scale(1, -1);
        }
        p.drawImage(target, _image, pixels);
    });
}

void Image::drawAtPoint(const Canvas &canvas, const QPointF &point, std::uint32_t operation) const
{
    drawAtPoint(canvas, point, operation, 1.0f);
}

void Image::drawAtPoint(const Canvas &canvas, const QPointF &point, std::uint32_t operation,
                        float fraction) const
{
    const QSizeF s = size();
    drawInRect(canvas, QRectF(point, s), QRectF(QPointF(0, 0), s), operation, fraction);
}

// `draw` must do its work before returning, as the flag goes back right after it. This changes the
// object, so the overloads using it are not const.
void Image::withFlipped(bool flipped, const std::function<void()> &draw)
{
    const bool saved = _flipped;
    _flipped = flipped;
    draw();
    _flipped = saved;
}

void Image::drawAtPoint(const Canvas &canvas, const QPointF &point, std::uint32_t operation,
                        float fraction, bool flipped)
{
    withFlipped(flipped, [&] { drawAtPoint(canvas, point, operation, fraction); });
}

void Image::drawTiledInRect(const Canvas &canvas, const QRectF &rect, std::uint32_t operation,
                            float fraction) const
{
    const QSizeF s = size();
    const int tw = int(std::trunc(float(s.width())));
    const int th = int(std::trunc(float(s.height())));
    // A step of zero would keep the loops below from ending.
    if (tw < 1 || th < 1)
        return;
    QPainter &painter = canvas.painter();
    painter.save();
    // Intersecting keeps any clip the caller has set, instead of replacing it.
    painter.setClipRect(canvas.coordinates().rect(rect), Qt::IntersectClip);
    const QRectF source(0, 0, tw, th);
    // Tiles may stick out past the far edges, where the clip cuts them: a width of 40 with a step
    // of 16 draws at 0, 16 and 32, the last reaching 48. A rectangle without width or height draws
    // no tile.
    for (int j = 0; rect.height() > j; j += th)
        for (int i = 0; rect.width() > i; i += tw)
            drawInRect(canvas, QRectF(rect.x() + i, rect.y() + j, tw, th), source, operation,
                       fraction);
    painter.restore();
}

void Image::drawTiledInRect(const Canvas &canvas, const QRectF &rect, std::uint32_t operation,
                            float fraction, bool flipped)
{
    withFlipped(flipped, [&] { drawTiledInRect(canvas, rect, operation, fraction); });
}
