/*
 * Builds rectangle outlines with rounded or plain corners.
 */
#include "platform/gui/BezierPath.h"

#include <algorithm>

QPainterPath BezierPath::bezierPathWithRoundRectInRect(const QRectF &rect, float radius)
{
    const float shorter = std::min(float(rect.width()), float(rect.height()));
    // A 10 by 4 rectangle with radius 3 gets r = 2, so its short sides have no straight part. A
    // negative radius or an empty side gives 0 and the plain rectangle.
    const float r = std::max(0.0f, std::min(radius, shorter * 0.5f));
    QPainterPath path;
    if (r == 0.0f) {
        path.moveTo(rect.x(), rect.y());
        path.lineTo(rect.x() + rect.width(), rect.y());
        path.lineTo(rect.x() + rect.width(), rect.y() + rect.height());
        path.lineTo(rect.x(), rect.y() + rect.height());
        path.closeSubpath();
        return path;
    }
    const qreal x = rect.x() + r, y = rect.y() + r;
    const qreal w = rect.width() - 2 * r, h = rect.height() - 2 * r;
    // QPainterPath measures angles from +x towards -y, so our angles and sweeps are negated.
    auto arc = [&](qreal cx, qreal cy, qreal start) {
        path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -start, -90);
    };
    path.moveTo(x - r, y);
    // arcTo draws the straight side from the current point to the arc's start, so the order of
    // corners matters.
    arc(x, y, 180);
    arc(x + w, y, 270);
    arc(x + w, y + h, 0);
    arc(x, y + h, 90);
    path.closeSubpath();
    return path;
}
