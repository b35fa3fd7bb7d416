/*
 * Positions a window by its frame and keeps a watcher on it as a child object. The watcher filters
 * the window's events, compares the current frame margins with those it last used, and asks the
 * origin function again when they differ.
 */
#include "platform/gui/WindowPlacement.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {

QMargins frameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect client = window->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                    frame.right() - client.right(), frame.bottom() - client.bottom());
}

// Places its window again each time the window system reports other frame margins, until
// the window hides or is placed anew.
class FrameWatcher final : public QObject
{
public:
    FrameWatcher(QWidget *window, WindowPlacement::FrameOrigin origin)
        : QObject(window), _window(window), _origin(std::move(origin)),
          _margins(frameMargins(window))
    {
        // The margins taken above are only a baseline; place() calls placeNow() right after
        // construction.
        window->installEventFilter(this);
    }

    void placeNow()
    {
        // Stored before the move: the Move event it causes comes back through eventFilter(), which
        // must find the margins unchanged or it would place again.
        _margins = frameMargins(_window);
        _window->move(_origin(WindowPlacement::frameSize(_window)));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != _window)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
            // Deletion is deferred because this object's own filter is still running.
            deleteLater();
            _window->removeEventFilter(this);
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
        case QEvent::UpdateRequest:
            if (_window->isVisible() && frameMargins(_window) != _margins)
                placeNow();
            break;
        default:
            break;
        }
        // The window still has to handle the event itself.
        return false;
    }

private:
    QWidget *_window;
    WindowPlacement::FrameOrigin _origin;
    QMargins _margins;
};

} // namespace

namespace WindowPlacement {

QSize frameSize(const QWidget *window)
{
    const QMargins m = frameMargins(window);
    return window->size().grownBy(m);
}

void place(QWidget *window, FrameOrigin origin)
{
    if (!window || !origin)
        return;
    // One watcher a window: a new placement replaces the old one.
    const auto children = window->children();
    // Deleting a child changes the window's own list, so the loop runs over a copy. FrameWatcher
    // has no Q_OBJECT, hence dynamic_cast.
    for (QObject *child : children)
        if (auto *old = dynamic_cast<FrameWatcher *>(child))
            delete old;
    auto *watcher = new FrameWatcher(window, std::move(origin));
    watcher->placeNow();
}

void bringToFront(QWidget *window)
{
    if (!window)
        return;
    // Only the minimised bit is cleared, so a maximised window comes back maximised.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->raise();
    window->activateWindow();
}

} // namespace WindowPlacement
