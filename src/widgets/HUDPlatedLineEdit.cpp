#include "widgets/HUDPlatedLineEdit.h"

#include "platform/gui/ViewCoordinates.h"

HUDPlatedLineEdit::HUDPlatedLineEdit(QWidget *parent, const Style &style)
    : QLineEdit(parent), HUDPlatedControl(this, style.growth), _style(style)
{
}

void HUDPlatedLineEdit::restyle()
{
    // The plate draws the background: no frame, no focus frame, no fill of its own.
    setFrame(false);
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    if (_style.whiteText)
        p.setColor(QPalette::Text, Qt::white);
    setPalette(p);
}

QRect HUDPlatedLineEdit::controlRectInPlate(const QRect &frame, const QSize &plateSize) const
{
    const QRectF inPlate(_style.origin, QSizeF(frame.width() - widthReduction(),
                                               frame.height() + _style.heightChange));
    return ViewCoordinates::unflipped(plateSize.height()).rect(inPlate).toRect();
}

QRect HUDPlatedLineEdit::pinnedGeometry() const
{
    const QWidget *plate = backgroundView();
    const QRectF inPlate(_style.origin, QSizeF(size()));
    return ViewCoordinates::unflipped(plate ? plate->height() : height()).rect(inPlate).toRect();
}
