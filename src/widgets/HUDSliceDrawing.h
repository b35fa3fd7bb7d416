#pragma once

#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QWidget;

// What the dark sliced controls share: their opacity, the three-slice drawing and the title.
class HUDSliceDrawing {
public:
    static constexpr float kDisabledOpacity = 0.5f;

    // 1.0 for an enabled control, 0.5 for a disabled one (images and title alike).
    static float opacity(const QWidget &control);

    // In a flipped canvas: `left` whole at the bounds' origin, `right` whole at the far end,
    // and `middle` tiled between them as high as the middle image (not the bounds), all
    // source-over at `fraction` with their flipped flag set. A control narrower than its caps
    // tiles nothing and its caps overlap.
    static void drawThreeSlice(const Canvas &canvas, const QRectF &bounds, Image left,
                               Image middle, Image right, float fraction);
    // The same with the images looked up by name.
    static void drawThreeSlice(const Canvas &canvas, const QRectF &bounds, const QString &left,
                               const QString &middle, const QString &right, float fraction);

    // The small system font the titles are set in.
    static QFont titleFont();
    // `title` cut at its end with an ellipsis to fit `width`.
    static QString elidedTitle(const QString &title, qreal width);
    // A title in white at `fraction`, on one line from the top of `rect` (Qt coordinates),
    // cut at the end with an ellipsis. An empty title draws nothing.
    static void drawTitle(QPainter &painter, const QString &title, const QRectF &rect,
                          Qt::Alignment alignment, float fraction);

    // The ring that shows which control has the keyboard focus (what Space or Return will
    // act on): a soft light-blue rounded outline just inside `rect` (Qt coordinates), over
    // the control's images.
    static void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius);
    // The height the three slices draw at: the middle image's, or `fallback` without one.
    static qreal sliceHeight(const QString &middle, qreal fallback);
};
