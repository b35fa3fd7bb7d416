#pragma once

#include "widgets/HUDPlatedLineEdit.h"

// A password field (typed characters shown as bullets) on a soft white glow, like HUDBlkGlowingTextField.
// Placed by interface files as a promoted widget and set up by HUDPlatedControl::awakeAllFromNib();
// made in code with a frame, it is set up at once.
class HUDBlkGlowingSecureTextField : public HUDPlatedLineEdit
{
    Q_OBJECT
public:
    explicit HUDBlkGlowingSecureTextField(QWidget *parent = nullptr);
    HUDBlkGlowingSecureTextField(const QRect &frame, QWidget *parent);

protected:
    HUDBackgroundView *makePlate(const QRect &plateFrame) override;
};
