/*
 * Supplies a fixed style and HUDBlkTextFieldBgView as the plate of a plated line edit.
 */
#include "widgets/HUDBlkTextField.h"

#include "widgets/HUDBlkTextFieldBgView.h"

namespace {

const HUDPlatedLineEdit::Style kStyle{1, QPoint(1, 1), -2, true};

} // namespace

HUDBlkTextField::HUDBlkTextField(QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
}

HUDBlkTextField::HUDBlkTextField(const QRect &frame, QWidget *parent)
    : HUDPlatedLineEdit(parent, kStyle)
{
    // The frame comes first, so that awakeFromNib() finds the geometry already in place.
    setGeometry(frame);
    awakeFromNib();
}

HUDBackgroundView *HUDBlkTextField::makePlate(const QRect &plateFrame)
{
    return new HUDBlkTextFieldBgView(plateFrame);
}
