/*
 * Runs the lockout countdown on a manual clock, so time passes only when a test moves it and no
 * test really waits. The controller takes its timer from that clock, rewrites the label once a
 * second and calls the delegate at the end. The delegate then closes the window and, if owner is
 * set, destroys the controller inside the callback, so neither side may touch the controller after
 * that. Tests that look at the controller after closing clear owner first.
 */
#include "app/TLVaultLockoutWindowController.h"
#include "platform/core/Clock.h"

#include "support/QtTestMain.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

// Answers as the application controller does: an expired countdown is closed and released
// from inside the callback.
class RecordingDelegate : public TLVaultLockoutWindowDelegate
{
public:
    QStringList log;
    // Null keeps the controller alive after it has closed.
    std::unique_ptr<TLVaultLockoutWindowController> *owner = nullptr;

    void vaultLockoutWindowTimeoutDidExpire(TLVaultLockoutWindowController *controller) override
    {
        log << "expired";
        // This leads to vaultLockoutWindowDidClose(), which may delete the controller, so nothing
        // may use it after this call.
        controller->closeWindow();
    }
    void vaultLockoutWindowDidClose(TLVaultLockoutWindowController *, bool expired) override
    {
        // arg() writes the bool as 1 or 0, hence "didClose:1" for an expired countdown.
        log << QString("didClose:%1").arg(expired);
        if (owner)
            owner->reset();
    }
};

} // namespace

class TLVaultLockoutWindowControllerTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ManualClock> clock;
    Clock *previousClock = nullptr;
    RecordingDelegate delegate;
    std::unique_ptr<TLVaultLockoutWindowController> controller;

    void open(double seconds)
    {
        controller = std::make_unique<TLVaultLockoutWindowController>(seconds);
        controller->setDelegate(&delegate);
        delegate.owner = &controller;
        controller->showWindow();
    }
    QString shown() const
    {
        // Reads the label and not the controller's number, so it tests what the user sees.
        return controller->window()->findChild<QLabel *>("timeRemainingTextField")->text();
    }

