/*
 * Paints a flat push button from an image looked up by name. The lookup is repeated for the size
 * hint and for each paint, so setting a new name only has to ask for a new layout and a repaint.
 * Key presses go to a shared helper first and reach QPushButton only when it declines them.
 */
#include "inspector/TLInspectorImageButton.h"

#include "platform/gui/Image.h"
#include "widgets/ButtonKeys.h"
#include "widgets/HUDSliceDrawing.h"

#include <QKeyEvent>
#include <QPainter>

TLInspectorImageButton::TLInspectorImageButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFlat(true);
}

void TLInspectorImageButton::setImageName(const QString &name)
{
    _imageName = name;
    updateGeometry();
    update();
}

QSize TLInspectorImageButton::sizeHint() const
{
    const QSizeF s = Image::named(_imageName).size();
    // An image with an empty size still gets a 22 by 22 place in the layout.
    return s.isEmpty() ? QSize(22, 22) : s.toSize();
}

void TLInspectorImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Image image = Image::named(_imageName);
    painter.setOpacity(HUDSliceDrawing::opacity(*this));
    if (!image.isNull()) {
        const QSizeF s = image.size();
        // Centres the image unscaled: 22 wide in a button 30 wide starts at x = 4.
        const QRectF target(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
        painter.drawImage(target, image.qImage());
        if (isDown()) {
            // SourceAtop keeps the alpha already there, so the darkening adds nothing where the
            // surface is transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            painter.fillRect(target, QColor(0, 0, 0, 90));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
    }
    if (hasFocus()) {
        // Undoes the image's opacity for the ring. The inset of 1 keeps the 2 wide pen inside the
        // widget.
        painter.setOpacity(1.0);
        painter.setPen(QPen(QColor(111, 156, 240), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
    }
}

void TLInspectorImageButton::keyPressEvent(QKeyEvent *event)
{
    if (!ButtonKeys::clickOnReturn(*this, *event))
        QPushButton::keyPressEvent(event);
}
