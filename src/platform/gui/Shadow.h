#pragma once

#include <QColor>
#include <QPointF>

// A drop shadow or glow: an offset (+y upwards, whatever the view), a blur radius and a colour.
// ShadowPainter draws it.
struct Shadow {
    QPointF offset;
    float blurRadius = 0.0f;
    QColor color = QColor(0, 0, 0, 85);

    // The shadow `distance` points away at `angle` degrees (0 = +x, 90 = up), in single
    // precision as our drawing always computed it: angle 270 at distance 1 gives an x offset
    // of about -9.4e-7, not exactly 0.
    static Shadow shadowWithAngle(float angle, float distance, float blurRadius,
                                  const QColor &color);
};
