/*
 * Paints a translucent rounded plate with an arrow image at its right end and reports a press on
 * that arrow to the delegate, without waiting for the release. Each paint stores the arrow's rect
 * and the press handler tests against it, so a press before the first paint hits nothing. Both
 * work in bottom-left coordinates.
 */
#include "widgets/HUDBlkTextFieldCBBgView.h"

#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

#include <QMouseEvent>

#include <cmath>

namespace {

const QString kArrowImage = QStringLiteral("hudCBArrowBtn.png");

} // namespace

HUDBlkTextFieldCBBgView::HUDBlkTextFieldCBBgView(const QRect &frame, QWidget *parent)
    : HUDBackgroundView(frame, parent)
{
}

std::uint32_t HUDBlkTextFieldCBBgView::arrowBtnWidth()
{
    // The fraction is dropped: an image 17.6 wide gives 17.
    const Image arrow = Image::named(kArrowImage);
    return arrow.isNull() ? 0 : std::uint32_t(std::max(0.0, std::trunc(arrow.size().width())));
}

void HUDBlkTextFieldCBBgView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    const QRectF bounds(0, 0, width(), height());
    canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(bounds, 5),
                    QColor::fromRgbF(0, 0, 0, 0.35f), CompositingOperationSourceOver);
    const Image arrow = Image::named(kArrowImage);
    const qreal arrowWidth = arrow.size().width();
    _arrowBtnRect = QRectF(bounds.right() - arrowWidth, bounds.top(), arrowWidth, bounds.height());
    arrow.drawAtPoint(canvas, _arrowBtnRect.topLeft(), CompositingOperationSourceOver);
}

void HUDBlkTextFieldCBBgView::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // never passed on, so a press on the plate never drags the window
    // Qt gives the position from the top left; y is turned over to match the stored rect.
    const QPointF at = ViewCoordinates::unflipped(height()).point(event->position());
    const QRectF &r = _arrowBtnRect;
    // The right edge is outside: with left 180 and width 20, x = 199.9 hits and x = 200 does not.
    const bool inArrow =
        at.x() >= r.left() && at.x() < r.right() && at.y() >= r.top() && at.y() < r.bottom();
    if (inArrow && _delegate)
        _delegate->hudBlkTextFieldCBBgViewArrowButtonClicked(this);
}

void HUDBlkTextFieldCBBgView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
