/*
 * Maps the layouts' font names to the two families in use and builds fonts sized in logical
 * pixels. The font builders all pass through `setSize`, so the rounding rules there hold for each
 * of them.
 */
#include "platform/gui/Fonts.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

QString Fonts::sansFamily()
{
    return QStringLiteral("DejaVu Sans");
}

QString Fonts::markerFamily()
{
    return QStringLiteral("Comic Neue");
}

QString Fonts::family(const QString &name)
{
    if (name.compare(QLatin1String("Marker Felt"), Qt::CaseInsensitive) == 0)
        return markerFamily();
    return sansFamily();
}

// Zero or a negative size leaves the font as it was.
void Fonts::setSize(QFont &font, qreal size)
{
    if (size <= 0)
        return;
    if (size == std::floor(size)) {
        font.setPixelSize(int(size));
        return;
    }
    // Qt takes fractional sizes only in points: convert at the screen's logical resolution.
    qreal dpi = 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    // At 96 dpi a size of 11.5 becomes 11.5 * 72 / 96 = 8.625 points. `setPixelSize` takes an int
    // and would lose the half.
    font.setPointSizeF(size * 72.0 / dpi);
}

QFont Fonts::systemFont(qreal size)
{
    QFont f(sansFamily());
    f.setStyleHint(QFont::SansSerif);
    setSize(f, size);
    return f;
}

QFont Fonts::boldSystemFont(qreal size)
{
    QFont f = systemFont(size);
    f.setBold(true);
    return f;
}

QFont Fonts::font(const QString &name, qreal size)
{
    QString base = name;
    bool bold = false;
    // The suffix is five characters with its space and must match in case. It goes before the
    // lookup, since "Marker Felt Bold" would otherwise miss the marker family.
    if (base.endsWith(QLatin1String(" Bold"))) {
        base.chop(5);
        bold = true;
    }
    QFont f(family(base));
    if (family(base) == sansFamily())
        f.setStyleHint(QFont::SansSerif);
    setSize(f, size);
    f.setBold(bold);
    return f;
}
