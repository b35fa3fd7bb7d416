/*
 * Provides the current time and timers through a replaceable clock: the real one reads the system
 * time and wraps QTimer, the manual one moves only when told. Callers reach a clock through one
 * global pointer, which falls back to a static system clock while it is null. Manual timers and
 * their clock hold raw pointers to each other, so each side unhooks itself when it is destroyed
 * and either may go first.
 */
#include "platform/core/Clock.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace {

SystemClock &systemClock()
{
    static SystemClock clock;
    return clock;
}

Clock *g_current = nullptr;

double clampedInterval(double seconds)
{
    if (!(seconds >= Clock::kMinimumInterval)) // also NaN
        return Clock::kMinimumInterval;
    return seconds;
}

class SystemTimer final : public Timer
{
public:
    SystemTimer() : _timer(new QTimer)
    {
        _timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(_timer, &QTimer::timeout, _timer, [this] {
            // Copy first: the callback may restart this timer or destroy it.
            auto callback = _callback;
            if (callback)
                callback();
        });
    }

    ~SystemTimer() override
    {
        _timer->stop();
        QObject::disconnect(_timer, nullptr, nullptr, nullptr);
        // We may be inside the timer's own timeout signal: let the event loop delete it.
        _timer->deleteLater();
    }

    void start(double intervalSeconds, bool repeating, std::function<void()> callback) override
    {
        _callback = std::move(callback);
        // Rounded up so the timer is not set shorter than asked: 0.0015 s becomes 2 ms. The cap
        // below keeps the conversion to int in range, at about 24.8 days.
        const double ms = std::ceil(clampedInterval(intervalSeconds) * 1000.0);
        const double maxMs = double(std::numeric_limits<int>::max());
        _timer->setSingleShot(!repeating);
        _timer->start(int(std::min(ms, maxMs)));
    }

    void stop() override { _timer->stop(); }
    bool isActive() const override { return _timer->isActive(); }

private:
    QTimer *_timer;
    std::function<void()> _callback;
};

} // namespace

Clock &Clock::current() { return g_current ? *g_current : systemClock(); }

Clock *Clock::setCurrent(Clock *clock)
{
    // Read before the switch. With nothing installed this is the system clock's address, not null,
    // so the result can be passed back in to restore it.
    Clock *before = &current();
    g_current = clock;
    return before;
}

double SystemClock::now() const
{
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<Timer> SystemClock::makeTimer() { return std::make_unique<SystemTimer>(); }

// ---------------------------------------------------------------------------------------

class ManualClock::ManualTimer final : public Timer
{
public:
    explicit ManualTimer(ManualClock *clock) : _clock(clock) { _clock->_timers.push_back(this); }
    ~ManualTimer() override
    {
        if (_clock)
            std::erase(_clock->_timers, this);
    }

    void start(double intervalSeconds, bool repeating, std::function<void()> callback) override
    {
        _interval = clampedInterval(intervalSeconds);
        _repeating = repeating;
        _callback = std::move(callback);
        // After the clock is gone the timer can still be started, but nothing is left to fire it.
        _due = (_clock ? _clock->_now : 0.0) + _interval;
        _active = true;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    ManualClock *_clock;
    std::function<void()> _callback;
    double _interval = 0;
    double _due = 0;
    bool _repeating = false;
    bool _active = false;
};

ManualClock::ManualClock(double now) : _now(now) {}

ManualClock::~ManualClock()
{
    for (ManualTimer *timer : _timers)
        timer->_clock = nullptr;
    if (g_current == this)
        g_current = nullptr;
}

std::unique_ptr<Timer> ManualClock::makeTimer() { return std::make_unique<ManualTimer>(this); }

int ManualClock::activeTimerCount() const
{
    return int(std::count_if(_timers.begin(), _timers.end(),
                             [](const ManualTimer *t) { return t->_active; }));
}

// From time 0, a repeating 2 s timer and advance(5) give calls at 2 and 4; its due time is then 6
// and the time ends at 5.
void ManualClock::advance(double seconds)
{
    if (!(seconds > 0))
        return;
    const double end = _now + seconds;
    // The search starts afresh after each callback, because a callback may start, stop, create or
    // destroy timers.
    for (;;) {
        ManualTimer *next = nullptr;
        // The strict comparison lets the timer created first win when due times are equal.
        for (ManualTimer *timer : _timers)
            if (timer->_active && timer->_due <= end && (!next || timer->_due < next->_due))
                next = timer;
        if (!next)
            break;
        // setNow() may have jumped past the due time; max keeps the time from running backwards.
        _now = std::max(_now, next->_due);
        // The state is settled before the callback runs, so a start() or stop() made inside it has
        // the last word.
        if (next->_repeating)
            next->_due += next->_interval;
        else
            next->_active = false;
        auto callback = next->_callback; // the callback may destroy the timer
        if (callback)
            callback();
    }
    _now = end;
}
