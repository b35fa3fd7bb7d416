#pragma once

#include <QPoint>
#include <QSize>

#include <functional>

class QWidget;

// Places top-level windows by their frame (the window with its title bar and borders), the
// way the user sees them. Before a window is first shown the window system has not told us
// its frame yet: the client size stands in for it, and once the frame is known (the window
// manager has decorated the window) the window is placed again by the real frame. Later
// changes of the client size or moves by the user place nothing.
namespace WindowPlacement {

// Where the frame's top-left corner goes for a frame of the given size (global coordinates).
using FrameOrigin = std::function<QPoint(const QSize &frameSize)>;

// Moves `window` so that its frame's top-left corner is origin(frame size), and again once
// its frame is known or changes, until it is hidden.
void place(QWidget *window, FrameOrigin origin);

// The window's frame size as far as it is known: the client size grown by the window
// system's frame margins (none before the window has been decorated).
QSize frameSize(const QWidget *window);

// Brings a window to the front: back from minimised first, then raised and activated.
void bringToFront(QWidget *window);

} // namespace WindowPlacement
