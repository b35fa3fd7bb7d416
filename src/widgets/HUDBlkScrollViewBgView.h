#pragma once

#include "widgets/HUDBackgroundView.h"
#include "widgets/TwoColorGradient.h"

#include <QColor>

#include <cstdint>
#include <optional>

class Canvas;

// The plate of HUDBlkScrollView: a rounded rectangle (radius 5) filled with its gradient when
// it has one, otherwise with translucent black.
class HUDBlkScrollViewBgView : public HUDBackgroundView
{
    Q_OBJECT
public:
    explicit HUDBlkScrollViewBgView(const QRect &frame, QWidget *parent = nullptr);

    std::uint32_t compositingOperation() const { return _compositingOp; }
    QColor color() const { return _color; }
    const std::optional<TwoColorGradient> &gradient() const { return _gradient; }
    float gradientAngle() const { return _gradientAngle; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Fills the rounded rect of `rect` (the plate's bottom-left coordinates).
    void fillPlate(const Canvas &canvas, const QRectF &rect) const;

    std::uint32_t _compositingOp;
    QColor _color;
    std::optional<TwoColorGradient> _gradient;
    float _gradientAngle;
};
