/*
 * Paints a separator line one unit thick on a frameless widget.
 */
#include "widgets/TLSheetBoxView.h"

#include "platform/gui/Canvas.h"
#include "widgets/HUDColors.h"

#include <cmath>

TLSheetBoxView::TLSheetBoxView(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void TLSheetBoxView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    // Rounded down to a whole row: height 5 gives 2, height 4 gives 1.
    const float y = std::floor(float(height()) * 0.5f - 0.5f);
    canvas.fillRect(QRectF(0, y, width(), 1), HUDColors::darkGray(0.3f));
}
