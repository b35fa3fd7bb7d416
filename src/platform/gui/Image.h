#pragma once

#include "platform/gui/Compositing.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <functional>

class Canvas;

// An image of the program's artwork with its flipped flag.
//
// The flag says in which coordinates the image's own geometry is read: an unflipped image has
// its origin at its bottom-left corner, a flipped one at its top-left corner. An image shows
// upright when its flag matches the view it is drawn in (see Canvas), and upside down when
// they differ. A null image draws nothing. Copies share the pixels (QImage) and carry their
// own flag.
class Image {
public:
    Image() = default;
    explicit Image(const QImage &image) : _image(image) {}

    // The resource :/images/<fileName> (exact name, extension included), or a null image.
    // Loaded images are kept for the run, as the program looks them up at every draw.
    static Image named(const QString &fileName);
    // Makes `named(fileName)` answer `image` from now on (a null image: as if the file were
    // missing). Tests give controls small fixture images this way.
    static void setNamedImage(const QString &fileName, const QImage &image);
    // Undoes setNamedImage: the name is looked up among the resources again.
    static void forgetNamedImage(const QString &fileName);

    bool isNull() const { return _image.isNull(); }
    // Size in points (device-independent: pixels divided by the device pixel ratio).
    QSizeF size() const;
    const QImage &qImage() const { return _image; }

    bool isFlipped() const { return _flipped; }
    void setFlipped(bool flipped) { _flipped = flipped; }

    // The whole image at its natural size with its origin corner at `point`.
    void drawAtPoint(const Canvas &canvas, const QPointF &point, std::uint32_t operation) const;
    void drawAtPoint(const Canvas &canvas, const QPointF &point, std::uint32_t operation,
                     float fraction) const;
    // As above, with the flipped flag set to `flipped` for the call and restored afterwards.
    void drawAtPoint(const Canvas &canvas, const QPointF &point, std::uint32_t operation,
                     float fraction, bool flipped);

    // The image repeated over `rect`, clipped to it: rows outwards from the rect's origin
    // (the bottom of an unflipped view, the top of a flipped one), columns from its left
    // edge, with a step of the image's size truncated to whole points; each tile draws the
    // source rect (0, 0, step) of the image. An image below one point on either side draws
    // nothing.
    void drawTiledInRect(const Canvas &canvas, const QRectF &rect, std::uint32_t operation,
                         float fraction) const;
    // As above, with the flipped flag set to `flipped` for the call and restored afterwards.
    void drawTiledInRect(const Canvas &canvas, const QRectF &rect, std::uint32_t operation,
                         float fraction, bool flipped);

    // Draws `source` (in the image's own coordinates, points) into `destination` (view
    // coordinates), scaled to fit.
    void drawInRect(const Canvas &canvas, const QRectF &destination, const QRectF &source,
                    std::uint32_t operation, float fraction) const;

private:
    // Runs `draw` with the flipped flag set to `flipped`, then puts the flag back.
    void withFlipped(bool flipped, const std::function<void()> &draw);

    QImage _image;
    bool _flipped = false;
};
