#include "widgets/HUDBlkGlowingTextFieldBgView.h"

#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Shadow.h"

QRectF HUDBlkGlowingTextFieldBgView::glowRect() const
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (children.size() != 1)
        return QRectF();
    const QRectF child = ViewCoordinates::unflipped(height()).rect(QRectF(children.front()->geometry()));
    return QRectF(child.x() - 1, child.y() + 1, child.width() + 2, child.height() + 2);
}

void HUDBlkGlowingTextFieldBgView::paintEvent(QPaintEvent *)
{
    const QRectF glow = glowRect();
    if (glow.isNull())
        return;
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    const Shadow shadow = Shadow::shadowWithAngle(90, 0, 10, Qt::white);
    canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(glow, 5),
                    QColor::fromRgbF(1, 1, 1, 0.5f), CompositingOperationSourceOver, &shadow);
}
