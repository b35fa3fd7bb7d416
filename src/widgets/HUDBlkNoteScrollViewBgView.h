#pragma once

#include "widgets/HUDBlkScrollViewBgView.h"

class HUDBlkNoteScrollViewBgView;

class HUDBlkNoteScrollViewBgViewDelegate
{
public:
    virtual ~HUDBlkNoteScrollViewBgViewDelegate() = default;
    // Whether the note's vertical scroller shows (the plate then stops short of it).
    virtual bool noteScrollViewBgViewIsScrollbarDisplayed(HUDBlkNoteScrollViewBgView *sender) = 0;
};

// The note pad under HUDBlkNoteScrollView: the plate in its gradient, with the faint stamp
// "confidentialNoteStamp.png" 20 pixels in from its right end and 20 above its bottom. While
// the delegate reports the scroller shown, plate and stamp end 20 pixels further left.
class HUDBlkNoteScrollViewBgView : public HUDBlkScrollViewBgView
{
    Q_OBJECT
public:
    using HUDBlkScrollViewBgView::HUDBlkScrollViewBgView;

    void setDelegate(HUDBlkNoteScrollViewBgViewDelegate *delegate) { _delegate = delegate; }
    void setGradient(const std::optional<TwoColorGradient> &gradient);
    void setCompositingOperation(std::uint32_t operation);
    // The width the pad is drawn at: the bounds' width, less 20 while the scroller shows.
    qreal padWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    HUDBlkNoteScrollViewBgViewDelegate *_delegate = nullptr;
};
