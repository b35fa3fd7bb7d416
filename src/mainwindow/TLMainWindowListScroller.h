#pragma once

#include "widgets/HUDBlkScroller.h"

class TLMainWindowListScroller;

// Told when the user grabs or drags the list's scroller.
class TLMainWindowListScrollerDelegate
{
public:
    virtual ~TLMainWindowListScrollerDelegate() = default;
    virtual void scrollerTrackingDidMove(TLMainWindowListScroller &scroller) = 0;
};

// The item list's vertical scroller: the dark scroller that reports presses and drags on it,
// before it tracks them as usual.
class TLMainWindowListScroller : public HUDBlkScroller
{
    Q_OBJECT
public:
    explicit TLMainWindowListScroller(QWidget *parent = nullptr);

    TLMainWindowListScrollerDelegate *delegate() const { return _myDelegate; }
    void setDelegate(TLMainWindowListScrollerDelegate *delegate) { _myDelegate = delegate; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    TLMainWindowListScrollerDelegate *_myDelegate = nullptr;
};
