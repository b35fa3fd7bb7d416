#pragma once

#include "platform/gui/Compositing.h"
#include "platform/gui/ViewCoordinates.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

class QWidget;
struct Shadow;

// A painter together with the geometry of the view it paints: everything drawn through a
// canvas is given in the view's own coordinates (bottom-left for unflipped views) and is
// transcribed to Qt by ViewCoordinates.
class Canvas {
public:
    Canvas(QPainter &painter, const ViewCoordinates &coordinates)
        : _painter(painter), _coordinates(coordinates)
    {
    }
    // The canvas of `view`'s bounds.
    Canvas(QPainter &painter, const QWidget &view, bool flipped);

    QPainter &painter() const { return _painter; }
    const ViewCoordinates &coordinates() const { return _coordinates; }
    bool isFlipped() const { return _coordinates.isFlipped(); }

    // Fills `path` (view coordinates) with `brush` using `operation`, with `shadow` under it
    // when one is given.
    void fillPath(const QPainterPath &path, const QBrush &brush,
                  std::uint32_t operation = CompositingOperationSourceOver,
                  const Shadow *shadow = nullptr) const;
    void fillRect(const QRectF &rect, const QBrush &brush,
                  std::uint32_t operation = CompositingOperationSourceOver) const;

private:
    QPainter &_painter;
    ViewCoordinates _coordinates;
};
