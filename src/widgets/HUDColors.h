#pragma once

#include <QColor>

// Named colours of the dark look.
class HUDColors
{
public:
    // The named greys: light grey is white 2/3, dark grey white 1/3.
    static QColor lightGray(float alpha = 1.0f) { return QColor::fromRgbF(2.0f / 3, 2.0f / 3, 2.0f / 3, alpha); }
    static QColor darkGray(float alpha = 1.0f) { return QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3, alpha); }
    // Every component, alpha included, (1 - f) * from + f * to.
    static QColor blend(const QColor &from, const QColor &to, float f);

    // The application's stock parts (HUDAppearance) and the windows' own style sheets.
    static QColor windowBackground() { return QColor(0x1d, 0x1f, 0x23); }
    // Lists, menus and fields that are not HUD controls.
    static QColor baseBackground() { return QColor(0x15, 0x17, 0x1a); }
    static QColor alternateBackground() { return QColor(0x23, 0x26, 0x2b); }
    // Stock buttons, slider handles, tool tips.
    static QColor controlBackground() { return QColor(0x2e, 0x31, 0x37); }
    static QColor text() { return QColor(0xf2, 0xf2, 0xf2); }
    static QColor disabledText() { return QColor(0x7a, 0x7e, 0x86); }
    static QColor placeholderText() { return QColor(0x8a, 0x8f, 0x98); }
    // Outlines of stock frames and separators.
    static QColor outline() { return QColor(0x5b, 0x60, 0x69); }
    static QColor selection() { return QColor(0x3b, 0x6f, 0xd6); }
    static QColor link() { return QColor(0x6f, 0x9c, 0xf0); }
    // The text of fields that sit on a light glow: the platform's dark control text.
    static QColor controlTextOnGlow() { return QColor(0, 0, 0); }
    static QColor placeholderOnGlow() { return QColor(0x55, 0x58, 0x5e); }
    // The ring around the HUD control that has the keyboard focus.
    static QColor focusRing(float alpha = 1.0f) { return QColor::fromRgbF(0x7f / 255.0f, 0xb2 / 255.0f, 1.0f, alpha); }
};
