/*
 * Drives a hand-moved clock and its timers, then the process-wide clock that can be swapped. The
 * timer tests start timers on a ManualClock, move time only through advance, and have each
 * callback record clock.now(), so due times can be compared without real waiting. The last test
 * installs manual clocks as the current one and checks that system time returns, once after an
 * explicit restore and once after the installed clock is destroyed.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

struct Firing
{
    std::string name;
    double at;
    bool operator==(const Firing &) const = default;
};

} // namespace

TEST(ManualClock, FiresDueTimersInOrderWithTheirDueTimes)
{
    ManualClock clock(100.0);
    std::vector<Firing> log;
    auto once = clock.makeTimer();
    auto every = clock.makeTimer();
    once->start(2.5, false, [&] { log.push_back({"once", clock.now()}); });
    every->start(1.0, true, [&] { log.push_back({"every", clock.now()}); });

    // A single advance spans several due times. Inside each callback now() must read that timer's
    // due time, not the end point 103.0, so the log shows 102.5 between 102.0 and 103.0. The last
    // firing falls exactly on the end point, which therefore counts as due.
    clock.advance(3.0);
    const std::vector<Firing> expected = {
        {"every", 101.0}, {"every", 102.0}, {"once", 102.5}, {"every", 103.0}};
    EXPECT_EQ(log, expected);
    EXPECT_DOUBLE_EQ(clock.now(), 103.0);
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(every->isActive());
    EXPECT_EQ(clock.activeTimerCount(), 1);
}

TEST(ManualClock, StoppedOrDestroyedTimersDoNotFire)
{
    ManualClock clock;
    int fired = 0;
    auto stopped = clock.makeTimer();
    // A repeating timer would fire five times in the advance below, so a count of 0 shows that
    // stop cancels the repeats as well.
    stopped->start(1.0, true, [&] { ++fired; });
    stopped->stop();
    {
        auto gone = clock.makeTimer();
        gone->start(1.0, false, [&] { ++fired; });
    }
    clock.advance(5.0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.activeTimerCount(), 0);
}

TEST(ManualClock, ATimerMayDestroyItselfInItsCallback)
{
    ManualClock clock(0.0);
    std::unique_ptr<Timer> timer = clock.makeTimer();
    std::vector<double> firings;
    // The callback resets the pointer that owns its own timer, so advance has to survive the timer
    // vanishing in mid-call. Without the reset, the repeating timer would log ten firings instead
    // of two.
    timer->start(1.0, true, [&] {
        firings.push_back(clock.now());
        if (firings.size() == 2)
            timer.reset();
    });
    clock.advance(10.0);
    EXPECT_EQ(firings, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(timer, nullptr);
}

TEST(ManualClock, RestartCountsFromNowAndTinyIntervalsRunAtOneMillisecond)
{
    struct Case
    {
        double interval;
        double expectedDue;
    };
    for (const Case c : {Case{0.0, 0.001}, Case{-4.0, 0.001}, Case{0.0005, 0.001}, Case{2.0, 2.0}}) {
        ManualClock clock(0.0);
        auto timer = clock.makeTimer();
        double firedAt = -1;
        timer->start(c.interval, false, [&] { firedAt = clock.now(); });
        clock.advance(5.0);
        EXPECT_DOUBLE_EQ(firedAt, c.expectedDue) << "interval " << c.interval;
    }

    ManualClock clock(0.0);
    auto timer = clock.makeTimer();
    double firedAt = -1;
    timer->start(3.0, false, [&] { firedAt = clock.now(); });
    clock.advance(2.0);
    // Restarting at time 2.0 replaces the due time 3.0 with 2.0 + 3.0 = 5.0, so nothing has fired
    // at 4.0.
    timer->start(3.0, false, [&] { firedAt = clock.now(); });
    clock.advance(2.0);
    EXPECT_DOUBLE_EQ(firedAt, -1);
    clock.advance(1.0);
    EXPECT_DOUBLE_EQ(firedAt, 5.0);
}

TEST(Clock, CurrentIsTheSystemClockUnlessOneIsInstalled)
{
    const double before = std::chrono::duration<double>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const double systemNow = Clock::current().now();
    EXPECT_GE(systemNow, before);
    EXPECT_LT(systemNow - before, 60.0);

    {
        ManualClock manual(42.0);
        Clock *previous = Clock::setCurrent(&manual);
        EXPECT_DOUBLE_EQ(Clock::current().now(), 42.0);
        Clock::setCurrent(previous);
    }
    EXPECT_GE(Clock::current().now(), before);

    // A manual clock that goes away while installed uninstalls itself.
    {
        ManualClock manual(7.0);
        // The returned previous clock is ignored on purpose here: only the destructor of manual
        // can bring the system clock back.
        Clock::setCurrent(&manual);
    }
    EXPECT_GE(Clock::current().now(), before);
}
