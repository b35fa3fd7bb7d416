/*
 * Counts down to a stored end time and shows what is left in a label. Setting the remaining
 * seconds fixes the end time and starts a one-second timer; each tick rewrites the label and, at
 * the threshold, stops the timer and tells the delegate. The remaining time is always worked out
 * from the end time and the clock, so late ticks add no drift. Closing by button or close box goes
 * through closeWindow(), which hides the window and reports whether the time had run out.
 */
#include "app/TLVaultLockoutWindowController.h"

#include "app/TLBundle.h"
#include "platform/core/Clock.h"
#include "platform/core/L10n.h"

#include "ui_VaultLockout.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {
const QString kNibName = QStringLiteral("VaultLockout");
}

TLVaultLockoutWindowController::TLVaultLockoutWindowController(QObject *parent)
    : TLWindowController(kNibName, parent)
{
    TLBundle::ensureUiNib<Ui::VaultLockout, TLControllerWindow>(kNibName);
}

TLVaultLockoutWindowController::TLVaultLockoutWindowController(double timeoutSecondsRemaining,
                                                               QObject *parent)
    : TLVaultLockoutWindowController(parent)
{
    // The window is not loaded at this point, so this sets the end time and the timer but touches
    // no label.
    setTimeoutSecondsRemaining(timeoutSecondsRemaining);
}

// The timer's callback captures this, so it must not outlive the controller.
TLVaultLockoutWindowController::~TLVaultLockoutWindowController() { stopUpdateTimer(); }

void TLVaultLockoutWindowController::windowDidLoad()
{
    TLControllerWindow *w = window();
    _timeRemainingTextField = w->findChild<QLabel *>(QStringLiteral("timeRemainingTextField"));
    if (auto *cancelButton = w->findChild<QPushButton *>(QStringLiteral("cancelButton")))
        connect(cancelButton, &QPushButton::clicked, this, &TLVaultLockoutWindowController::cancel);
}

double TLVaultLockoutWindowController::timeoutSecondsRemaining() const
{
    return std::max(0.0, _timeoutEndInterval - Clock::current().now());
}

void TLVaultLockoutWindowController::setTimeoutSecondsRemaining(double seconds)
{
    // The old timer has to go first, because startUpdateTimer() does nothing while one exists.
    // With zero or negative seconds no new timer starts, and the delegate gets no expiry call.
    stopUpdateTimer();
    _timeoutEndInterval = Clock::current().now() + seconds;
    if (isWindowVisible()) {
        updateTimeRemaining();
        window()->update();
    }
    startUpdateTimer();
}

void TLVaultLockoutWindowController::startUpdateTimer()
{
    if (_updateTimer || timeoutSecondsRemaining() <= kExpiredThreshold)
        return;
    _updateTimer = Clock::current().makeTimer();
    _updateTimer->start(1.0, true, [this] { updateTimerFired(); });
}

void TLVaultLockoutWindowController::stopUpdateTimer()
{
    if (!_updateTimer)
        return;
    _updateTimer->stop();
    _updateTimer.reset();
}

void TLVaultLockoutWindowController::updateTimerFired()
{
    // The label is refreshed before the expiry test, so it already shows zero when the delegate is
    // called.
    updateTimeRemaining();
    if (timeoutSecondsRemaining() <= kExpiredThreshold) {
        stopUpdateTimer();
        if (_delegate)
            _delegate->vaultLockoutWindowTimeoutDidExpire(this);
        // The delegate may have destroyed this controller: touch nothing more.
    }
}

QString TLVaultLockoutWindowController::timeRemainingText(double seconds)
{
    // NaN passes through std::clamp unchanged and has no defined conversion to an integer, so it
    // becomes 0 first. For example, 61.9 is cut to 61 and gives 1 minute and 1 second; 125.7 gives
    // 2 minutes and 5 seconds.
    const double clamped = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, 4294967295.0);
    const quint32 s = quint32(clamped);
    const quint32 minutes = s / 60;
    const quint32 rest = s % 60;
    return L10n::format(QStringLiteral("%d %@ %d %@"), minutes,
                        L10n::localized(minutes == 1 ? QStringLiteral("minute")
                                                     : QStringLiteral("minutes")),
                        rest,
                        L10n::localized(rest == 1 ? QStringLiteral("second")
                                                  : QStringLiteral("seconds")));
}

void TLVaultLockoutWindowController::updateTimeRemaining()
{
    if (_timeRemainingTextField)
        _timeRemainingTextField->setText(timeRemainingText(timeoutSecondsRemaining()));
}

void TLVaultLockoutWindowController::closeWindow()
{
    // Hiding leaves the timer running, so the delegate can still be told of the expiry after a
    // close.
    hideWindow();
    if (_delegate)
        _delegate->vaultLockoutWindowDidClose(this, timeoutSecondsRemaining() <= kExpiredThreshold);
}

bool TLVaultLockoutWindowController::windowShouldClose()
{
    closeWindow();
    // closeWindow() has already hidden the window, so the default close is refused.
    return false;
}
