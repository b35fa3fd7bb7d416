/*
 * Paints one image in the middle of the widget, in two passes, and sets a horizontal resize
 * cursor; when the image is null nothing is painted.
 */
#include "mainwindow/TLGripView.h"

#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

#include <QPainter>

#include <cmath>

TLGripView::TLGripView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GripView"));
    setCursor(Qt::SizeHorCursor);
}

void TLGripView::paintEvent(QPaintEvent *)
{
    Image grip = Image::named(QStringLiteral("grip.png"));
    if (grip.isNull())
        return;
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    const QSizeF size = grip.size();
    // Rounded down to whole points: a widget 15 wide and an image 8 wide give 3, not 3.5.
    const QPointF at(std::floor(width() / 2.0 - size.width() / 2.0),
                     std::floor(height() / 2.0 - size.height() / 2.0));
    grip.drawAtPoint(canvas, at, CompositingOperationSourceOver);
    grip.drawAtPoint(canvas, at, CompositingOperationPlusDarker, 0.45f);
}
