#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

class ViewCoordinates;

// A linear gradient between two colours, drawn across a rect at an angle.
class TwoColorGradient
{
public:
    TwoColorGradient(const QColor &start, const QColor &end) : _start(start), _end(end) {}

    QColor startColor() const { return _start; }
    QColor endColor() const { return _end; }

    // The gradient over `rect` (the view's own coordinates) at `angle` degrees (0 = +x, 90 =
    // +y of the view), from the start colour at one edge of the rect to the end colour at the
    // opposite one, as a Qt gradient for the view's painter.
    QLinearGradient linearGradient(const QRectF &rect, float angle,
                                   const ViewCoordinates &coordinates) const;

    bool operator==(const TwoColorGradient &other) const = default;

private:
    QColor _start;
    QColor _end;
};
