/*
 * Tiles the image across the full width in a strip as high as the image itself, and paints nothing
 * when the image is null.
 */
#include "widgets/HUDBlkHorizLineView.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

void HUDBlkHorizLineView::paintEvent(QPaintEvent *)
{
    Image line = Image::named(QStringLiteral("hudHL.png"));
    if (line.isNull())
        return;
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    line.drawTiledInRect(canvas, QRectF(0, 0, width(), line.size().height()),
                         CompositingOperationSourceOver, 1.0f, false);
}
