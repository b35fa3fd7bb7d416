#pragma once

#include "widgets/HUDBackgroundView.h"

#include <QImage>

// The plate of HUDBlkGlowingTextField: a soft white glow around its one child, 1 pixel wider
// on either side and reaching 3 pixels above the child's top. With no child, or more than
// one, it draws nothing.
class HUDBlkGlowingTextFieldBgView : public HUDBackgroundView
{
    Q_OBJECT
public:
    using HUDBackgroundView::HUDBackgroundView;

    // The glowing rect around the one child in the plate's bottom-left coordinates, or an
    // empty rect when there is not exactly one child.
    QRectF glowRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The glow over the whole plate, its halo faded out towards the plate's edges.
    QImage glowImage(const QRectF &glow, qreal scale) const;

    // The last glow painted, kept while the plate and its field keep their geometry (the
    // field's caret repaints the plate under it many times a second).
    QImage _glow;
    QRectF _glowRect;
    QSize _glowSize;
};
