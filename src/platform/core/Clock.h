#pragma once

#include <functional>
#include <memory>
#include <vector>

// The time of day and the timers the program waits on, behind one seam so that tests can
// drive both by hand. Everything on the main thread.
//
// Clock::current() is the clock every caller uses: a SystemClock unless a test installed a
// ManualClock with Clock::setCurrent().

// A timer made by a clock: one-shot or repeating, calling its callback on the main thread.
// Destroying it stops it; a timer may be destroyed from inside its own callback.
class Timer
{
public:
    virtual ~Timer() = default;

    // (Re)starts the timer: the callback runs `intervalSeconds` from now, and every
    // `intervalSeconds` after that when `repeating`. Intervals below 1 ms run at 1 ms.
    virtual void start(double intervalSeconds, bool repeating, std::function<void()> callback) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class Clock
{
public:
    virtual ~Clock() = default;

    // Seconds since 1970-01-01 UTC.
    virtual double now() const = 0;
    virtual std::unique_ptr<Timer> makeTimer() = 0;

    static Clock &current();
    // Installs `clock` (nullptr: the system clock again) and returns the one before.
    static Clock *setCurrent(Clock *clock);

    // The shortest interval a timer runs at.
    static constexpr double kMinimumInterval = 0.001;
};

// The real time of day and QTimer (Qt::PreciseTimer).
class SystemClock final : public Clock
{
public:
    double now() const override;
    std::unique_ptr<Timer> makeTimer() override;
};

// A clock that stands still until told to move. advance() fires every timer that falls due
// on the way, in the order of their due times, with now() reading each due time as it fires.
class ManualClock final : public Clock
{
public:
    explicit ManualClock(double now = 1'000'000'000.0);
    ~ManualClock() override;

    double now() const override { return _now; }
    std::unique_ptr<Timer> makeTimer() override;

    // Moves the time forward by `seconds` (negative values move nothing), firing due timers.
    void advance(double seconds);
    // Sets the time without firing anything (a jump of the wall clock).
    void setNow(double now) { _now = now; }
    // The timers made by this clock that are running now.
    int activeTimerCount() const;

private:
    class ManualTimer;
    friend class ManualTimer;

    double _now;
    std::vector<ManualTimer *> _timers;
};
