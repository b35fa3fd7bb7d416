/*
 * Paints one rounded rectangle over the whole plate, with a colour and compositing operation set
 * at construction. The shape is rebuilt from the current size at each paint, so the corners keep
 * their radius.
 */
#include "widgets/HUDBlkTextFieldBgView.h"

#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"

HUDBlkTextFieldBgView::HUDBlkTextFieldBgView(const QRect &frame, QWidget *parent)
    : HUDBackgroundView(frame, parent),
      _compositingOp(CompositingOperationSourceOver),
      _color(QColor::fromRgbF(0, 0, 0, 0.35f))
{
}

void HUDBlkTextFieldBgView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(QRectF(0, 0, width(), height()), 5),
                    _color, _compositingOp);
}
