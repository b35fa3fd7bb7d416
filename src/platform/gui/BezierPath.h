#pragma once

#include <QPainterPath>
#include <QRectF>

// Path shapes shared by every custom-drawn view.
class BezierPath {
public:
    // The closed rounded rectangle of `rect` with corner radius `radius`, in the coordinates
    // `rect` is given in. The radius is clamped to half the shorter side (and to 0 from below).
    // The path starts at (x, y + r) and runs through four counter-clockwise quarter arcs
    // (angles measured from +x towards +y): around (x + r, y + r) from 180 to 270 degrees,
    // around the (max x, min y) corner from 270 to 360, the (max x, max y) corner from 0 to 90
    // and the (min x, max y) corner from 90 to 180, each joined to the previous by a line.
    // With a radius of 0 it is the plain rectangle of four corner points.
    static QPainterPath bezierPathWithRoundRectInRect(const QRectF &rect, float radius);
};
