/*
 * Fills the widget with a light band and draws the dark line second, since the band covers its
 * place too.
 */
#include "widgets/TLSheetHeaderView.h"

#include "platform/gui/Canvas.h"
#include "widgets/HUDColors.h"

void TLSheetHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    canvas.fillRect(QRectF(0, 0, width(), height()), HUDColors::lightGray(0.5f));
    canvas.fillRect(QRectF(0, 0, width(), 1), HUDColors::darkGray(0.3f));
}
