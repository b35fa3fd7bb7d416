#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

// The one place where a view's own geometry meets Qt's.
//
// Our drawing code and layouts are written in the coordinates of the view they belong to. A
// view is either unflipped (origin at the bottom-left corner, y grows upwards) or flipped
// (origin at the top-left corner, y grows downwards, which is Qt's own convention). Every
// rect, point and path of an unflipped view goes through this class on its way to Qt:
// a rect (x, y, w, h) of a view of height H is (x, H - y - h, w, h) in Qt. Flipped views map
// directly. The mapping is its own inverse, so it also reads Qt geometry back.
//
// Shadow offsets always point up for +y (whatever the view), so their y is negated.
class ViewCoordinates {
public:
    // `height` is the height of the view's bounds (for frames of child widgets: the parent's).
    ViewCoordinates(qreal height, bool flipped) : _height(height), _flipped(flipped) {}

    static ViewCoordinates unflipped(qreal height) { return ViewCoordinates(height, false); }
    static ViewCoordinates flippedView(qreal height) { return ViewCoordinates(height, true); }

    bool isFlipped() const { return _flipped; }
    qreal height() const { return _height; }

    QRectF rect(const QRectF &r) const;
    QRectF rect(qreal x, qreal y, qreal w, qreal h) const { return rect(QRectF(x, y, w, h)); }
    QPointF point(const QPointF &p) const;
    QPainterPath path(const QPainterPath &p) const;
    // Maps view coordinates to Qt coordinates (identity for flipped views).
    QTransform transform() const;

    // A shadow offset (+y up) as a Qt offset (+y down).
    static QPointF shadowOffset(const QPointF &offset) { return QPointF(offset.x(), -offset.y()); }

private:
    qreal _height;
    bool _flipped;
};
