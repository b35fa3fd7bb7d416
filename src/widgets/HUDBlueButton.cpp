/*
 * Supplies the blue left, middle and right slice names for the normal and pressed looks.
 */
#include "widgets/HUDBlueButton.h"

HUDBlkButton::Slices HUDBlueButton::normalSlices() const
{
    return {"blueBtnLeft.tif", "blueBtnMid.tif", "blueBtnRight.tif"};
}

HUDBlkButton::Slices HUDBlueButton::pressedSlices() const
{
    return {"blueBtnLeftSel.png", "blueBtnMidSel.png", "blueBtnRightSel.png"};
}
