/*
 * Paints a small image button by hand, reading the state it shows from the QAbstractButton it is
 * given. The paint event just opens a painter and passes the button itself to the static routine,
 * so other button classes can share the look. Key presses go to ButtonKeys first and reach
 * QPushButton when that declines them.
 */
#include "widgets/HUDTexturedButton.h"

#include "widgets/ButtonKeys.h"
#include "widgets/HUDSliceDrawing.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

HUDTexturedButton::HUDTexturedButton(QWidget *parent) : QPushButton(parent)
{
    // Tab reaches the button, but a click leaves the keyboard focus where it was, for instance in
    // a field being edited.
    setFocusPolicy(Qt::TabFocus);
    setFlat(true);
}

void HUDTexturedButton::paintBezel(QPainter &painter, const QAbstractButton &button)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const float f = HUDSliceDrawing::opacity(button);
    painter.setOpacity(f);
    // Half a pixel in, the one-pixel outline covers whole pixels at scale 1: a 24-wide button is
    // stroked along 0.5 and 23.5, columns 0 and 23.
    const QRectF bounds = QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath bezel;
    bezel.addRoundedRect(bounds, 4, 4);
    QLinearGradient fill(bounds.topLeft(), bounds.bottomLeft());
    const bool down = button.isDown();
    fill.setColorAt(0, down ? QColor(22, 22, 24) : QColor(74, 74, 78));
    fill.setColorAt(0.5, down ? QColor(30, 30, 32) : QColor(44, 44, 47));
    fill.setColorAt(1, down ? QColor(38, 38, 40) : QColor(30, 30, 32));
    painter.fillPath(bezel, fill);
    painter.setPen(QPen(QColor(0, 0, 0, 200), 1));
    painter.drawPath(bezel);
    // The light catches the upper edge.
    painter.setPen(QPen(QColor(255, 255, 255, down ? 25 : 60), 1));
    painter.drawLine(QPointF(bounds.left() + 4, bounds.top() + 1), QPointF(bounds.right() - 4, bounds.top() + 1));

    const QIcon icon = button.icon();
    if (!icon.isNull()) {
        const QSize size = button.iconSize();
        const QPixmap pixmap = icon.pixmap(size, button.devicePixelRatioF());
        // A pixmap 32 pixels wide at ratio 2 counts as 16 here and lands at x = 4 in a 24-wide
        // button.
        const QSizeF logical = QSizeF(pixmap.size()) / pixmap.devicePixelRatio();
        const QPointF at(std::floor(bounds.center().x() - logical.width() / 2),
                         std::floor(bounds.center().y() - logical.height() / 2) + (down ? 1 : 0));
        painter.drawPixmap(at, pixmap);
    }
    if (button.hasFocus()) {
        painter.setOpacity(1);
        painter.setPen(QPen(QColor(120, 170, 255, 230), 2));
        painter.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), 3.5, 3.5);
    }
    painter.restore();
}

void HUDTexturedButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBezel(painter, *this);
}

void HUDTexturedButton::keyPressEvent(QKeyEvent *event)
{
    if (!ButtonKeys::clickOnReturn(*this, *event))
        QPushButton::keyPressEvent(event);
}
