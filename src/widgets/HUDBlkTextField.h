#pragma once

#include "widgets/HUDPlatedLineEdit.h"

// A white-text field on a translucent black rounded plate (1 pixel of plate around it, 3 above).
// Placed by interface files as a promoted widget and set up by HUDPlatedControl::awakeAllFromNib();
// made in code with a frame, it is set up at once.
class HUDBlkTextField : public HUDPlatedLineEdit
{
    Q_OBJECT
public:
    explicit HUDBlkTextField(QWidget *parent = nullptr);
    HUDBlkTextField(const QRect &frame, QWidget *parent);

protected:
    HUDBackgroundView *makePlate(const QRect &plateFrame) override;
};
