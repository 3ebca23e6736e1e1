/*
 * Implements the system clock and the steady ticker, formats dates as month/day/year, and provides
 * getters that fall back to a shared static clock or a silent RecordedPointer when given null.
 */
#include <chrono>
#include <ctime>

#include "platform/clock.h"
#include "platform/pointer.h"

namespace vek {

Date SystemClock::today() const {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    // tm counts years from 1900 and months from 0, which the return converts to calendar values.
    localtime_r(&t, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

long long SteadyTicker::milliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string short_date_text(const Date& d) {
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

const Clock& clock_or_system(const Clock* clock) {
    // Function-local statics are built on first use and shared by every caller that passes null.
    static SystemClock system;
    return clock ? *clock : system;
}

BusyPointer& pointer_or_silent(BusyPointer* pointer) {
    static RecordedPointer silent;
    return pointer ? *pointer : silent;
}

}  // namespace vek
