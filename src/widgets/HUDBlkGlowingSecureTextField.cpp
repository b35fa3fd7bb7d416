/*
 * Turns on password echo in both constructors and supplies the plate; the rest is the base class's
 * work.
 */
#include "widgets/HUDBlkGlowingSecureTextField.h"

#include "widgets/HUDBlkGlowingSecureTextFieldBgView.h"

namespace {

// Same values as in HUDBlkGlowingTextField.cpp; change both to keep the two fields alike.
const HUDPlatedLineEdit::Style kStyle{10, QPoint(10, 10), 0, false};

} // namespace

HUDBlkGlowingSecureTextField::HUDBlkGlowingSecureTextField(QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
    setEchoMode(QLineEdit::Password);
}

HUDBlkGlowingSecureTextField::HUDBlkGlowingSecureTextField(const QRect &frame, QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
    setEchoMode(QLineEdit::Password);
    setGeometry(frame);
    awakeFromNib();
}

HUDBackgroundView *HUDBlkGlowingSecureTextField::makePlate(const QRect &plateFrame)
{
    return new HUDBlkGlowingSecureTextFieldBgView(plateFrame);
}
