#pragma once

#include "widgets/HUDBlkNoteScrollViewBgView.h"
#include "widgets/HUDPlatedTextView.h"

// The note pad: black hand-written text on a pale yellow gradient with a faint stamp. The pad
// stops short of the vertical scroller while it shows.
// Placed by interface files as a promoted widget and set up by HUDPlatedControl::awakeAllFromNib();
// made in code with a frame, it is set up at once.
class HUDBlkNoteScrollView : public HUDPlatedTextView, public HUDBlkNoteScrollViewBgViewDelegate
{
    Q_OBJECT
public:
    explicit HUDBlkNoteScrollView(QWidget *parent = nullptr);
    HUDBlkNoteScrollView(const QRect &frame, QWidget *parent);
    ~HUDBlkNoteScrollView() override;

    // The pad's colours: (255, 249, 180) at the top to (255, 239, 115) at the bottom, at 0.95.
    static TwoColorGradient padGradient();
    static QFont noteFont();

    bool noteScrollViewBgViewIsScrollbarDisplayed(HUDBlkNoteScrollViewBgView *sender) override;

protected:
    void restyle() override;
    HUDBackgroundView *makePlate(const QRect &plateFrame) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scrollerMayHaveChanged();
};
