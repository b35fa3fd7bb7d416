/*
 * Mirrors y about the view's height for unflipped views and passes flipped ones through.
 */
#include "platform/gui/ViewCoordinates.h"

QRectF ViewCoordinates::rect(const QRectF &r) const
{
    if (_flipped)
        return r;
    // With height 100, a rect at y 10 and 20 high lands at 70, its upper edge.
    return QRectF(r.x(), _height - r.y() - r.height(), r.width(), r.height());
}

QPointF ViewCoordinates::point(const QPointF &p) const
{
    if (_flipped)
        return p;
    return QPointF(p.x(), _height - p.y());
}

QTransform ViewCoordinates::transform() const
{
    if (_flipped)
        return QTransform();
    return QTransform(1, 0, 0, -1, 0, _height);
}

QPainterPath ViewCoordinates::path(const QPainterPath &p) const
{
    if (_flipped)
        return p;
    return transform().map(p);
}
