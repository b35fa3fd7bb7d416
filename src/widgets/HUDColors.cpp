/*
 * Mixes two colours linearly: f = 0 gives `from`, f = 1 gives `to`; f is not clamped.
 */
#include "widgets/HUDColors.h"

QColor HUDColors::blend(const QColor &from, const QColor &to, float f)
{
    const auto mix = [f](float a, float b) { return (1 - f) * a + f * b; };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}
