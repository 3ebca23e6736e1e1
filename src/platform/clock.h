#pragma once
// Today's date, replaceable in tests.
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

}  // namespace vek
