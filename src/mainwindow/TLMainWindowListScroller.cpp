#include "mainwindow/TLMainWindowListScroller.h"

#include <QMouseEvent>

TLMainWindowListScroller::TLMainWindowListScroller(QWidget *parent) : HUDBlkScroller(Qt::Vertical, parent)
{
}

void TLMainWindowListScroller::mousePressEvent(QMouseEvent *event)
{
    // Every point of the scroller is on one of its parts: track, knob or arrows.
    if (_myDelegate && rect().contains(event->position().toPoint()))
        _myDelegate->scrollerTrackingDidMove(*this);
    HUDBlkScroller::mousePressEvent(event);
}

void TLMainWindowListScroller::mouseMoveEvent(QMouseEvent *event)
{
    if (_myDelegate && (event->buttons() & Qt::LeftButton))
        _myDelegate->scrollerTrackingDidMove(*this);
    HUDBlkScroller::mouseMoveEvent(event);
}
