#pragma once
// Today's date, and a monotonic clock in milliseconds; both replaceable in tests.
#include <string>

namespace vek {

struct Date {
    int year = 0, month = 0, day = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;
};

class SystemClock final : public Clock {
public:
    Date today() const override;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(Date d) : date_(d) {}
    Date today() const override { return date_; }

private:
    Date date_;
};

const Clock& clock_or_system(const Clock* clock);

// Milliseconds on a clock that never goes back (for spacing work out in time).
class Ticker {
public:
    virtual ~Ticker() = default;
    virtual long long milliseconds() const = 0;
};

class SteadyTicker final : public Ticker {
public:
    long long milliseconds() const override;
};

// A ticker that shows what a test sets, and moves on by `step` at every reading.
class ManualTicker final : public Ticker {
public:
    explicit ManualTicker(long long start = 0, long long step = 0) : now_(start), step_(step) {}
    long long milliseconds() const override {
        const long long t = now_;
        now_ += step_;
        return t;
    }
    void set(long long ms) { now_ = ms; }

private:
    mutable long long now_;
    long long step_;
};

// A date in the short form the program prints on its reports: month/day/year
// without leading zeros and with the full year ("3/7/2026").
std::string short_date_text(const Date& d);

}  // namespace vek
