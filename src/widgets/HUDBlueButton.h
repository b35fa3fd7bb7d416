#pragma once

#include "widgets/HUDBlkButton.h"

// The blue push button: drawn as HUDBlkButton, from its own slices.
class HUDBlueButton : public HUDBlkButton {
    Q_OBJECT
public:
    using HUDBlkButton::HUDBlkButton;

protected:
    Slices normalSlices() const override;
    Slices pressedSlices() const override;
};
