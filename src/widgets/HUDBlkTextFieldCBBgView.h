#pragma once

#include "widgets/HUDBackgroundView.h"

#include <QRectF>

#include <cstdint>

class HUDBlkTextFieldCBBgView;

class HUDBlkTextFieldCBBgViewDelegate
{
public:
    virtual ~HUDBlkTextFieldCBBgViewDelegate() = default;
    // The arrow button on the plate was clicked.
    virtual void hudBlkTextFieldCBBgViewArrowButtonClicked(HUDBlkTextFieldCBBgView *sender) = 0;
};

// The plate of HUDBlkTextFieldCB: the translucent black rounded plate with the arrow button
// "hudCBArrowBtn.png" at its right end. A click on the arrow goes to the delegate; clicks
// elsewhere on the plate are swallowed.
class HUDBlkTextFieldCBBgView : public HUDBackgroundView
{
    Q_OBJECT
public:
    explicit HUDBlkTextFieldCBBgView(const QRect &frame, QWidget *parent = nullptr);

    // The arrow image's width in whole pixels; 0 without the image.
    static std::uint32_t arrowBtnWidth();

    void setDelegate(HUDBlkTextFieldCBBgViewDelegate *delegate) { _delegate = delegate; }
    HUDBlkTextFieldCBBgViewDelegate *delegate() const { return _delegate; }
    // The arrow's rect in the plate's own bottom-left coordinates; empty until the first draw.
    QRectF arrowButtonRect() const { return _arrowBtnRect; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    HUDBlkTextFieldCBBgViewDelegate *_delegate = nullptr;
    QRectF _arrowBtnRect;
};
