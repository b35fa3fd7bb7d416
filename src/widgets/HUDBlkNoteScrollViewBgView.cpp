/*
 * Paints the note plate at a width that depends on the scroller. Gradient and stamp are both
 * placed from one padWidth() result, so they move together. The setters write fields that the
 * inherited fillPlate() reads.
 */
#include "widgets/HUDBlkNoteScrollViewBgView.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

void HUDBlkNoteScrollViewBgView::setGradient(const std::optional<TwoColorGradient> &gradient)
{
    _gradient = gradient;
    update();
}

void HUDBlkNoteScrollViewBgView::setCompositingOperation(std::uint32_t operation)
{
    if (operation == _compositingOp)
        return;
    _compositingOp = operation;
    update();
}

qreal HUDBlkNoteScrollViewBgView::padWidth() const
{
    auto *self = const_cast<HUDBlkNoteScrollViewBgView *>(this);
    // Without a delegate the full width is used. A plate 300 wide with the scroller shown gives
    // 280, and a stamp 60 wide then starts at 280 - 60 - 20 = 200.
    if (_delegate && _delegate->noteScrollViewBgViewIsScrollbarDisplayed(self))
        return width() - 20;
    return width();
}

void HUDBlkNoteScrollViewBgView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    const Image stamp = Image::named(QStringLiteral("confidentialNoteStamp.png"));
    const qreal w = padWidth();
    fillPlate(canvas, QRectF(0, 0, w, height()));
    const QSizeF s = stamp.size();
    stamp.drawAtPoint(canvas, QPointF(w - s.width() - 20, 20), CompositingOperationSourceOver, 0.2f);
}
