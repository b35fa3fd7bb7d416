/*
 * Supplies HUDBlkScrollViewBgView as the plate of a plated text view; given a frame, it sets the
 * geometry before running awakeFromNib().
 */
#include "widgets/HUDBlkScrollView.h"

#include "widgets/HUDBlkScrollViewBgView.h"

HUDBlkScrollView::HUDBlkScrollView(QWidget *parent)
    : HUDPlatedTextView(parent)
{
}

HUDBlkScrollView::HUDBlkScrollView(const QRect &frame, QWidget *parent)
    : HUDPlatedTextView(parent)
{
    setGeometry(frame);
    awakeFromNib();
}

HUDBackgroundView *HUDBlkScrollView::makePlate(const QRect &plateFrame)
{
    return new HUDBlkScrollViewBgView(plateFrame);
}
