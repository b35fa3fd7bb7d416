#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <functional>

// Compositing operations by their numeric codes, as our drawing code names them.
enum CompositingOperation : std::uint32_t {
    CompositingOperationCopy = 1,        // the source replaces the destination
    CompositingOperationSourceOver = 2,  // the source is blended over the destination
    CompositingOperationPlusDarker = 11, // the destination darkens by the source
    CompositingOperationHighlight = 12,  // painted as source-over
    CompositingOperationPlusLighter = 13 // source and destination are added
};

// How each operation is painted with QPainter. Plus-darker has no Qt mode: it is computed
// per pixel by `plusDarker`, on the destination image behind the painter.
class Compositing {
public:
    // The Qt mode of an operation: copy = Source, plus-lighter = Plus, source-over and highlight
    // (and any code we do not know) = SourceOver. Plus-darker answers Multiply, the nearest Qt
    // mode, used only where the destination cannot be read (see `paint`).
    static QPainter::CompositionMode qtMode(std::uint32_t operation);

    // Runs `draw` (which paints in the painter's coordinates inside `bounds`, Qt coordinates)
    // with `operation`. For plus-darker, `draw` paints into a transparent layer that is then
    // combined with the pixels under it; this needs a raster destination of 32-bit pixels (a
    // widget's backing store, a QImage or a raster QPixmap) reached through a translating
    // painter. Otherwise (a 16-bit screen's backing store and pixmaps, a rotating painter) the
    // layer is drawn over the same pixels with the nearest Qt mode. The painter's state is
    // left as it was.
    static void paint(QPainter &painter, std::uint32_t operation, const QRectF &bounds,
                      const std::function<void(QPainter &)> &draw);

    // Plus-darker of `source` (premultiplied ARGB) onto `destination` (premultiplied ARGB)
    // with the source's top-left pixel at `at`, touching only the pixels of `clip` (destination
    // pixels; an empty clip means the whole destination). Per channel, in 0..1:
    //     alpha = min(1, Sa + Da)
    //     colour = max(0, alpha - (Sa - Sc) - (Da - Dc))
    // which for opaque pixels is the classic max(0, S + D - 1), leaves the destination as it
    // is under a transparent source pixel, and darkens by a translucent source's alpha.
    static void plusDarker(QImage &destination, const QImage &source, const QPoint &at,
                           const QRect &clip = QRect());
};
