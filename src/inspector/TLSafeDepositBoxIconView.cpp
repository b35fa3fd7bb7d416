/*
 * Draws the box as one selectable icon with its title on a shaded metal panel, and turns mouse
 * input into a selection, a rubber band or a drag out of the view. Layout and hit testing use
 * coordinates whose y grows upwards, so mouse events are converted on entry. Painting stores the
 * item's layout in `_layout`, and the mouse code tests against that stored copy, that is, against
 * what was last painted. A press on the item arms a drag, a move past the threshold starts it, and
 * the drop hands folder and title to the delegate.
 */
#include "inspector/TLSafeDepositBoxIconView.h"

#include "app/TLPreloadedObjects.h"
#include "platform/core/L10n.h"
#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/DirectSaveDrag.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"

#include <QDrag>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <cmath>

namespace {

// The names and the enum below must keep the same order: the constructor loads images by index
// into this array, and drawSlices() picks them by enum value.
const char *const kSliceNames[8] = {"TopLeft", "Top", "TopRight", "Left", "Right", "BottomLeft", "Bottom", "BottomRight"};
enum Slice { TopLeft, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

// Whole coordinates keep images from being smeared across pixels. Sizes are rounded down as well,
// so 20.7 becomes 20.
QRectF floored(const QRectF &r) { return QRectF(std::floor(r.x()), std::floor(r.y()), std::floor(r.width()), std::floor(r.height())); }

// Corners of `corner` points at the rectangle's corners, edges tiled between them (an
// unflipped rectangle: its origin is the bottom-left corner).
void drawSlices(const Canvas &canvas, const Image (&images)[8], const QRectF &r, qreal corner, float fraction)
{
    const std::uint32_t over = CompositingOperationSourceOver;
    const qreal x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom(); // y1 is the top edge here
    images[BottomLeft].drawAtPoint(canvas, QPointF(x0, y0), over, fraction);
    images[BottomRight].drawAtPoint(canvas, QPointF(x1 - corner, y0), over, fraction);
    images[TopLeft].drawAtPoint(canvas, QPointF(x0, y1 - corner), over, fraction);
    images[TopRight].drawAtPoint(canvas, QPointF(x1 - corner, y1 - corner), over, fraction);
    // What is left between the corners: 300 points wide with corners of 80 leaves 140 to tile. At
    // 160 or less nothing is left, and the edge is skipped.
    const qreal innerW = r.width() - 2 * corner, innerH = r.height() - 2 * corner;
    if (innerW > 0) {
        images[Bottom].drawTiledInRect(canvas, QRectF(x0 + corner, y0, innerW, corner), over, fraction);
        images[Top].drawTiledInRect(canvas, QRectF(x0 + corner, y1 - corner, innerW, corner), over, fraction);
    }
    if (innerH > 0) {
        images[Left].drawTiledInRect(canvas, QRectF(x0, y0 + corner, corner, innerH), over, fraction);
        images[Right].drawTiledInRect(canvas, QRectF(x1 - corner, y0 + corner, corner, innerH), over, fraction);
    }
}

} // namespace

TLSafeDepositBoxIconView::TLSafeDepositBoxIconView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(false);
    TLPreloadedObjects &images = TLPreloadedObjects::getInstance();
    _metal = images.copyImageByFilename(QStringLiteral("metal.png"));
    _icon = images.copyImageByFilename(QStringLiteral("safeDepositBoxIcon.png"));
    _iconLight = images.copyImageByFilename(QStringLiteral("safeDepositBoxIconLight.png"));
    for (int i = 0; i < 8; ++i) {
        // Index 0 loads "sdbvShadowTopLeft.png" here and "sdbvItemSelTopLeft.png" below.
        _shadow[i] = images.copyImageByFilename(QStringLiteral("sdbvShadow%1.png").arg(QLatin1String(kSliceNames[i])));
        _itemSel[i] = images.copyImageByFilename(QStringLiteral("sdbvItemSel%1.png").arg(QLatin1String(kSliceNames[i])));
    }
}

void TLSafeDepositBoxIconView::setHasContents(bool hasContents)
{
    // Refreshes call this often with an unchanged value, and the early return saves the repaint.
    // The selection is not touched when the value changes.
    if (hasContents == _hasContents)
        return;
    _hasContents = hasContents;
    update();
}

void TLSafeDepositBoxIconView::setItemTitle(const QString &title)
{
    // A new title can change the font and the width of the item; the repaint recomputes `_layout`,
    // so hit areas follow then.
    _itemTitleString = title;
    update();
}

QString TLSafeDepositBoxIconView::displayedTitle() const
{
    return _itemTitleString.isEmpty() ? L10n::localized(QStringLiteral("Untitled")) : _itemTitleString;
}

