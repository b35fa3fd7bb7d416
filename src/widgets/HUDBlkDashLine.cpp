#include "widgets/HUDBlkDashLine.h"

#include "platform/gui/ViewCoordinates.h"

#include <QPainter>

HUDBlkDashLine::HUDBlkDashLine(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void HUDBlkDashLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.2f), 1);
    pen.setDashPattern({4, 2});
    pen.setDashOffset(0);
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // From the origin (bottom-left) along the longer side, through the middle of the edge
    // pixels so that the line covers whole pixels.
    const ViewCoordinates view = ViewCoordinates::unflipped(height());
    if (width() > height())
        painter.drawLine(view.point(QPointF(0, 0.5)), view.point(QPointF(width(), 0.5)));
    else
        painter.drawLine(view.point(QPointF(0.5, 0)), view.point(QPointF(0.5, height())));
}
