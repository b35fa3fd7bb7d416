/*
 * Builds a Qt gradient whose axis passes through the rect's centre at the given angle, with both
 * ends mapped through the view's coordinates for the painter.
 */
#include "widgets/TwoColorGradient.h"

#include "platform/gui/ViewCoordinates.h"

#include <cmath>
#include <numbers>

QLinearGradient TwoColorGradient::linearGradient(const QRectF &rect, float angle,
                                                 const ViewCoordinates &coordinates) const
{
    const double radians = double(angle) * std::numbers::pi / 180.0;
    const QPointF direction(std::cos(radians), std::sin(radians));
    // Half the extent of the rect along the direction: the gradient spans it edge to edge.
    const double half = std::abs(rect.width() / 2 * direction.x())
                        + std::abs(rect.height() / 2 * direction.y());
    const QPointF centre = rect.center();
    // For a 100 by 20 rect the ends lie 50 from the centre at 0 degrees, 10 at 90 and about 42.4
    // at 45.
    QLinearGradient gradient(coordinates.point(centre - direction * half),
                             coordinates.point(centre + direction * half));
    gradient.setColorAt(0, _start);
    gradient.setColorAt(1, _end);
    return gradient;
}
