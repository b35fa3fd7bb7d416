#pragma once

#include <QFont>
#include <QString>

// The program's fonts, in one place. One point of our layouts is one logical pixel.
//
// Every text is set in one freely licensed sans family; the hand-written note pad uses a
// casual family. Both come from Debian packages (fonts-dejavu-core, fonts-comic-neue).
class Fonts {
public:
    static constexpr qreal kSmallSystemFontSize = 11; // the small control size
    static constexpr qreal kSystemFontSize = 13;

    static QString sansFamily();   // "DejaVu Sans"
    static QString markerFamily(); // "Comic Neue"

    // The family that stands for a family name of our artwork and layouts: "Helvetica" (and
    // any other name we do not ship) is the sans family, "Marker Felt" the marker family.
    static QString family(const QString &name);

    static QFont systemFont(qreal size = kSystemFontSize);
    static QFont boldSystemFont(qreal size = kSystemFontSize);
    static QFont smallSystemFont() { return systemFont(kSmallSystemFontSize); }
    static QFont boldSmallSystemFont() { return boldSystemFont(kSmallSystemFontSize); }
    // "Helvetica Bold" and the like: a trailing " Bold" asks for the bold weight.
    static QFont font(const QString &name, qreal size);

    // Sets `font`'s size to `size` logical pixels (fractional sizes are kept).
    static void setSize(QFont &font, qreal size);
};
