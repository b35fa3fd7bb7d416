/*
 * Runs a window's opacity animations one at a time. Both fades set _orderOutPending first and then
 * call animateTo(), which replaces a running animation; fadeEnded() reads the flag to decide
 * whether the window is hidden.
 */
#include "inspector/TLWindowFader.h"

#include <QPropertyAnimation>
#include <QWidget>

namespace {
int g_defaultDuration = TLWindowFader::kDefaultDurationMs;
}

TLWindowFader::TLWindowFader(QWidget *window, QObject *parent)
    : QObject(parent), _window(window), _duration(g_defaultDuration)
{
}

TLWindowFader::~TLWindowFader()
{
    if (_animation)
        _animation->stop();
}

int TLWindowFader::setDefaultDuration(int milliseconds)
{
    const int before = g_defaultDuration;
    g_defaultDuration = std::max(0, milliseconds);
    return before;
}

void TLWindowFader::fadeIn()
{
    if (!_window)
        return;
    _orderOutPending = false;
    if (!_window->isVisible()) {
        // A hidden window still at full opacity would flash before fading in; one hidden by a
        // fade-out has already been brought down.
        if (_window->windowOpacity() >= 1.0)
            _window->setWindowOpacity(kHiddenOpacity);
        _window->show();
    }
    animateTo(1.0);
    _window->raise();
    _window->activateWindow();
}

void TLWindowFader::fadeOut()
{
    if (!_window || !_window->isVisible())
        return;
    _orderOutPending = true;
    animateTo(kHiddenOpacity);
}

void TLWindowFader::animateTo(double opacity)
{
    if (_animation) {
        // Keeps the replaced fade from reaching fadeEnded(), which would act on the flag set for
        // the new one.
        _animation->disconnect(this);
        _animation->stop();
    }
    if (_duration <= 0) {
        _window->setWindowOpacity(opacity);
        fadeEnded();
        return;
    }
    auto *animation = new QPropertyAnimation(_window.data(), "windowOpacity", this);
    animation->setDuration(_duration);
    // Reversing midway does not jump: a fade-out that got to 0.4 is followed by a fade-in from 0.4
    // to 1.
    animation->setStartValue(_window->windowOpacity());
    animation->setEndValue(opacity);
    connect(animation, &QPropertyAnimation::finished, this, [this, opacity] {
        if (_window)
            _window->setWindowOpacity(opacity);
        fadeEnded();
    });
    _animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TLWindowFader::fadeEnded()
{
    if (!_orderOutPending || !_window)
        return;
    _orderOutPending = false;
    _window->hide();
    emit orderedOut();
}
