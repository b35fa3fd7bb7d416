/*
 * Paints a category row from the outside in: the icon at the left, the count badge at the right,
 * then the name in the space between. The order matters, because the widths of icon and badge
 * decide how much room the name has before it is elided. With effects on, the glows of icon, badge
 * and name are added to the background's light; without them the parts are drawn plainly. paint()
 * collects the values from the model's roles and hands them to the static drawRow, which needs no
 * model.
 */
#include "mainwindow/TLMainWindowCategoryTableCell.h"

#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowCategoryTableController.h"
#include "platform/gui/BezierPath.h"
#include "platform/gui/Compositing.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Image.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"
#include "widgets/HUDColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

QFont badgeFont() { return Fonts::font(QStringLiteral("Helvetica Bold"), 9); }

Shadow glow(float blurRadius, const QColor &color = Qt::white)
{
    return Shadow::shadowWithAngle(320, 0, blurRadius, color);
}

// Text size as the row lays it out.
QSizeF textSize(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

// With a halo this takes three passes: the glow first, so that the icon lies over it, then the
// icon, then the icon again at 20 percent, added on top to brighten it.
void drawIcon(QPainter &painter, const QImage &icon, const QString &name, const QPointF &at, bool halo)
{
    // From pixels to points: an image 64 pixels wide with a ratio of 2 covers 32 points.
    const QRectF bounds(at, QSizeF(icon.size()) / icon.devicePixelRatio());
    if (halo) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        ShadowPainter::paint(painter, glow(4), bounds, [&](QPainter &p) { p.drawImage(at, icon); },
                             QStringLiteral("categoryIcon:") + name);
        painter.restore();
    }
    painter.drawImage(at, icon);
    if (halo) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setOpacity(0.2);
        painter.drawImage(at, icon);
        painter.restore();
    }
}

} // namespace

QRectF TLMainWindowCategoryTableCell::badgeRect(const QRectF &frame, std::uint32_t numItems)
{
    if (numItems == 0)
        return QRectF();
    const QSizeF text = textSize(badgeFont(), QString::number(numItems));
    // The text counts as at least 8 points wide, so that a single narrow digit still gets a proper
    // badge: text 5 wide gives a badge of 16, text 12 wide one of 20.
    const qreal bw = std::max<qreal>(text.width(), 8) + 8;
    const qreal bh = text.height() + 4;
    // Leaves about 8 points to the row's right edge: in a row from 0 to 200 a badge 16 wide starts
    // at 176. Rounding down puts the corner on whole points.
    return QRectF(std::floor(frame.x() + frame.width() - bw - 8),
                  std::floor(frame.y() + frame.height() / 2 - bh / 2), bw, bh);
}

void TLMainWindowCategoryTableCell::drawRow(QPainter &painter, const QRectF &frame, const Contents &contents,
                                            bool effects)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal x = frame.x(), y = frame.y(), w = frame.width(), h = frame.height();

    // Icon.
    qreal left = 0;
    if (!contents.iconName.isEmpty()) {
        const Image icon = Image::named(contents.iconName);
        if (!icon.isNull()) {
            const QSizeF size = icon.size();
            drawIcon(painter, icon.qImage(), contents.iconName, QPointF(x + 8, y + h / 2 - size.height() / 2),
                     effects && contents.selected);
            // Stays 0 when there is no icon name or the image is null, and the name then starts
            // further left.
            left = size.width() + 8;
        }
    }

    // Badge.
    qreal right = 0;
    const QRectF badge = badgeRect(frame, contents.numItems);
    // A count of 0 gives an empty rectangle: no badge is drawn, and right stays 0 so that the name
    // gets the room.
    if (!badge.isEmpty()) {
        const QPainterPath outline = BezierPath::bezierPathWithRoundRectInRect(badge, 10);
        if (effects) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            const QColor fill = HUDColors::darkGray(contents.selected ? 1.0f : 0.2f);
            ShadowPainter::paint(painter, glow(12, fill), badge, [&](QPainter &p) { p.fillPath(outline, fill); },
                                 QStringLiteral("categoryBadge:%1").arg(badge.width()));
            painter.restore();
        } else {
            painter.fillPath(outline, QColor::fromRgbF(0, 0, 0, 0.5));
        }
        const QString count = QString::number(contents.numItems);
        // This colour and the operation chosen below go together: with effects on, black with
        // plus-darker on the selected row, white with source-over on the others.
        const QColor textColor = effects && contents.selected ? QColor(Qt::black) : QColor(Qt::white);
        const auto drawCount = [&](QPainter &p) {
            p.setFont(badgeFont());
            p.setPen(textColor);
            p.drawText(badge, Qt::AlignCenter, count);
        };
        if (effects) {
            const std::uint32_t operation =
                contents.selected ? CompositingOperationPlusDarker : CompositingOperationSourceOver;
            // The bounds are widened by the glow, which can reach past the badge itself.
            Compositing::paint(painter, operation, ShadowPainter::shadowBounds(badge, glow(3)), [&](QPainter &p) {
                ShadowPainter::paint(p, glow(3, textColor), badge, drawCount,
                                     QStringLiteral("categoryCount:") + count);
            });
        } else {
            drawCount(painter);
        }
        right = badge.width() + 8;
    }

    // Name.
    const QFont font = Fonts::systemFont();
    const QFontMetricsF metrics(font);
    const qreal th = metrics.height();
    // In a row 200 wide with a 16 point icon and a 16 point badge, left and right are both 24: the
    // name starts at 32, is 136 wide and ends at 168, 8 points before the badge at 176.
    const QRectF nameRect(x + 8 + left, y + h / 2 - th / 2, (w - 8) - (left + right + 8), th);
    // In a row too narrow for its icon and badge the width drops to zero or below, and the name is
    // left out.
    if (nameRect.width() > 0) {
        const QString name = metrics.elidedText(contents.name, Qt::ElideRight, nameRect.width());
        const auto drawName = [&](QPainter &p) {
            p.setFont(font);
            p.setPen(Qt::white);
            p.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter, name);
        };
        if (effects) {
            painter.save();
            painter.setCompositionMode(QPainter::CompositionMode_Plus);
            const QColor halo = QColor::fromRgbF(1, 1, 1, contents.selected ? 0.75 : 0.45);
            ShadowPainter::paint(painter, glow(12, halo), nameRect, drawName,
                                 QStringLiteral("categoryName:%1:").arg(nameRect.width()) + name);
            painter.restore();
        } else {
            drawName(painter);
        }
    }
    painter.restore();
}

void TLMainWindowCategoryTableCell::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    Contents contents;
    contents.iconName = index.data(TLMainWindowCategoryTableController::IconNameRole).toString();
    contents.name = index.data(Qt::DisplayRole).toString();
    contents.numItems = index.data(TLMainWindowCategoryTableController::NumItemsRole).toUInt();
    contents.selected = option.state & QStyle::State_Selected;
    // Level 0 alone turns the effects off. The preference is read at each paint, so a change shows
    // with the next repaint.
    drawRow(*painter, option.rect, contents, TLAppPrefs::defaultPrefs().visualEffectsQualityLevel() != 0);
}

QSize TLMainWindowCategoryTableCell::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width is left to the view; the height is the same one the model gives for its size hint
    // role.
    return QSize(0, TLMainWindowCategoryTableController::kRowHeight);
}
