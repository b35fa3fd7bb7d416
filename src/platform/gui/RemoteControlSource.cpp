/*
 * Turns key events seen by an application-wide event filter into button reports for one handler. A
 * press only records the key and starts the hold timer; the timer or the release, whichever comes
 * first, decides between the held and the short form. One key is tracked at a time, in _downKey,
 * _downButton and _holding.
 */
#include "platform/gui/RemoteControlSource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

RemoteControlSource::RemoteControlSource(QObject *parent) : QObject(parent), _holdTimer(new QTimer(this))
{
    _holdTimer->setSingleShot(true);
    _holdTimer->setInterval(kHoldMilliseconds);
    connect(_holdTimer, &QTimer::timeout, this, &RemoteControlSource::holdTimerFired);
}

RemoteControlSource::~RemoteControlSource() { stopListening(); }

std::uint32_t RemoteControlSource::buttonForKey(int key)
{
    switch (key) {
    case Qt::Key_VolumeUp:
        return Plus;
    case Qt::Key_VolumeDown:
        return Minus;
    case Qt::Key_Menu:
        return Menu;
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause:
    case Qt::Key_MediaPause:
        return Play;
    case Qt::Key_MediaNext:
        return Right;
    case Qt::Key_MediaPrevious:
        return Left;
    default:
        return 0;
    }
}

void RemoteControlSource::startListening()
{
    if (_listening)
        return;
    _listening = true;
    qApp->installEventFilter(this);
}

void RemoteControlSource::stopListening()
{
    if (!_listening)
        return;
    // A key that is down now still gets its release.
    if (_downButton) {
        // Six bits up lies the held form: Right, 0x20, times 64 is 0x800, RightHold. A running
        // hold has had its press reported already, so it lacks only the release.
        const std::uint32_t code = _holding ? _downButton * 64 : _downButton;
        if (!_holding)
            report(code, true);
        report(code, false);
    }
    _holdTimer->stop();
    _downKey = 0;
    _downButton = 0;
    _holding = false;
    // Cleared after the reports above, since report() drops everything once _listening is false.
    _listening = false;
    // The application object may already be gone when the destructor gets here.
    if (qApp)
        qApp->removeEventFilter(this);
}

void RemoteControlSource::report(std::uint32_t code, bool pressedDown, int clickCount)
{
    if (_listening && _handler)
        _handler(code, pressedDown, clickCount);
}

void RemoteControlSource::holdTimerFired()
{
    if (!_downButton)
        return;
    _holding = true;
    report(_downButton * 64, true);
}

bool RemoteControlSource::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    // A key event reaches the filter first at the window it was typed in, then at each widget
    // it is passed to: take it at the window, which is one of ours as the program is active.
    if (!watched->isWindowType())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const std::uint32_t button = buttonForKey(key->key());
    if (!button)
        return QObject::eventFilter(watched, event);
    if (key->isAutoRepeat())
        return true; // the hold timer decides what a long press is
    if (event->type() == QEvent::KeyPress) {
        // A second key pressed while one is down is swallowed and does not disturb the first.
        if (_downButton)
            return true;
        _downKey = key->key();
        _downButton = button;
        _holding = false;
        _holdTimer->start();
        return true;
    }
    // This is the release of such an ignored key; the tracked one stays down.
    if (key->key() != _downKey)
        return true;
    _holdTimer->stop();
    const std::uint32_t code = _holding ? _downButton * 64 : _downButton;
    const bool held = _holding;
    // The state is reset before the handler runs, so a handler that calls stopListening() finds no
    // key left to release.
    _downKey = 0;
    _downButton = 0;
    _holding = false;
    if (!held)
        report(code, true);
    report(code, false);
    return true;
}
