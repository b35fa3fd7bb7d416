/*
 * Builds the dark palette from the HUD colours and installs it with a Fusion-based proxy style.
 * apply() sets the style first and the palette second, and the style reports the same palette as
 * its standard one, so both sources agree. At paint and polish time the style lets Fusion do its
 * work and then adds the slider's focus ring and the alert labels' minimum width.
 */
#include "widgets/HUDAppearance.h"

#include "widgets/HUDColors.h"
#include "widgets/HUDSliceDrawing.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOptionComplex>
#include <QStyleFactory>

namespace HUDAppearance {

QPalette palette()
{
    QPalette p;
    // Writes the role into all three colour groups at once.
    const auto set = [&p](QPalette::ColorRole role, const QColor &color) {
        p.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, HUDColors::windowBackground());
    set(QPalette::WindowText, HUDColors::text());
    set(QPalette::Base, HUDColors::baseBackground());
    set(QPalette::AlternateBase, HUDColors::alternateBackground());
    set(QPalette::Text, HUDColors::text());
    set(QPalette::PlaceholderText, HUDColors::placeholderText());
    set(QPalette::Button, HUDColors::controlBackground());
    set(QPalette::ButtonText, HUDColors::text());
    set(QPalette::BrightText, Qt::white);
    set(QPalette::ToolTipBase, HUDColors::controlBackground());
    set(QPalette::ToolTipText, HUDColors::text());
    set(QPalette::Highlight, HUDColors::selection());
    set(QPalette::HighlightedText, Qt::white);
    set(QPalette::Link, HUDColors::link());
    set(QPalette::LinkVisited, HUDColors::link().darker(120));
    // The bevel colours Fusion draws frames, grooves and separators with.
    const QColor control = HUDColors::controlBackground();
    set(QPalette::Light, control.lighter(160));
    set(QPalette::Midlight, control.lighter(125));
    set(QPalette::Mid, HUDColors::outline());
    set(QPalette::Dark, HUDColors::baseBackground().darker(130));
    set(QPalette::Shadow, Qt::black);
    // The group-specific colours have to follow the calls to set(), which would overwrite them.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, HUDColors::disabledText());
    p.setColor(QPalette::Disabled, QPalette::Highlight, HUDColors::outline());
    p.setColor(QPalette::Inactive, QPalette::Highlight, HUDColors::selection().darker(140));
    return p;
}

void apply()
{
    // QApplication takes ownership of the style, so nothing here deletes it.
    QApplication::setStyle(new HUDStyle);
    QApplication::setPalette(palette());
}

} // namespace HUDAppearance

// The proxy takes ownership of the Fusion style it wraps.
HUDStyle::HUDStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QPalette HUDStyle::standardPalette() const { return HUDAppearance::palette(); }

void HUDStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    // The stock slider goes first so that the ring lies on top of it.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_Slider && (option->state & State_HasFocus)
        && (option->state & State_Enabled)) {
        // A handle at (0, 4), 16 by 16, in a 200 by 24 slider grows to (-2, 2), 20 by 20, and is
        // clipped to (0, 2), 18 by 20.
        const QRect handle = subControlRect(CC_Slider, option, SC_SliderHandle, widget);
        // Around the handle, within the slider (the handle reaches its edges).
        const QRect ring = handle.adjusted(-2, -2, 2, 2).intersected(option->rect);
        HUDSliceDrawing::drawFocusRing(*painter, QRectF(ring), 4);
    }
}

void HUDStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    // An alert's message and informative text: wide enough for a sentence a line.
    auto *label = qobject_cast<QLabel *>(widget);
    // QMessageBox's labels are known by the object names Qt gives them; under other names they
    // would simply keep their normal width.
    if (label && qobject_cast<QMessageBox *>(label->parentWidget())
        && (label->objectName() == QLatin1String("qt_msgbox_label")
            || label->objectName() == QLatin1String("qt_msgbox_informativelabel")))
        label->setMinimumWidth(HUDAppearance::kAlertTextMinimumWidth);
}
