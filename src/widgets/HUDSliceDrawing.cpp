/*
 * Gives the sliced controls a common way to draw their images, titles and focus ring. Nothing is
 * kept between calls: images are passed in or looked up by name. titleFont() serves both measuring
 * and drawing, so the ellipsis is worked out for the font the title is drawn in. The title and
 * ring functions restore the painter's state before they return.
 */
#include "widgets/HUDSliceDrawing.h"

#include "platform/gui/Fonts.h"
#include "widgets/HUDColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <QWidget>

float HUDSliceDrawing::opacity(const QWidget &control)
{
    return control.isEnabled() ? 1.0f : kDisabledOpacity;
}

void HUDSliceDrawing::drawThreeSlice(const Canvas &canvas, const QRectF &bounds, Image left,
                                     Image middle, Image right, float fraction)
{
    const qreal x = bounds.x(), y = bounds.y(), w = bounds.width();
    const qreal lw = left.size().width(), rw = right.size().width();
    left.drawAtPoint(canvas, QPointF(x, y), CompositingOperationSourceOver, fraction, true);
    right.drawAtPoint(canvas, QPointF(x + w - rw, y), CompositingOperationSourceOver, fraction, true);
    // With bounds 100 wide and caps of 8, the middle starts 8 in and is 84 wide. At a width of 10
    // it would be -6, and the right cap starts at 2, over the left one.
    middle.drawTiledInRect(canvas, QRectF(x + lw, y, w - lw - rw, middle.size().height()),
                           CompositingOperationSourceOver, fraction, true);
}

void HUDSliceDrawing::drawThreeSlice(const Canvas &canvas, const QRectF &bounds,
                                     const QString &left, const QString &middle,
                                     const QString &right, float fraction)
{
    drawThreeSlice(canvas, bounds, Image::named(left), Image::named(middle), Image::named(right),
                   fraction);
}

QFont HUDSliceDrawing::titleFont()
{
    return Fonts::smallSystemFont();
}

QString HUDSliceDrawing::elidedTitle(const QString &title, qreal width)
{
    return QFontMetricsF(titleFont()).elidedText(title, Qt::ElideRight, std::max<qreal>(0, width));
}

void HUDSliceDrawing::drawTitle(QPainter &painter, const QString &title, const QRectF &rect,
                                Qt::Alignment alignment, float fraction)
{
    if (title.isEmpty() || rect.width() <= 0)
        return;
    painter.save();
    painter.setFont(titleFont());
    painter.setPen(QColor::fromRgbF(1, 1, 1, fraction));
    // Only the horizontal part counts; a purely vertical alignment such as AlignVCenter falls back
    // to left.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(rect, int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
                     elidedTitle(title, rect.width()));
    painter.restore();
}

void HUDSliceDrawing::drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    // The insets below need room: a side of 3 less 1.5 at each end would leave nothing.
    if (rect.width() < 4 || rect.height() < 4)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // A soft halo, then a crisp line on top of it.
    const qreal r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    // Inset by half the pen's width, the halo covers 0 to 3 inside the edge and never spills
    // outside `rect`. The corner radius shrinks by the same inset, which keeps the curves
    // parallel.
    painter.setPen(QPen(HUDColors::focusRing(0.45f), 3.0));
    painter.drawRoundedRect(rect.adjusted(1.5, 1.5, -1.5, -1.5), std::max<qreal>(0, r - 1.5),
                            std::max<qreal>(0, r - 1.5));
    // A 1.5 pen inset by 1.25 covers 0.5 to 2, so the halo shows on both sides of the line.
    painter.setPen(QPen(HUDColors::focusRing(), 1.5));
    painter.drawRoundedRect(rect.adjusted(1.25, 1.25, -1.25, -1.25), std::max<qreal>(0, r - 1.25),
                            std::max<qreal>(0, r - 1.25));
    painter.restore();
}

qreal HUDSliceDrawing::sliceHeight(const QString &middle, qreal fallback)
{
    const qreal h = Image::named(middle).size().height();
    return h > 0 ? h : fallback;
}
