#include "widgets/HUDSliceDrawing.h"

#include "platform/gui/Fonts.h"

#include <QFontMetricsF>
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
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    painter.drawText(rect, int(horizontal ? horizontal : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine,
                     elidedTitle(title, rect.width()));
    painter.restore();
}
