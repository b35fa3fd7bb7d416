/*
 * Sizes and paints a push button whose look comes from the image names returned by two virtual
 * methods. paintEvent() picks one set by isDown() and draws slices, title and focus ring in that
 * order, while sizeHint() measures the middle image of the normal set. A subclass that overrides
 * normalSlices() therefore changes the preferred height along with the look. Clicking stays with
 * QPushButton, apart from one extra path in keyPressEvent().
 */
#include "widgets/HUDBlkButton.h"

#include "widgets/ButtonKeys.h"
#include "widgets/HUDSliceDrawing.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

HUDBlkButton::HUDBlkButton(QWidget *parent) : QPushButton(parent) {}

HUDBlkButton::HUDBlkButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void HUDBlkButton::setAlignment(Qt::Alignment alignment)
{
    _alignment = alignment;
    // A repaint is enough, as sizeHint() does not depend on the alignment.
    update();
}

HUDBlkButton::Slices HUDBlkButton::normalSlices() const
{
    return {"blkButtonLeft.tiff", "blkButtonMid.tiff", "blkButtonRight.tiff"};
}

HUDBlkButton::Slices HUDBlkButton::pressedSlices() const
{
    return {"blkButtonLeftSel.tiff", "blkButtonMidSel.tiff", "blkButtonRightSel.tiff"};
}

QSize HUDBlkButton::sizeHint() const
{
    // As high as the slices, as wide as the title and its margins need.
    const Slices s = normalSlices();
    const qreal h = Image::named(QString::fromLatin1(s.middle)).size().height();
    const qreal textWidth = QFontMetricsF(HUDSliceDrawing::titleFont()).horizontalAdvance(text());
    // A title 30 wide gives 54 and is raised to 60; one 50.3 wide gives 51 + 24 = 75. An image
    // height of 0 falls back to the stock button's height.
    return QSize(std::max(60, int(std::ceil(textWidth)) + 24),
                 h > 0 ? int(std::ceil(h)) : QPushButton::sizeHint().height());
}

void HUDBlkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const Canvas canvas(painter, *this, true);
    const float f = HUDSliceDrawing::opacity(*this);
    const Slices s = isDown() ? pressedSlices() : normalSlices();
    const QRectF b = rect();
    HUDSliceDrawing::drawThreeSlice(canvas, b, QString::fromLatin1(s.left),
                                    QString::fromLatin1(s.middle), QString::fromLatin1(s.right), f);
    HUDSliceDrawing::drawTitle(painter, text(), QRectF(b.x() + 4, b.y() + 2, b.width() - 8, b.height()),
                               _alignment, f);
    if (hasFocus()) {
        // Around the band the slices draw, with the round ends of the button's artwork.
        const qreal h = HUDSliceDrawing::sliceHeight(QString::fromLatin1(s.middle), b.height());
        HUDSliceDrawing::drawFocusRing(painter, QRectF(b.x(), b.y(), b.width(), std::min(h, b.height())),
                                       h / 2);
    }
}

void HUDBlkButton::keyPressEvent(QKeyEvent *event)
{
    // The base class sees the key just when clickOnReturn() reports false, so one press is not
    // handled twice.
    if (!ButtonKeys::clickOnReturn(*this, *event))
        QPushButton::keyPressEvent(event);
}
