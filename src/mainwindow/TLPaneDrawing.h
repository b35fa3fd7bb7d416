#pragma once

#include <QRectF>
#include <QString>

class Canvas;

// The drawing that the main window's two panes share, in their own unflipped coordinates.
class TLPaneDrawing
{
public:
    // The textured background: "metal.png" with its top edge on the pane's top, a frame of
    // inner-shadow pieces (`prefix` + "TopLeft.png" ... each `corner` points square) at
    // `strength`, and the centre darkened by black at `centreAlpha`.
    static void drawBackground(const Canvas &canvas, const QRectF &bounds, const QString &prefix, qreal corner,
                               float strength, float centreAlpha);
    // The 34-point toolbar strip along the bottom edge.
    static void drawToolbar(const Canvas &canvas, const QRectF &bounds);

    static constexpr qreal kToolbarHeight = 34;
};
