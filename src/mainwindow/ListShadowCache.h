#pragma once

#include "platform/gui/Shadow.h"

#include <QCache>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// Finished shadows and glows of the list's shapes (icons, tags, titles): the shape's blurred
// outline, tinted and ready to draw, made once per shape, blur and device scale and kept while
// there is room. A wide blur is made at up to a quarter of the resolution and drawn scaled
// up, which a blur of that width cannot tell apart.
class ListShadowCache
{
public:
    static ListShadowCache &shared();

    // Draws the shadow of what `drawShape` paints (Qt coordinates, inside `bounds`) with the
    // painter's composition mode and opacity, without the shape itself. `key` names the shape
    // as seen from `bounds`' top-left corner.
    void drawShadow(QPainter &painter, const QString &key, const QRectF &bounds, const Shadow &shadow,
                    const std::function<void(QPainter &)> &drawShape);

    // The area a shadow of `shadow` around `bounds` covers.
    static QRectF shadowBounds(const QRectF &bounds, const Shadow &shadow);

    // Forgets every shadow, wiping the keys (they name the titles they were made for).
    void clear();

private:
    struct Entry
    {
        QImage image;   // tinted, premultiplied
        qreal margin;   // points around the bounds
    };
    QCache<QString, Entry> _entries{32 * 1024 * 1024}; // cost: bytes
};
