#pragma once

#include "widgets/HUDBlkGlowingTextFieldBgView.h"

// The plate of HUDBlkGlowingSecureTextField: the same glow.
class HUDBlkGlowingSecureTextFieldBgView : public HUDBlkGlowingTextFieldBgView
{
    Q_OBJECT
public:
    using HUDBlkGlowingTextFieldBgView::HUDBlkGlowingTextFieldBgView;
};
