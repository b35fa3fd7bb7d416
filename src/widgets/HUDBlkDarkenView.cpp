/*
 * Lays a half-transparent dark grey over what is already painted beneath the widget.
 */
#include "widgets/HUDBlkDarkenView.h"

#include "platform/gui/Canvas.h"

void HUDBlkDarkenView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    canvas.fillRect(QRectF(1, 0, width() - 2, height()), QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.5f));
}
