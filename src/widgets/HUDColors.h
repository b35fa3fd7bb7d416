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
};
