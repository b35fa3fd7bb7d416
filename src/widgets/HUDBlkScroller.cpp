/*
 * Paints a vertical scroller from images and remembers which part is pressed, so that an arrow can
 * be drawn pressed. Part rectangles and hit tests both come from the widget's style, the shared
 * HUDBlkScrollerStyle. The press, move and release handlers let QScrollBar act first and then
 * update the pressed part and whether the pointer has left it. hitPart() joins the two for
 * paintEvent().
 */
#include "widgets/HUDBlkScroller.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"
#include "widgets/HUDBlkScrollerStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

HUDBlkScroller::HUDBlkScroller(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setUp();
}

HUDBlkScroller::HUDBlkScroller(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    setUp();
}

void HUDBlkScroller::setUp()
{
    // QWidget::setStyle() takes no ownership, so many scrollers can use the one style.
    setStyle(HUDBlkScrollerStyle::shared());
}

void HUDBlkScroller::setArrowsTogether(bool together)
{
    _arrowsTogether = together;
    // A repaint is enough: the style reads arrowsTogether() each time a rectangle is asked for,
    // and none is stored here.
    update();
}

QRect HUDBlkScroller::rectForPart(Part part) const
{
    QStyle::SubControl control;
    switch (part) {
    case KnobPart:
        control = QStyle::SC_ScrollBarSlider;
        break;
    case DecrementLinePart:
        control = QStyle::SC_ScrollBarSubLine;
        break;
    case IncrementLinePart:
        control = QStyle::SC_ScrollBarAddLine;
        break;
    default:
        return QRect();
    }
    // The option is filled afresh on each call, so the rectangle follows the current size, range
    // and slider position.
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
}

HUDBlkScroller::Part HUDBlkScroller::partAt(const QPoint &point) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    switch (style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, point, this)) {
    case QStyle::SC_ScrollBarSlider:
        return KnobPart;
    case QStyle::SC_ScrollBarSubLine:
        return DecrementLinePart;
    case QStyle::SC_ScrollBarAddLine:
        return IncrementLinePart;
    // The page areas beside the knob count as no part, so a click there marks nothing as pressed.
    default:
        return NoPart;
    }
}

HUDBlkScroller::Part HUDBlkScroller::hitPart() const
{
    return _pointerOutsidePressedPart ? NoPart : _pressedPart;
}

QSize HUDBlkScroller::sizeHint() const
{
    QSize size = QScrollBar::sizeHint();
    // Only the width is replaced, and only for a vertical scroller; the length stays the base
    // class's.
    if (orientation() == Qt::Vertical)
        size.setWidth(HUDBlkScrollerStyle::trackWidth());
    return size;
}

void HUDBlkScroller::mousePressEvent(QMouseEvent *event)
{
    // Read the part before the press scrolls (a page click moves the knob under the pointer).
    const Part part = partAt(event->position().toPoint());
    QScrollBar::mousePressEvent(event);
    // A press that was not accepted, or one with another button, leaves the recorded part as it
    // was.
    if (event->isAccepted() && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)) {
        _pressedPart = part;
        _pointerOutsidePressedPart = false;
        update();
    }
}

void HUDBlkScroller::mouseMoveEvent(QMouseEvent *event)
{
    QScrollBar::mouseMoveEvent(event);
    // Only the arrows care whether the pointer has left them. A knob being dragged stays the
    // pressed part wherever the pointer goes.
    if (_pressedPart == DecrementLinePart || _pressedPart == IncrementLinePart) {
        const bool outside = !rectForPart(_pressedPart).contains(event->position().toPoint());
        // Repaints only when the pointer crosses the arrow's edge, not on every move.
        if (outside != _pointerOutsidePressedPart) {
            _pointerOutsidePressedPart = outside;
            update();
        }
    }
}

void HUDBlkScroller::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    // In a release event buttons() holds those still down, so letting go of one while the other is
    // held keeps the part pressed.
    if (!(event->buttons() & (Qt::LeftButton | Qt::MiddleButton))) {
        _pressedPart = NoPart;
        _pointerOutsidePressedPart = false;
        update();
    }
}

void HUDBlkScroller::paintEvent(QPaintEvent *event)
{
    // The style makes the same narrower-than-high test; the two must agree, or the images would be
    // drawn over another layout's rectangles.
    if (!(width() < height())) {
        QScrollBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Canvas canvas(painter, *this, true);
    const Part pressed = hitPart();
    auto named = [](const char *name) { return Image::named(QString::fromLatin1(name)); };

    // Track.
    named("blkScrollerVertBk.png").drawTiledInRect(canvas, rect(), CompositingOperationCopy, 1.0f);

    // Arrows.
    const QRect r4 = rectForPart(DecrementLinePart), r5 = rectForPart(IncrementLinePart);
    const bool upPressed = pressed == DecrementLinePart, downPressed = pressed == IncrementLinePart;
    // The up arrow's position tells which layout to draw. In a scroller 100 high, arrows together
    // put it at 100 - 32 = 68, arrows apart at 0. At 33 high or less, arrows together also give 0
    // or 1, so the images for separate arrows are used.
    if (r4.y() > 1) {
        named("blkScrollerVertTop.png")
            .drawAtPoint(canvas, QPointF(0, 0), CompositingOperationCopy, 1.0f, true);
        Image up = named(upPressed ? "blkScrollerVertUpSel.png" : "blkScrollerVertUp.png");
        // Lined up by its bottom edge: an image taller than the arrow's rectangle reaches upwards
        // and leaves the down arrow below it uncovered.
        up.drawAtPoint(canvas, QPointF(r4.x(), r4.y() + r4.height() - up.size().height()),
                       CompositingOperationCopy, 1.0f, true);
        named(downPressed ? "blkScrollerVertDownSel.png" : "blkScrollerVertDown.png")
            .drawAtPoint(canvas, QPointF(r5.x(), r5.y()), CompositingOperationCopy, 1.0f, true);
    } else {
        named(upPressed ? "blkScrollerVertUp2Sel.png" : "blkScrollerVertUp2.png")
            .drawAtPoint(canvas, QPointF(r4.x(), r4.y()), CompositingOperationCopy, 1.0f, true);
        Image down = named(downPressed ? "blkScrollerVertDown2Sel.png" : "blkScrollerVertDown2.png");
        // The bottom edge is what lines up here too, so the image ends where the scroller does.
        down.drawAtPoint(canvas, QPointF(r5.x(), r5.y() + r5.height() - down.size().height()),
                         CompositingOperationCopy, 1.0f, true);
    }

    // Knob.
    const QRect r2 = rectForPart(KnobPart);
    // The knob is drawn one pixel inside its rectangle. With y 20 and height 50, it runs from 21
    // for 48; with end pieces 6 high, the middle fills 27 to 63 and the bottom piece starts at 63.
    const qreal kx = r2.x() + 1, ky = r2.y() + 1, kh = r2.height() - 2;
    Image top = named("blkScrollerVertKnobTop.png");
    Image middle = named("blkScrollerVertKnobMid.png");
    Image bottom = named("blkScrollerVertKnobBtm.png");
    const qreal th = top.size().height(), bh = bottom.size().height();
    top.drawAtPoint(canvas, QPointF(kx, ky), CompositingOperationSourceOver, 1.0f, true);
    middle.drawTiledInRect(canvas, QRectF(kx, ky + th, middle.size().width(), kh - th - bh),
                           CompositingOperationSourceOver, 1.0f);
    bottom.drawAtPoint(canvas, QPointF(kx, ky + kh - bh), CompositingOperationSourceOver, 1.0f, true);
}
