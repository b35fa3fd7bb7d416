/*
 * Animates a band and its line by stepping one fade value on a timer. showEvent() starts the timer
 * and hideEvent() stops it; each tick moves _fadeAlpha and asks for a repaint, and paintEvent()
 * derives both colours from that value, so band and line stay in step. Hiding keeps the value and
 * its direction, so the pulse resumes where it stopped.
 */
#include "widgets/TLAlertSheetHeaderView.h"

#include "platform/gui/Canvas.h"
#include "widgets/HUDColors.h"

TLAlertSheetHeaderView::TLAlertSheetHeaderView(QWidget *parent)
    : QWidget(parent)
{
    _updateTimer.setTimerType(Qt::PreciseTimer);
    _updateTimer.setInterval(10);
    connect(&_updateTimer, &QTimer::timeout, this, &TLAlertSheetHeaderView::updateTimerFired);
}

TLAlertSheetHeaderView::~TLAlertSheetHeaderView()
{
    stopUpdateTimer();
}

void TLAlertSheetHeaderView::startUpdateTimer()
{
    // start() on a running QTimer would begin its interval anew, so a second call leaves it alone.
    if (!_updateTimer.isActive())
        _updateTimer.start();
}

void TLAlertSheetHeaderView::stopUpdateTimer()
{
    _updateTimer.stop();
}

void TLAlertSheetHeaderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    startUpdateTimer();
}

void TLAlertSheetHeaderView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    stopUpdateTimer();
}

void TLAlertSheetHeaderView::updateTimerFired()
{
    if (_fadingIn) {
        const double a = double(_fadeAlpha) + 0.01;
        // At 0.01 per 10 ms tick a fade takes about a second; the margin absorbs float rounding,
        // which could leave the hundredth step just under 1.
        if (a >= 0.9999) {
            _fadeAlpha = 1.0f;
            _fadingIn = false;
        } else {
            _fadeAlpha = float(a);
        }
    } else {
        const double a = double(_fadeAlpha) - 0.01;
        if (a <= 0.0001) {
            _fadeAlpha = 0.0f;
            _fadingIn = true;
        } else {
            _fadeAlpha = float(a);
        }
    }
    update();
}

QColor TLAlertSheetHeaderView::bandColor() const
{
    return HUDColors::blend(HUDColors::lightGray(0.5f), QColor(254, 252, 191), _fadeAlpha * 0.7f);
}

QColor TLAlertSheetHeaderView::lineColor() const
{
    return HUDColors::blend(HUDColors::darkGray(0.3f), QColor(207, 204, 111), _fadeAlpha * 0.7f);
}

void TLAlertSheetHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Canvas canvas(painter, *this, false);
    canvas.fillRect(QRectF(0, 0, width(), height()), bandColor());
    canvas.fillRect(QRectF(0, 0, width(), 1), lineColor());
}
