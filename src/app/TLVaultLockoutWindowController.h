#pragma once

#include "app/TLWindowController.h"

#include <memory>

class QLabel;
class Timer;
class TLVaultLockoutWindowController;

class TLVaultLockoutWindowDelegate
{
public:
    virtual ~TLVaultLockoutWindowDelegate() = default;
    // The countdown reached its end. The delegate may close and destroy the controller.
    virtual void vaultLockoutWindowTimeoutDidExpire(TLVaultLockoutWindowController *controller)
    {
        Q_UNUSED(controller);
    }
    virtual void vaultLockoutWindowDidClose(TLVaultLockoutWindowController *controller,
                                            bool timeoutExpired)
    {
        Q_UNUSED(controller);
        Q_UNUSED(timeoutExpired);
    }
};

// The lock-out countdown (interface file "VaultLockout"): shows the time left until the end
// of a lock-out, once a second, and tells its delegate when it has run out. Time comes from
// Clock::current().
class TLVaultLockoutWindowController : public TLWindowController
{
    Q_OBJECT
public:
    explicit TLVaultLockoutWindowController(QObject *parent = nullptr);
    explicit TLVaultLockoutWindowController(double timeoutSecondsRemaining, QObject *parent = nullptr);
    ~TLVaultLockoutWindowController() override;

    TLVaultLockoutWindowDelegate *delegate() const { return _delegate; }
    void setDelegate(TLVaultLockoutWindowDelegate *delegate) { _delegate = delegate; }

    // max(0, end - now).
    double timeoutSecondsRemaining() const;
    void setTimeoutSecondsRemaining(double seconds);

    void startUpdateTimer();
    void stopUpdateTimer();
    bool hasUpdateTimer() const { return bool(_updateTimer); }
    void updateTimeRemaining();
    void closeWindow();
    void cancel() { closeWindow(); }

    // "%d %@ %d %@": minutes and seconds of `seconds` (clamped to [0, 4294967295] and
    // truncated), with singular words for 1.
    static QString timeRemainingText(double seconds);

    // At or below this the lock-out is over.
    static constexpr double kExpiredThreshold = 0.0001;

protected:
    void windowDidLoad() override;
    void refreshWindowContents() override { updateTimeRemaining(); }
    bool windowShouldClose() override;

private:
    void updateTimerFired();

    TLVaultLockoutWindowDelegate *_delegate = nullptr;
    double _timeoutEndInterval = 0;
    std::unique_ptr<Timer> _updateTimer;
    QLabel *_timeRemainingTextField = nullptr;
};
