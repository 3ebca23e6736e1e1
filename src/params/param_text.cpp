/*
 * Reads a parameter window's numeric cell text as a 4-byte float and builds the messages those
 * windows show when they refuse a value or cannot store one. cell_float reads a text with no digit
 * as 0 and gives no value past the float range. The two value messages trim the field heading
 * before naming it.
 */
#include "params/param_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/numtext.h"

namespace vek {

std::optional<float> cell_float(const std::string& text) {
    const bool has_digit =
        std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    // Texts such as "-", "." or "-." have no digit, so they read as 0 here and never reach the
    // number parsers.
    if (!has_digit) return 0.0f;
    // A number the filter let through is a whole-text number; anything else
    // (a text put there by other means) counts by its leading number.
    const double v = strict_value(text).value_or(lenient_value(text));
    // NaN, infinities and magnitudes past the float maximum (about 3.4e38, so 1e39 fails) give no
    // value, so the cast below never overflows.
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(v);
}

std::string out_of_range_message(const std::string& heading) {
    std::string name = heading;
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    return name + ": the number is too large.";
}

std::string out_of_bound_message(const std::string& heading, const ValueBound& bound) {
    std::string name = heading;
    while (!name.empty() && (name.back() == ' ' || name.back() == ':')) name.pop_back();
    return name + ": the number must be " + bound.range + ".";
}

std::string project_replaced_message(const std::string& caption) {
    return "The project was replaced while the " + caption + " window was open: its changes were not stored.";
}

}  // namespace vek
