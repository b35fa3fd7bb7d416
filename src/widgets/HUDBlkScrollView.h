#pragma once

#include "widgets/HUDPlatedTextView.h"

// A note field in light text on a translucent dark plate. The caret and typed text are white;
// loaded notes take the text colour the interface file gave the view.
// Placed by interface files as a promoted widget and set up by HUDPlatedControl::awakeAllFromNib();
// made in code with a frame, it is set up at once.
class HUDBlkScrollView : public HUDPlatedTextView
{
    Q_OBJECT
public:
    explicit HUDBlkScrollView(QWidget *parent = nullptr);
    HUDBlkScrollView(const QRect &frame, QWidget *parent);

protected:
    HUDBackgroundView *makePlate(const QRect &plateFrame) override;
};
