#pragma once

#include <QPalette>
#include <QProxyStyle>

class QApplication;

// The one dark look of the whole application, in one place: the palette and style that
// Qt's stock parts are drawn with (alerts, menus, the pop-up buttons' lists, sliders, file
// and print dialogs, calendars, tool tips, scroll bars), matched to the HUD colours. The
// HUD controls paint themselves and keep their own look; windows may still set their own
// style sheets on top.
//
// Call HUDAppearance::apply() once, right after the QApplication is made (the program's
// main and the GUI tests' main do), before any window exists.
namespace HUDAppearance {

// The dark palette, for all three colour groups.
QPalette palette();

// Installs HUDStyle and palette() for the whole application.
void apply();

// The narrowest an alert's text column may be, so that a sentence or two fit on one or two
// lines instead of wrapping word by word.
constexpr int kAlertTextMinimumWidth = 360;

} // namespace HUDAppearance

// Fusion in the dark palette, with what the palette alone cannot give: alerts wide enough
// to read, and the HUD focus ring on a slider's handle while the slider has the focus.
class HUDStyle : public QProxyStyle
{
    Q_OBJECT
public:
    HUDStyle();

    QPalette standardPalette() const override;
    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
};