QFont TLSafeDepositBoxIconView::titleFontForString(const QString &title, qreal width)
{
    // Takes the largest of 14 and 12 points that fits. The 10-point fallback is returned without
    // measuring, so its text may still be too wide, and drawTitle() shortens it.
    for (const qreal size : {14.0, 12.0}) {
        const QFont font = Fonts::systemFont(size);
        if (QFontMetricsF(font).horizontalAdvance(title) <= width)
            return font;
    }
    return Fonts::systemFont(10);
}

TLSafeDepositBoxIconView::ItemLayout TLSafeDepositBoxIconView::boundsOfItemWithStartingPoint(const QPointF &point,
                                                                                           bool centered) const
{
    // Everything is laid out around an icon at the origin and moved into place at the end. With a
    // 128-point icon and a title of 100 by 17, `around` runs from -10 to 138, the title lies at
    // (14, -47) and its selection at (6, -49), sized 116 by 21.
    const QSizeF iconSize = _icon.isNull() ? QSizeF(128, 128) : _icon.size();
    const QRectF icon(QPointF(0, 0), iconSize);
    const QRectF around = icon.adjusted(-10, -10, 10, 10);
    const QString title = displayedTitle();
    const QFont font = titleFontForString(title, kTitleMaxWidth);
    const QFontMetricsF metrics(font);
    const qreal tw = std::min(kTitleMaxWidth, std::ceil(metrics.horizontalAdvance(title)));
    const qreal th = std::ceil(metrics.height());
    // y grows upwards: the title's top lies 20 points below the icon area's bottom edge.
    const QRectF titleRect(around.center().x() - tw / 2, around.top() - 20 - th, tw, th);
    const QRectF selection = titleRect.adjusted(-8, -2, 8, 2);
    // Encloses the icon area and the title's selection. With the numbers above it is (-18, -49),
    // 164 by 189, and its centre is (64, 45.5).
    const QRectF drag(around.left() - 8, selection.top(), around.width() + 16, around.bottom() + 2 - selection.top());
    // `point` is either the centre of the whole item or its bottom-left corner. Centred on (200,
    // 200), the example shifts by (136, 154.5), and flooring puts the icon at (136, 154).
    const QPointF shift = centered ? point - drag.center() : point - drag.topLeft();
    return {floored(drag.translated(shift)), floored(icon.translated(shift)), floored(titleRect.translated(shift)),
            floored(selection.translated(shift))};
}

// Leaves one point on each side for the border. The inset is symmetric, so the rectangle is the
// same with y up or down.
QRectF TLSafeDepositBoxIconView::innerRect() const { return QRectF(rect()).adjusted(1, 1, -1, -1); }

QPointF TLSafeDepositBoxIconView::toView(const QPointF &qtPoint) const
{
    // Mirroring y is its own inverse, which is why initiateItemDrag() uses the same conversion to
    // get back to Qt's coordinates.
    return ViewCoordinates::unflipped(height()).point(qtPoint);
}

void TLSafeDepositBoxIconView::drawPanel(const Canvas &canvas, const QRectF &inner) const
{
    _metal.drawAtPoint(canvas, inner.topLeft(), CompositingOperationSourceOver, 0.8f);
    drawSlices(canvas, _shadow, inner, 80, 1.0f);
    // The shadow images cover only an 80-point frame, so the middle is darkened separately. The
    // last fill then lies over frame and middle alike, leaving about 18% of the metal visible in
    // the middle (0.28 × 0.65).
    canvas.fillRect(inner.adjusted(80, 80, -80, -80), QColor::fromRgbF(0, 0, 0, 0.72));
    canvas.fillRect(inner, QColor::fromRgbF(0, 0, 0, 0.35));
}

void TLSafeDepositBoxIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Canvas canvas(painter, ViewCoordinates::unflipped(height()));
    painter.setPen(QPen(QColor::fromRgbF(0.55, 0.55, 0.55, 0.5), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-point inset centres the one-point pen on the outermost pixels. The border is drawn
    // before the clip is set, which would otherwise cut it off.
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF inner = innerRect();
    painter.setClipRect(canvas.coordinates().rect(inner));
    drawPanel(canvas, inner);
    // Kept for the mouse handlers. It must use the same point and centring as the drawing call
    // below, or clicks would miss the visible item.
    _layout = boundsOfItemWithStartingPoint(inner.center(), true);
    drawItemAtPoint(painter, canvas, inner.center(), false, true);
    if (isDrawingRubberBand()) {
        const QRectF band = rubberBandRect().intersected(inner);
        const QColor color(4, 122, 218, int(0.8 * 255));
        // The additive mode brightens the panel under the band; save and restore keep that mode,
        // the pen and the brush from leaking out.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setPen(QPen(color, 1));
        painter.setBrush(color);
        painter.drawRect(canvas.coordinates().rect(band).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
    }
}

void TLSafeDepositBoxIconView::drawItemSelRectInRect(const Canvas &canvas, const QRectF &rect) const
{
    drawSlices(canvas, _itemSel, rect, 8, 1.0f);
    canvas.fillRect(rect.adjusted(8, 8, -8, -8), QColor::fromRgbF(0, 0, 0, 0.3));
}

void TLSafeDepositBoxIconView::drawTitle(QPainter &painter, const Canvas &canvas, const ItemLayout &layout,
                                         float opacity) const
{
    const QString title = displayedTitle();
    // Font and maximum width are the ones boundsOfItemWithStartingPoint() measured with, so the
    // shortened text fits the laid-out rectangle.
    const QFont font = titleFontForString(title, kTitleMaxWidth);
    const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, kTitleMaxWidth);
    // The text goes straight to the painter and needs Qt's coordinates, while the selection shape
    // below goes through the canvas and stays in the view's.
    const QRectF textRect = canvas.coordinates().rect(layout.title);
    QColor color = Qt::white;
    color.setAlphaF(opacity);
    // Takes the painter as a parameter because the shadow code calls it with a painter of its own
    // choosing.
    const auto drawText = [&](QPainter &p) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    };
    // A selected title gets a rounded background instead of a shadow, and the early return keeps
    // the two from being combined.
    if (_itemSelected) {
        canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(layout.titleSelection, 8), QColor(56, 117, 215));
        drawText(painter);
        return;
    }
    QColor shadowColor = color;
    // The shadow fades with the item: 0.4 for a box with contents, 0.2 for an empty one.
    shadowColor.setAlphaF(0.4 * opacity);
    const Shadow shadow = Shadow::shadowWithAngle(320, 0, 8, shadowColor);
    ShadowPainter::paint(painter, shadow, textRect, drawText);
}

void TLSafeDepositBoxIconView::drawItemAtPoint(QPainter &painter, const Canvas &canvas, const QPointF &point,
                                               bool isDragging, bool center) const
{
    const ItemLayout layout = boundsOfItemWithStartingPoint(point, center);
    const float opacity = _hasContents ? 1.0f : 0.5f;
    // The glow is drawn first so that it lies behind the icon, and it is left out of the drag
    // image, which has no panel to brighten.
    if (!isDragging && !_iconLight.isNull()) {
        const QSizeF glow = _iconLight.size();
        const QPointF at(std::floor(layout.icon.center().x() - glow.width() / 2),
                         std::floor(layout.icon.center().y() - glow.height() / 2));
        _iconLight.drawAtPoint(canvas, at, CompositingOperationPlusLighter, 0.3f);
    }
    // The same margin of 10 as the icon area in the layout, so the frame stays within the drag
    // rectangle.
    if (_itemSelected)
        drawItemSelRectInRect(canvas, layout.icon.adjusted(-10, -10, 10, 10));
    _icon.drawAtPoint(canvas, layout.icon.topLeft(), CompositingOperationSourceOver, opacity);
    drawTitle(painter, canvas, layout, opacity);
}

