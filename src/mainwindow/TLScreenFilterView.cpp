/*
 * Runs a fade as a repeated timer tick that moves the strength one step and repaints. One timer
 * serves both directions, and the tick reads the current direction, so a fade can turn round
 * midway.
 */
#include "mainwindow/TLScreenFilterView.h"

#include "platform/core/Clock.h"

#include <QPainter>

#include <algorithm>

namespace {
constexpr double kTickSeconds = 0.001;
constexpr float kStep = 0.1f;
} // namespace

TLScreenFilterView::TLScreenFilterView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScreenFilter"));
    // The first click after coming back must reach the window under the veil.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

TLScreenFilterView::~TLScreenFilterView() { stopFadeTimer(); }

void TLScreenFilterView::fadeIn()
{
    _fadingIn = true;
    startFadeTimer();
}

void TLScreenFilterView::fadeOut()
{
    _fadingIn = false;
    startFadeTimer();
}

void TLScreenFilterView::startFadeTimer()
{
    // A running timer is kept; the changed direction takes effect at its next tick.
    if (_fadeTimer)
        return;
    _fadeTimer = Clock::current().makeTimer();
    _fadeTimer->start(kTickSeconds, true, [this] { fadeTimerFired(); });
}

void TLScreenFilterView::stopFadeTimer()
{
    if (!_fadeTimer)
        return;
    _fadeTimer->stop();
    _fadeTimer.reset();
}

void TLScreenFilterView::fadeTimerFired()
{
    if (_fadingIn) {
        // The end is noticed one tick after the last step: from 0, ten ticks reach 1 and the
        // eleventh reports. The tolerance absorbs float rounding.
        if (double(_fadeAlpha) >= 0.999) {
            _fadeAlpha = 1.0f;
            stopFadeTimer();
            update();
            if (didFadeIn)
                didFadeIn(this);
            return;
        }
        _fadeAlpha = std::min(1.0f, _fadeAlpha + kStep);
    } else {
        if (double(_fadeAlpha) <= 0.001) {
            _fadeAlpha = 0.0f;
            // The timer is dropped before the callback, so isFading() is already false there.
            stopFadeTimer();
            update();
            if (didFadeOut)
                didFadeOut(this); // may delete this view
            return;
        }
        _fadeAlpha = std::max(0.0f, _fadeAlpha - kStep);
    }
    update();
}

void TLScreenFilterView::paintEvent(QPaintEvent *)
{
    // Full strength is 80 percent black; a strength of 0.5 gives 0.4.
    const float alpha = std::clamp(0.8f * _fadeAlpha, 0.0f, 1.0f);
    if (alpha <= 0.0f)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, alpha));
}
