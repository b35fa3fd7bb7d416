#pragma once

#include "widgets/HUDPlatedLineEdit.h"

// A field on a soft white glow; the plate reaches 10 pixels beyond it on every side.
// Placed by interface files as a promoted widget and set up by HUDPlatedControl::awakeAllFromNib();
// made in code with a frame, it is set up at once.
class HUDBlkGlowingTextField : public HUDPlatedLineEdit
{
    Q_OBJECT
public:
    explicit HUDBlkGlowingTextField(QWidget *parent = nullptr);
    HUDBlkGlowingTextField(const QRect &frame, QWidget *parent);

protected:
    HUDBackgroundView *makePlate(const QRect &plateFrame) override;
};
