/*
 * Renders the glow around the plate's one child into an image and paints from that image until the
 * geometry or the pixel ratio changes.
 */
#include "widgets/HUDBlkGlowingTextFieldBgView.h"

#include "platform/gui/BezierPath.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Shadow.h"
#include "platform/gui/ShadowPainter.h"

#include <cmath>

QRectF HUDBlkGlowingTextFieldBgView::glowRect() const
{
    const QList<QWidget *> children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    if (children.size() != 1)
        return QRectF();
    const QRectF child = ViewCoordinates::unflipped(height()).rect(QRectF(children.front()->geometry()));
    // In a plate 40 high, a child at Qt (10, 10), 80 by 20, has its bottom at 10 and its top at
    // 30; the glow is (9, 11), 82 by 22, so it ends at 33.
    return QRectF(child.x() - 1, child.y() + 1, child.width() + 2, child.height() + 2);
}

QImage HUDBlkGlowingTextFieldBgView::glowImage(const QRectF &glow, qreal scale) const
{
    // Sized in device pixels, rounded up: 101 wide at 1.5 gives 152.
    QImage image(QSize(int(std::ceil(width() * scale)), int(std::ceil(height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        // Scoped so that painting on the image has ended before the fade works on it.
        QPainter painter(&image);
        const Canvas canvas(painter, ViewCoordinates::unflipped(height()));
        const Shadow shadow = Shadow::shadowWithAngle(90, 0, 10, Qt::white);
        canvas.fillPath(BezierPath::bezierPathWithRoundRectInRect(glow, 5),
                        QColor::fromRgbF(1, 1, 1, 0.5f), CompositingOperationSourceOver, &shadow);
    }
    // The halo is wider than the plate's margins: it ends softly inside the plate instead
    // of being cut off at its edges.
    ShadowPainter::fadeTowardsEdges(image, ViewCoordinates::unflipped(height()).rect(glow));
    return image;
}

void HUDBlkGlowingTextFieldBgView::paintEvent(QPaintEvent *)
{
    const QRectF glow = glowRect();
    if (glow.isNull())
        return;
    const qreal scale = devicePixelRatioF();
    // The image covers the whole plate, so the plate's size matters as well as the glow rect.
    if (_glow.isNull() || _glowRect != glow || _glowSize != size() || _glow.devicePixelRatio() != scale) {
        _glow = glowImage(glow, scale);
        _glowRect = glow;
        _glowSize = size();
    }
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), _glow);
}
