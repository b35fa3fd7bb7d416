#pragma once

#include "widgets/HUDBackgroundView.h"

#include <QColor>

#include <cstdint>

// The plate of HUDBlkTextField: a rounded rectangle (radius 5) in translucent black.
class HUDBlkTextFieldBgView : public HUDBackgroundView
{
    Q_OBJECT
public:
    explicit HUDBlkTextFieldBgView(const QRect &frame, QWidget *parent = nullptr);

    std::uint32_t compositingOperation() const { return _compositingOp; }
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t _compositingOp;
    QColor _color;
};
