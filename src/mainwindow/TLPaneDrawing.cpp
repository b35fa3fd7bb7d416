/*
 * Paints the panes' background and toolbar in layers, each drawn over the one before, so the order
 * of the calls matters. The metal texture comes first and replaces what was there; shadows, tints
 * and highlights are then blended on top. Y grows upwards here, so a top edge is y plus height.
 */
#include "mainwindow/TLPaneDrawing.h"

#include "app/TLPreloadedObjects.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"

namespace {

Image image(const QString &name) { return TLPreloadedObjects::getInstance().copyImageByFilename(name); }

// Clips the painter to `rect` (view coordinates) until it goes out of scope.
class ClipScope
{
public:
    ClipScope(const Canvas &canvas, const QRectF &rect) : _painter(canvas.painter())
    {
        _painter.save();
        // Intersecting keeps a clip that the caller has already set; the saved painter state
        // brings it back afterwards.
        _painter.setClipRect(canvas.coordinates().rect(rect), Qt::IntersectClip);
    }
    ~ClipScope() { _painter.restore(); }

private:
    QPainter &_painter;
};

void drawMetalFromTop(const Canvas &canvas, qreal x, qreal top)
{
    const Image metal = image(QStringLiteral("metal.png"));
    // The image hangs from its top edge: one 600 high with the top at 400 is drawn from y -200,
    // and the caller's clip cuts off the rest.
    metal.drawAtPoint(canvas, QPointF(x, top - metal.size().height()), CompositingOperationCopy);
}

} // namespace

void TLPaneDrawing::drawBackground(const Canvas &canvas, const QRectF &b, const QString &prefix, qreal c,
                                   float strength, float centreAlpha)
{
    {
        // The clip ends with this block, before the frame is drawn.
        const ClipScope clip(canvas, b);
        drawMetalFromTop(canvas, 0, b.height());
    }
    const qreal x = b.x(), y = b.y(), w = b.width(), h = b.height();
    const auto piece = [&](const char *name) { return image(prefix + QLatin1String(name)); };
    const std::uint32_t over = CompositingOperationSourceOver;
    piece("TopLeft.png").drawAtPoint(canvas, QPointF(x, y + h - c), over, strength);
    piece("TopRight.png").drawAtPoint(canvas, QPointF(x + w - c, y + h - c), over, strength);
    piece("BottomLeft.png").drawAtPoint(canvas, QPointF(x, y), over, strength);
    piece("BottomRight.png").drawAtPoint(canvas, QPointF(x + w - c, y), over, strength);
    // Edges fill what the corners leave: with w 160, h 400 and c 10, the top piece is 140 by 10 at
    // (10, 390).
    piece("TopMid.png").drawTiledInRect(canvas, QRectF(x + c, y + h - c, w - 2 * c, c), over, strength);
    piece("LeftMid.png").drawTiledInRect(canvas, QRectF(x, y + c, c, h - 2 * c), over, strength);
    piece("RightMid.png").drawTiledInRect(canvas, QRectF(x + w - c, y + c, c, h - 2 * c), over, strength);
    piece("BottomMid.png").drawTiledInRect(canvas, QRectF(x + c, y, w - 2 * c, c), over, strength);
    const QRectF centre = b.adjusted(c, c, -c, -c);
    // A pane narrower or lower than two corners has no centre: a width of 15 with c 10 gives -5.
    if (centre.width() > 0 && centre.height() > 0)
        canvas.fillRect(centre, QColor::fromRgbF(0, 0, 0, centreAlpha));
}

void TLPaneDrawing::drawToolbar(const Canvas &canvas, const QRectF &b)
{
    const QRectF strip(b.x(), b.y(), b.width(), kToolbarHeight);
    const ClipScope clip(canvas, strip);
    drawMetalFromTop(canvas, b.x(), b.y() + kToolbarHeight);
    canvas.fillRect(strip, QColor::fromRgbF(1, 1, 1, 0.2));
    image(QStringLiteral("toolbarLight.png")).drawTiledInRect(canvas, strip, CompositingOperationSourceOver, 1.0f);
    canvas.fillRect(strip, QColor::fromRgbF(0, 0, 0, 0.1), CompositingOperationPlusDarker);
}