private slots:
    void init()
    {
        clock = std::make_unique<ManualClock>(1'700'000'000.0);
        // Installed before a controller exists, so that its timer runs on this clock; the former
        // clock is kept for cleanup().
        previousClock = Clock::setCurrent(clock.get());
        delegate = RecordingDelegate();
    }

    void cleanup()
    {
        // The order matters: the controller may still have a timer on the clock, and the clock
        // must no longer be the current one when it is deleted.
        controller.reset();
        Clock::setCurrent(previousClock);
        clock.reset();
    }

    void countdownTexts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("300") << 300.0 << "5 minutes 0 seconds";
        // Fractions are cut off and not rounded: 299 = 4 * 60 + 59.
        QTest::newRow("299.7 truncates") << 299.7 << "4 minutes 59 seconds";
        // Only a value of exactly 1 takes the singular; 0 is plural.
        QTest::newRow("121") << 121.0 << "2 minutes 1 second";
        QTest::newRow("119.99") << 119.99 << "1 minute 59 seconds";
        QTest::newRow("61") << 61.0 << "1 minute 1 second";
        QTest::newRow("60") << 60.0 << "1 minute 0 seconds";
        QTest::newRow("59.999") << 59.999 << "0 minutes 59 seconds";
        QTest::newRow("1") << 1.0 << "0 minutes 1 second";
        QTest::newRow("0.5") << 0.5 << "0 minutes 0 seconds";
        QTest::newRow("0") << 0.0 << "0 minutes 0 seconds";
        QTest::newRow("negative") << -12.0 << "0 minutes 0 seconds";
        // NaN fails every ordered comparison and has no integer value, so it needs its own care
        // and counts as nothing left.
        QTest::newRow("NaN") << std::nan("") << "0 minutes 0 seconds";
        // The largest unsigned 32-bit number: 71582788 * 60 + 15. Larger values are held at it.
        QTest::newRow("largest") << 4294967295.0 << "71582788 minutes 15 seconds";
        QTest::newRow("beyond the largest") << 1e15 << "71582788 minutes 15 seconds";
    }

    void countdownTexts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(TLVaultLockoutWindowController::timeRemainingText(seconds), text);
    }

    void aFreshLockoutCountsDownOnceASecond()
    {
        open(300.0);
        QCOMPARE(shown(), QString("5 minutes 0 seconds"));
        QVERIFY(controller->hasUpdateTimer());
        // 299.6 seconds are left, which would read 4 minutes 59 seconds; the label stays because
        // it changes only when the timer fires.
        clock->advance(0.4);
        QCOMPARE(shown(), QString("5 minutes 0 seconds"));
        clock->advance(0.6);
        QCOMPARE(shown(), QString("4 minutes 59 seconds"));
        clock->advance(59.0);
        QCOMPARE(shown(), QString("4 minutes 0 seconds"));
        clock->advance(1.0);
        QCOMPARE(shown(), QString("3 minutes 59 seconds"));
        QVERIFY(delegate.log.isEmpty());
    }

    void theEndExpiresOnceAndTheDelegateMayReleaseTheWindow()
    {
        // The timer fires with 1.5, 0.5 and then -0.5 seconds left, and only the last one is the
        // end.
        open(2.5);
        clock->advance(1.0);
        QCOMPARE(shown(), QString("0 minutes 1 second"));
        clock->advance(1.0);
        QCOMPARE(shown(), QString("0 minutes 0 seconds")); // 0.5 s left: not over yet
        QVERIFY(delegate.log.isEmpty());
        clock->advance(1.0); // the end passes: expired, closed and released in the callback
        QCOMPARE(delegate.log, QStringList({"expired", "didClose:1"}));
        // Emptied by the delegate through owner while the timer's callback was still running.
        QVERIFY(!controller);
        QCOMPARE(clock->activeTimerCount(), 0);
        // Further time must not bring a second report.
        clock->advance(10.0);
        QCOMPARE(delegate.log.size(), 2);
    }

    void aLockoutAlreadyOverStartsNoTimerAndWaitsForTheUser()
    {
        // A rest this small already counts as over, so there is no timer and hence no expiry
        // callback.
        open(0.00005);
        QVERIFY(!controller->hasUpdateTimer());
        QCOMPARE(clock->activeTimerCount(), 0);
        QCOMPARE(shown(), QString("0 minutes 0 seconds"));
        clock->advance(30.0);
        QVERIFY(delegate.log.isEmpty());
        QVERIFY(controller->isWindowVisible());
        QTest::mouseClick(controller->window()->findChild<QPushButton *>("cancelButton"),
                          Qt::LeftButton);
        // Closing still reports the lockout as expired, although "expired" itself was never
        // logged.
        QCOMPARE(delegate.log, QStringList{"didClose:1"});
    }

    void closingEarlyReportsNotExpired_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("button") << false;
        QTest::newRow("close box") << true;
    }

    void closingEarlyReportsNotExpired()
    {
        QFETCH(bool, closeBox);
        open(10.0);
        // Otherwise the callback would release the controller, and the visibility check below
        // would go through a null pointer.
        delegate.owner = nullptr;
        if (closeBox)
            QVERIFY(!controller->window()->close());
        else
            QTest::mouseClick(controller->window()->findChild<QPushButton *>("cancelButton"),
                              Qt::LeftButton);
        QCOMPARE(delegate.log, QStringList{"didClose:0"});
        QVERIFY(!controller->isWindowVisible());
    }

    void settingTheTimeRestartsTheCountdown()
    {
        open(10.0);
        delegate.owner = nullptr;
        clock->advance(0.5);
        // Set at 0.5, so the next second is counted from here and ends at 1.5, not at 1.0.
        controller->setTimeoutSecondsRemaining(120.0);
        QCOMPARE(shown(), QString("2 minutes 0 seconds"));
        QCOMPARE(controller->timeoutSecondsRemaining(), 120.0);
        clock->advance(0.9); // the old timer would have fired at 1.0
        QCOMPARE(shown(), QString("2 minutes 0 seconds"));
        clock->advance(0.1);
        QCOMPARE(shown(), QString("1 minute 59 seconds"));
        // The old timer must be stopped and not left running beside the new one.
        QCOMPARE(clock->activeTimerCount(), 1);
    }

    void remainingTimeNeverGoesNegativeAndReleaseStopsTheTimer()
    {
        open(5.0);
        delegate.owner = nullptr;
        // 5 - 1000 leaves -995 seconds, which has to be given as 0.
        clock->setNow(clock->now() + 1000.0); // the wall clock jumps past the end
        QCOMPARE(controller->timeoutSecondsRemaining(), 0.0);
        // Released without being closed first, so the destructor has to stop the timer; otherwise
        // the clock would call a deleted controller.
        controller.reset();
        QCOMPARE(clock->activeTimerCount(), 0);
    }
};

TL_QTEST_MAIN(TLVaultLockoutWindowControllerTest)
#include "TLVaultLockoutWindowController_test.moc"
