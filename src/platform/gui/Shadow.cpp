/*
 * Splits a distance into x and y by the cosine and sine of the angle, converted to radians first.
 */
#include "platform/gui/Shadow.h"

#include <cmath>

Shadow Shadow::shadowWithAngle(float angle, float distance, float blurRadius, const QColor &color)
{
    const float a = float(double(angle) * (3.141592 / 180.0));
    Shadow shadow;
    shadow.offset = QPointF(distance * std::cos(a), distance * std::sin(a));
    shadow.blurRadius = blurRadius;
    shadow.color = color;
    return shadow;
}
