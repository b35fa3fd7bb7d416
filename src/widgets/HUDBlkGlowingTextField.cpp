/*
 * Gives the plated line edit its style values and its glow plate.
 */
#include "widgets/HUDBlkGlowingTextField.h"

#include "widgets/HUDBlkGlowingTextFieldBgView.h"

namespace {

const HUDPlatedLineEdit::Style kStyle{10, QPoint(10, 10), 0, false};

} // namespace

HUDBlkGlowingTextField::HUDBlkGlowingTextField(QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
}

HUDBlkGlowingTextField::HUDBlkGlowingTextField(const QRect &frame, QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
    setGeometry(frame);
    // Comes after setGeometry() so that the set-up finds the field at its given frame.
    awakeFromNib();
}

HUDBackgroundView *HUDBlkGlowingTextField::makePlate(const QRect &plateFrame)
{
    return new HUDBlkGlowingTextFieldBgView(plateFrame);
}
