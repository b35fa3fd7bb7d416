/*
 * Fills shapes given in view coordinates: each is converted to Qt's, then painted through
 * Compositing with bounds that must cover everything drawn.
 */
#include "platform/gui/Canvas.h"

#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"

#include <QWidget>

Canvas::Canvas(QPainter &painter, const QWidget &view, bool flipped)
    : _painter(painter), _coordinates(view.height(), flipped)
{
}

void Canvas::fillPath(const QPainterPath &path, const QBrush &brush, std::uint32_t operation,
                      const Shadow *shadow) const
{
    const QPainterPath qtPath = _coordinates.path(path);
    // One unit of margin leaves room for antialiased edges.
    const QRectF bounds = qtPath.boundingRect().adjusted(-1, -1, 1, 1);
    auto fill = [&](QPainter &p) { p.fillPath(qtPath, brush); };
    if (!shadow) {
        Compositing::paint(_painter, operation, bounds, fill);
        return;
    }
    // The shadow reaches beyond the path, so the composited area is widened to hold it; shape and
    // shadow are then composited together in one operation.
    Compositing::paint(_painter, operation, ShadowPainter::shadowBounds(bounds, *shadow),
                       [&](QPainter &p) { ShadowPainter::paint(p, *shadow, bounds, fill); });
}

void Canvas::fillRect(const QRectF &rect, const QBrush &brush, std::uint32_t operation) const
{
    const QRectF qtRect = _coordinates.rect(rect);
    Compositing::paint(_painter, operation, qtRect,
                       [&](QPainter &p) { p.fillRect(qtRect, brush); });
}
