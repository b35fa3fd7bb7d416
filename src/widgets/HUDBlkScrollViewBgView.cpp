/*
 * Fills a rounded plate with a gradient or a flat colour. fillPlate() takes its rectangle from the
 * caller, so a derived plate can fill less than its full width.
 */
#include "widgets/HUDBlkScrollViewBgView.h"

#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"

// The gradient starts out empty, so the flat colour is used until one is set. The angle matters
// only with a gradient.
HUDBlkScrollViewBgView::HUDBlkScrollViewBgView(const QRect &frame, QWidget *parent)
    : HUDBackgroundView(frame, parent),
      _compositingOp(CompositingOperationSourceOver),
      _color(QColor::fromRgbF(0, 0, 0, 0.35f)),
      _gradientAngle(270)
{
}

void HUDBlkScrollViewBgView::fillPlate(const Canvas &canvas, const QRectF &rect) const
{
    const QPainterPath path = BezierPath::bezierPathWithRoundRectInRect(rect, 5);
    if (_gradient)
        canvas.fillPath(path, _gradient->linearGradient(rect, _gradientAngle, canvas.coordinates()),
                        _compositingOp);
    else
        canvas.fillPath(path, _color, _compositingOp);
}

void HUDBlkScrollViewBgView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    fillPlate(Canvas(painter, *this, false), QRectF(0, 0, width(), height()));
}
