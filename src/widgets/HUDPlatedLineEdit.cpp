#include "widgets/HUDPlatedLineEdit.h"

#include "platform/gui/ViewCoordinates.h"
#include "widgets/HUDColors.h"

#include <limits>

HUDPlatedLineEdit::HUDPlatedLineEdit(QWidget *parent, const Style &style)
    : QLineEdit(parent), HUDPlatedControl(this, style.growth), _style(style)
{
    // Qt's default of 32,767 characters would cut a longer stored value when it is shown.
    setMaxLength(std::numeric_limits<int>::max());
}

void HUDPlatedLineEdit::restyle()
{
    // The plate draws the background: no frame, no focus frame, no fill of its own.
    setFrame(false);
    setAutoFillBackground(false);
    // White text on the dark plates; on the light glow, the platform's dark control text
    // (the application's palette is light-on-dark, which would vanish on the glow).
    const QColor text = _style.whiteText ? QColor(Qt::white) : HUDColors::controlTextOnGlow();
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, text);
    if (!_style.whiteText)
        p.setColor(QPalette::PlaceholderText, HUDColors::placeholderOnGlow());
    setPalette(p);
    // The same in a style sheet of its own: a style sheet on the window (or on any parent)
    // would otherwise paint the field's background and its text in the window's colours and
    // ignore its palette. The interface file's own sheet for the field, if any, still has the
    // last word.
    const QString rules = QStringLiteral("background: transparent; border: none; color: %1;")
                              .arg(text.name());
    setStyleSheet(QStringLiteral("%1 { %2 }\n").arg(QLatin1String(metaObject()->className()), rules)
                  + styleSheet());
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
