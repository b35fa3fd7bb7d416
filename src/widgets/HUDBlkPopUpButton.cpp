/*
 * Draws a combo box from three slice images and leaves the list, the selection and the mouse to
 * QComboBox. The middle image sets the height in both size hints and the extent of the focus ring,
 * so layout and drawing follow the same artwork. paintEvent() lays the slices first, then the
 * current item's icon, then the title in the room that the icon and the right slice leave.
 */
#include "widgets/HUDBlkPopUpButton.h"

#include "widgets/ButtonKeys.h"
#include "widgets/HUDSliceDrawing.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
const QString kLeft = QStringLiteral("blkPopUpButtonLeft.png");
const QString kMiddle = QStringLiteral("blkPopUpButtonMid.png");
const QString kRight = QStringLiteral("blkPopUpButtonRight.png");
} // namespace

HUDBlkPopUpButton::HUDBlkPopUpButton(QWidget *parent) : QComboBox(parent) {}

QSize HUDBlkPopUpButton::sizeHint() const
{
    QSize size = QComboBox::sizeHint();
    const qreal h = Image::named(kMiddle).size().height();
    if (h > 0)
        size.setHeight(int(std::ceil(h)));
    return size;
}

QSize HUDBlkPopUpButton::minimumSizeHint() const
{
    // The minimum takes the full preferred height, so a layout that respects it can narrow the
    // button but not squeeze the slices.
    QSize size = QComboBox::minimumSizeHint();
    size.setHeight(sizeHint().height());
    return size;
}

void HUDBlkPopUpButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Canvas canvas(painter, *this, true);
    const float f = HUDSliceDrawing::opacity(*this);
    const QRectF b = rect();
    const Image right = Image::named(kRight);
    HUDSliceDrawing::drawThreeSlice(canvas, b, Image::named(kLeft), Image::named(kMiddle), right, f);

    // Both grow together when there is an icon. In a button 120 wide with a right slice of 20 and
    // an icon of 16, tx is 24, shift is 20 and the title gets 120 - 20 - 20 - 4 = 76, ending at
    // 100 where the right slice begins.
    qreal tx = b.x() + 4, shift = 0;
    const int index = currentIndex();
    const QIcon icon = index >= 0 ? itemIcon(index) : QIcon();
    if (!icon.isNull()) {
        const QList<QSize> sizes = icon.availableSizes();
        // An icon may list no sizes of its own; the combo box's icon size then stands in.
        const QSize size = sizes.isEmpty() ? iconSize() : sizes.first();
        QImage pixels = icon.pixmap(size, devicePixelRatioF()).toImage();
        Image image(pixels);
        const QSizeF s = image.size();
        image.drawAtPoint(canvas, QPointF(b.x() + 4, b.y() + b.height() / 2 - s.height() / 2 - 2),
                          CompositingOperationSourceOver, f, true);
        tx = b.x() + 4 + s.width() + 4;
        shift = s.width() + 4;
    }
    // With nothing selected the index is -1, and neither icon nor title is drawn.
    if (index >= 0)
        HUDSliceDrawing::drawTitle(painter, currentText(),
                                   QRectF(tx, b.y() + 2, b.width() - right.size().width() - shift - 4,
                                          b.height()),
                                   Qt::AlignLeft, f);
    if (hasFocus()) {
        const qreal h = HUDSliceDrawing::sliceHeight(kMiddle, b.height());
        HUDSliceDrawing::drawFocusRing(painter, QRectF(b.x(), b.y(), b.width(), std::min(h, b.height())), 5);
    }
}

void HUDBlkPopUpButton::keyPressEvent(QKeyEvent *event)
{
    // Return ends here once the list is opened, so it does not travel on to a parent dialog, which
    // could take it for its default button. A disabled box leaves the key to QComboBox.
    if (ButtonKeys::isReturn(*event) && isEnabled()) {
        event->accept();
        showPopup();
        return;
    }
    QComboBox::keyPressEvent(event);
}
