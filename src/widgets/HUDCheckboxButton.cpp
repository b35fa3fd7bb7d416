/*
 * Draws a check box from a box image and a title, and works out the size they need. sizeHint() and
 * paintEvent() rely on the same offsets and title font, so change them together. The state,
 * opacity and focus are read afresh at each paint.
 */
#include "widgets/HUDCheckboxButton.h"

#include "widgets/HUDSliceDrawing.h"

#include <QFontMetricsF>
#include <QPainter>

HUDCheckboxButton::HUDCheckboxButton(QWidget *parent) : QCheckBox(parent) {}

HUDCheckboxButton::HUDCheckboxButton(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void HUDCheckboxButton::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    // The alignment only moves the title inside its rect and sizeHint() does not use it, so a
    // repaint is enough.
    update();
}

QString HUDCheckboxButton::boxImageName() const
{
    if (checkState() == Qt::Checked)
        return isDown() ? QStringLiteral("HUD-Checkbox_On-P.tiff") : QStringLiteral("HUD-Checkbox_On-N.tiff");
    return isDown() ? QStringLiteral("HUD-Checkbox_Off-P.tiff") : QStringLiteral("HUD-Checkbox_Off-N.tiff");
}

QSize HUDCheckboxButton::sizeHint() const
{
    const QSizeF box = Image::named(QStringLiteral("HUD-Checkbox_Off-N.tiff")).size();
    const QFontMetricsF fm(HUDSliceDrawing::titleFont());
    // 24 is the 20 before the title plus 4 spare: a title 60.2 wide gives 24 + 61 = 85, of which
    // paintEvent() leaves it 61, so it is not cut.
    return QSize(24 + int(std::ceil(fm.horizontalAdvance(text()))),
                 std::max(int(std::ceil(box.height())) + 2, int(std::ceil(fm.height())) + 2));
}

bool HUDCheckboxButton::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void HUDCheckboxButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Canvas canvas(painter, *this, true);
    const float f = HUDSliceDrawing::opacity(*this);
    const QRectF b = rect();
    Image box = Image::named(boxImageName());
    box.drawAtPoint(canvas, QPointF(b.x(), b.y() + 2), CompositingOperationSourceOver, f, true);
    HUDSliceDrawing::drawTitle(painter, text(),
                               QRectF(b.x() + 20, b.y() + 2, b.width() - 24, b.height()),
                               _alignment, f);
    if (hasFocus()) // around the box
        HUDSliceDrawing::drawFocusRing(painter, QRectF(QPointF(b.x(), b.y() + 2), box.size()), 3);
}
