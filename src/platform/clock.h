#pragma once
// Today's date, replaceable in tests.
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

// A date in the short form the program prints on its reports: month/day/year
// without leading zeros and with the full year ("3/7/2026").
std::string short_date_text(const Date& d);

}  // namespace vek