QImage TLSafeDepositBoxIconView::dragImageForItem() const
{
    // Uncentred at (0, 0), the drag rectangle starts at the image's origin and fills it exactly.
    const ItemLayout layout = boundsOfItemWithStartingPoint(QPointF(0, 0), false);
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 2 an item of 164 by 189 points gets 328 by 378 pixels. The ratio is set before
    // the painter opens, so drawing still works in points.
    QImage image((layout.drag.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const Canvas canvas(painter, ViewCoordinates::unflipped(layout.drag.height()));
    drawItemAtPoint(painter, canvas, QPointF(0, 0), true, false);
    return image;
}

QRectF TLSafeDepositBoxIconView::rubberBandRect() const
{
    // The band may be drawn in any direction: from (100, 80) to (40, 120) becomes left 40, top 80,
    // 60 by 40.
    return QRectF(QPointF(_selectionRectX0, _selectionRectY0), QPointF(_selectionRectX1, _selectionRectY1)).normalized();
}

void TLSafeDepositBoxIconView::updateIconSelectionForSelectionRect()
{
    const QRectF band = rubberBandRect();
    // A band of no height or width still touches what it lies on.
    const auto touches = [&band](const QRectF &r) {
        // Written out because QRectF::intersects() reports false for an empty rectangle. The
        // comparisons include the edges, so a mere touch selects.
        return band.left() <= r.right() && r.left() <= band.right() && band.top() <= r.bottom() && r.top() <= band.bottom();
    };
    const bool selected = touches(_layout.icon) || touches(_layout.title);
    if (selected != _itemSelected) {
        _itemSelected = selected;
        update();
    }
}

void TLSafeDepositBoxIconView::mouseDownAt(const QPointF &point)
{
    _mouseDownPoint = point;
    _selectionMayDrag = false;
    // An empty box takes no part in selection or dragging; only the press position is recorded.
    if (!_hasContents)
        return;
    // Once selected, the title is hit anywhere in its larger highlighted background, not just on
    // the text.
    const QRectF title = _itemSelected ? _layout.titleSelection : _layout.title;
    if (_layout.icon.contains(point) || title.contains(point)) {
        _itemSelected = true;
        _selectionMayDrag = true;
    } else {
        _itemSelected = false;
        // A press beside the item deselects it and starts a band of zero size at that point.
        // Coordinates lose their fraction: 57.8 becomes 57.
        _modeFlags |= kRubberBandFlag;
        _selectionRectX0 = _selectionRectX1 = qint32(point.x());
        _selectionRectY0 = _selectionRectY1 = qint32(point.y());
    }
    update();
}

bool TLSafeDepositBoxIconView::mouseDraggedTo(const QPointF &point)
{
    if (!_hasContents)
        return false;
    if (_selectionMayDrag) {
        const QPointF moved = point - _mouseDownPoint;
        // The axes are tested separately, and a move of exactly the threshold does not count yet.
        if (std::abs(moved.x()) > kDragThreshold || std::abs(moved.y()) > kDragThreshold) {
            // Disarming before returning true makes one press start at most one drag; further
            // moves fall through and return false.
            _selectionMayDrag = false;
            return true;
        }
        return false;
    }
    if (isDrawingRubberBand()) {
        _selectionRectX1 = qint32(point.x());
        _selectionRectY1 = qint32(point.y());
        updateIconSelectionForSelectionRect();
        // Needed even when the selection did not change, because the band itself moved.
        update();
    }
    return false;
}

void TLSafeDepositBoxIconView::mouseUpAt(const QPointF &)
{
    // There is no test for contents here, so a band is ended even if the box became empty during
    // the drag. The selection stays as the band left it.
    _selectionMayDrag = false;
    if (isDrawingRubberBand()) {
        _modeFlags &= ~kRubberBandFlag;
        update();
    }
}

void TLSafeDepositBoxIconView::initiateItemDrag(const QPointF &)
{
    if (!DirectSaveDrag::isAvailable())
        return; // no promised files here: the Extract button does the same work
    const QImage image = dragImageForItem();
    // The image starts where the item lies under the mouse.
    const ViewCoordinates coordinates = ViewCoordinates::unflipped(height());
    const QPointF itemTopLeft = coordinates.rect(_layout.drag).topLeft();
    // The press position is used, not the current one, which is already past the threshold. A
    // press at (110, 90) on an item whose top-left is (60, 40) gives the hot spot (50, 50), so the
    // image does not jump.
    const QPointF pressInQt = coordinates.point(_mouseDownPoint);
    auto *drag = new QDrag(this);
    drag->setPixmap(QPixmap::fromImage(image));
    drag->setHotSpot((pressInQt - itemTopLeft).toPoint());
    // Captured once, so the name offered to the drop target and the one given to the delegate
    // agree even if the title is edited during the drag.
    const QString title = displayedTitle();
    QPointer<TLSafeDepositBoxIconView> self(this);
    DirectSaveDrag::exec(drag, title, [self, title](const DirectSaveDrag::Destination &destination) {
        // The view may be gone or without a delegate by the time of the drop, and the drop is then
        // refused. The delegate's call returns nothing, so true means that the request was passed
        // on, not that the extraction succeeded.
        if (!self || !self->_delegate)
            return false;
        self->_delegate->safeDepositBoxIconViewExtractTo(QUrl::fromLocalFile(destination.folder), title);
        return true;
    });
}

void TLSafeDepositBoxIconView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        mouseDownAt(toView(event->position()));
}

void TLSafeDepositBoxIconView::mouseMoveEvent(QMouseEvent *event)
{
    // Move events carry no single button, so the held buttons are tested. The drag starts only on
    // the move for which mouseDraggedTo() returns true.
    if ((event->buttons() & Qt::LeftButton) && mouseDraggedTo(toView(event->position())))
        initiateItemDrag(toView(event->position()));
}

void TLSafeDepositBoxIconView::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button while the left one is held does not end the band or disarm the
    // drag.
    if (event->button() == Qt::LeftButton)
        mouseUpAt(toView(event->position()));
}
