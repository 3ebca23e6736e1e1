/*
 * Converts numbers to texts and texts to numbers without touching the process locale. For output,
 * to_decimal rounds a value to a set count of significant digits as a Decimal, and format_decimal
 * lays it out in fixed or exponent form. For a digit pattern, parse_pattern reads the pattern
 * once, round_decimal rounds the Decimal to the pattern's decimals, and layout_pattern writes the
 * result. The exact forms try more and more digits until the text reads back through strict_float
 * and strict_value. For input, scan_number measures the longest number at the front of a text and
 * convert_token turns exactly that token into a value.
 */
#include "platform/numtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

// Every conversion here is independent of the process locale (the window
// toolkit sets it from the environment): to_chars and from_chars only.

namespace vek {
namespace {

// A finite non-zero magnitude as decimal digits: value = 0.d1d2d3... x 10^(exp10 + 1),
// that is d1.d2d3... x 10^exp10. Digits carry no trailing zeros.
struct Decimal {
    bool negative = false;
    std::string digits;  // empty for zero
    int exp10 = 0;
};

// Precondition: value finite and significant at least 1. to_chars writes significant digits in
// scientific form, e.g. 0.1f (promoted to double) at 7 gives "1.000000e-01", which becomes digits
// "1" and exp10 -1. A carry such as 9.9999999 into 10 is already moved into the exponent by
// to_chars.
Decimal to_decimal(double value, int significant) {
    Decimal d;
    if (value == 0.0) return d;  // also minus zero
    d.negative = value < 0.0;
    char buf[64];
    // At most 17 significant digits, a point, "e", a sign and three exponent digits are written,
    // so 64 bytes are more than enough.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, significant - 1);
    std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
    const auto e = s.find('e');
    for (char c : s.substr(0, e))
        if (c != '.') d.digits.push_back(c);
    int exp = 0;
    // from_chars does not accept a leading '+', so it is stepped over; a '-' is read as part of
    // the exponent.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    d.exp10 = exp;
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    return d;
}

// max_fixed_exp: the first decimal exponent written in exponent form.
std::string format_decimal(const Decimal& d, int max_fixed_exp, bool with_sign_blank, bool leading_zero) {
    std::string out;
    // Zero never takes exponent form or a leading zero, whatever the flags.
    if (d.digits.empty()) return with_sign_blank ? " 0" : "0";
    out += d.negative ? "-" : (with_sign_blank ? " " : "");
    const std::string& g = d.digits;
    const int e = d.exp10;
    if (e >= max_fixed_exp || e < -4) {
        out += g[0];
        if (g.size() > 1) {
            out += '.';
            out.append(g, 1, std::string::npos);
        }
        out += 'E';
        out += e < 0 ? '-' : '+';
        std::string ed = std::to_string(std::abs(e));
        // Exponents are padded to two digits, and three-digit ones such as 308 are written whole.
        if (ed.size() < 2) ed.insert(ed.begin(), '0');
        out += ed;
        return out;
    }
    if (e >= 0) {
        // int_len digits go before the point: digits "1" with e=2 are padded to "100"; digits
        // "2040816" with e=0 split into "2.040816".
        const auto int_len = static_cast<std::size_t>(e) + 1;
        if (g.size() <= int_len) {
            out += g;
            out.append(int_len - g.size(), '0');
        } else {
            out.append(g, 0, int_len);
            out += '.';
            out.append(g, int_len, std::string::npos);
        }
    } else {
        if (leading_zero) out += '0';
        out += '.';
        // -e-1 zeros come between the point and the digits: digits "25" with e=-1 give ".25", and
        // digits "1" with e=-4 give ".0001".
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out += g;
    }
    return out;
}

std::string non_finite_text(double value, bool with_sign_blank) {
    if (std::isnan(value)) return with_sign_blank ? " NAN" : "NAN";
    // Minus infinity always has its "-", and NaN never has a sign.
    if (value < 0) return "-INF";
    return with_sign_blank ? " INF" : "INF";
}

// Each count is both the significant digits kept and the first exponent written in exponent form.
constexpr int kFloatDigits = 7;
constexpr int kDoubleDigits = 15;

std::string float_text(float value, bool sign_blank, bool leading_zero) {
    if (!std::isfinite(value)) return non_finite_text(value, sign_blank);
    return format_decimal(to_decimal(value, kFloatDigits), kFloatDigits, sign_blank, leading_zero);
}

std::string double_text(double value, bool sign_blank, bool leading_zero) {
    if (!std::isfinite(value)) return non_finite_text(value, sign_blank);
    return format_decimal(to_decimal(value, kDoubleDigits), kDoubleDigits, sign_blank, leading_zero);
}

// ---- patterns ----

struct Pattern {
    std::string prefix, suffix;
    int min_int_digits = 0;  // "0" placeholders before the point
    bool grouping = false;
    bool has_point = false;
    int decimals = 0;           // placeholders after the point
    int required_decimals = 0;  // up to the last "0" after the point
};

bool is_placeholder(char c) { return c == '0' || c == '#'; }

// The pattern's body runs from the first to the last of "0", "#", "." and ","; other characters
// inside it add nothing. Example: "##,##0.000" gives grouping, one required integer digit and 3
// decimals, all required; "0.00%" keeps "%" as the suffix.
Pattern parse_pattern(std::string_view p) {
    Pattern pat;
    std::size_t first = p.size(), last = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (is_placeholder(p[i]) || p[i] == '.' || p[i] == ',') {
            if (first == p.size()) first = i;
            last = i;
        }
    }
    if (first == p.size()) {  // no placeholder at all: the pattern is copied
        pat.prefix = std::string(p);
        return pat;
    }
    pat.prefix = std::string(p.substr(0, first));
    pat.suffix = std::string(p.substr(last + 1));
    bool after_point = false;
    for (std::size_t i = first; i <= last; ++i) {
        const char c = p[i];
        if (c == '.') {
            // Only the first point counts; later points inside the body are passed over.
            if (!after_point) {
                after_point = true;
                pat.has_point = true;
            }
        } else if (c == ',') {
            // A comma after the point does not turn on grouping.
            if (!after_point) pat.grouping = true;
        } else if (c == '0' || c == '#') {
            if (after_point) {
                ++pat.decimals;
                // required_decimals stops at the last "0", so "#0.0#" has 2 decimals of which 1 is
                // always written.
                if (c == '0') pat.required_decimals = pat.decimals;
            } else if (c == '0') {
                ++pat.min_int_digits;
            }
        }
    }
    return pat;
}

// The value rounded to `decimals` places, halves away from zero, as integer and
// fraction digit strings (integer without leading zeros, fraction exactly
// `decimals` long).
struct Rounded {
    bool negative = false;
    std::string int_digits;
    std::string frac_digits;
    bool is_zero() const {
        return std::all_of(int_digits.begin(), int_digits.end(), [](char c) { return c == '0'; }) &&
               std::all_of(frac_digits.begin(), frac_digits.end(), [](char c) { return c == '0'; });
    }
};

// keep counts the digits at or above 10^-decimals, and the first dropped digit decides the
// rounding of the magnitude, so halves go away from zero. Example: 1.005f at 7 digits is "1005"
// with top 0; with 2 decimals keep is 3, the dropped '5' rounds up to "101", which gives integer
// "1" and fraction "01".
Rounded round_decimal(const Decimal& d, int decimals) {
    Rounded r;
    r.negative = d.negative;
    // All digits as a fixed-point string: position 0 is the digit of 10^top.
    std::string digits = d.digits;
    int top = d.exp10;  // exponent of digits[0]
    if (digits.empty()) {
        r.frac_digits.assign(static_cast<std::size_t>(decimals), '0');
        return r;
    }
    // Keep the digits down to 10^-decimals.
    const long keep = static_cast<long>(top) + 1 + decimals;
    // A negative keep means the first digit lies below 10^-(decimals+1), under half the last
    // place: 0.0009 with 2 decimals has top -4 and keep -1, and rounds to zero.
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<long>(digits.size())) {
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            long i = keep - 1;
            for (; i >= 0; --i) {
                auto& c = digits[static_cast<std::size_t>(i)];
                if (c == '9') {
                    c = '0';
                } else {
                    ++c;
                    break;
                }
            }
            // A carry out of every digit adds a leading 1 one place higher. With keep 0 this is
            // how 0.006 with 2 decimals becomes digits "1" at top -2, then "0.01".
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++top;
            }
        }
    }
    // Lay the kept digits out around the point.
    if (digits.empty()) {
        // Everything lay below the last place kept: the value rounds to zero.
        r.frac_digits.assign(static_cast<std::size_t>(decimals), '0');
        return r;
    }
    if (top >= 0) {
        const auto int_len = static_cast<std::size_t>(top) + 1;
        if (digits.size() <= int_len) {
            r.int_digits = digits + std::string(int_len - digits.size(), '0');
        } else {
            r.int_digits = digits.substr(0, int_len);
            r.frac_digits = digits.substr(int_len);
        }
    } else {
        // The value lies below 1, so the integer part stays empty and -top-1 zeros lead the
        // fraction.
        r.frac_digits = std::string(static_cast<std::size_t>(-top - 1), '0') + digits;
    }
    // The fraction is padded with zeros to exactly `decimals` digits, the length layout_pattern
    // and rounded_plain expect.
    r.frac_digits.resize(static_cast<std::size_t>(decimals), '0');
    // Leading zeros of the integer part (possible only after a carry into "0").
    const auto nz = r.int_digits.find_first_not_of('0');
    // An empty integer part means zero; layout_pattern fills it to the pattern's minimum and
    // rounded_plain writes "0".
    r.int_digits = nz == std::string::npos ? std::string() : r.int_digits.substr(nz);
    return r;
}

// Example: integer "1234" and fraction "500" with "##,##0.000" give "1,234.500". A comma goes
// before each digit that has a multiple of three digits after it.
std::string layout_pattern(const Rounded& r, const Pattern& pat) {
    std::string int_part = r.int_digits;
    if (static_cast<int>(int_part.size()) < pat.min_int_digits)
        int_part.insert(0, static_cast<std::size_t>(pat.min_int_digits) - int_part.size(), '0');
    if (pat.grouping && int_part.size() > 3) {
        std::string grouped;
        const std::size_t n = int_part.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) grouped += ',';
            grouped += int_part[i];
        }
        int_part = std::move(grouped);
    }
    std::string frac = r.frac_digits;
    while (static_cast<int>(frac.size()) > pat.required_decimals && frac.back() == '0') frac.pop_back();
    std::string out;
    // The sign comes before the prefix and is left out when every kept digit is zero.
    if (r.negative && !r.is_zero()) out += '-';
    out += pat.prefix;
    out += int_part;
    if (pat.has_point) {
        out += '.';
        out += frac;
    }
    out += pat.suffix;
    return out;
}

// Writes the rounded value in the syntax scan_number accepts, e.g. "-1.01" or "0.99", for
// convert_token to read back.
std::string rounded_plain(const Rounded& r) {
    std::string s = r.negative ? "-" : "";
    s += r.int_digits.empty() ? "0" : r.int_digits;
    if (!r.frac_digits.empty()) {
        s += '.';
        s += r.frac_digits;
    }
    return s;
}

// ---- scanning numbers ----

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Length of the longest prefix of s that is a number, 0 when none.
std::size_t scan_number(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t mant_digits = 0;
    while (i < s.size() && is_digit(s[i])) {
        ++i;
        ++mant_digits;
    }
    if (i < s.size() && s[i] == '.') {
        std::size_t j = i + 1;
        std::size_t frac = 0;
        while (j < s.size() && is_digit(s[j])) {
            ++j;
            ++frac;
        }
        // The point belongs to the number only when a digit lies on one side of it or the other.
        if (mant_digits + frac > 0) {
            i = j;
            mant_digits += frac;
        }
    }
    if (mant_digits == 0) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t exp_start = j;
        while (j < s.size() && is_digit(s[j])) ++j;
        if (j > exp_start) i = j;
    }
    return i;
}

// Converts a token that scan_number accepted whole. No value when its magnitude
// is beyond T's range; a magnitude below T's smallest gives 0.
template <class T>
std::optional<T> convert_token(std::string_view token) {
    std::string clean;
    clean.reserve(token.size());
    bool negative = false;
    std::size_t i = 0;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        i = 1;
    }
    for (; i < token.size(); ++i) {
        const char c = token[i];
        clean.push_back(c == 'D' || c == 'd' || c == 'E' ? 'e' : c);
    }
    T value{};
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), value, std::chars_format::general);
    // from_chars reports both overflow and underflow as out of range, so the decimal exponent of
    // the first significant digit tells them apart. Example: "123e400" has magnitude 402 and gives
    // no value; "0.00012e-400" has magnitude -404 and gives 0. The exponent is capped at 100000,
    // which keeps ev from overflowing a long.
    if (res.ec == std::errc::result_out_of_range) {
        // Tell overflow from underflow by the decimal exponent of the first
        // significant digit.
        long exp10 = 0;
        std::size_t k = 0;
        long int_digits = 0;
        bool seen = false;
        long lead_frac_zeros = 0;
        for (; k < clean.size() && is_digit(clean[k]); ++k) {
            if (clean[k] != '0') seen = true;
            if (seen) ++int_digits;
        }
        if (k < clean.size() && clean[k] == '.') {
            ++k;
            for (; k < clean.size() && is_digit(clean[k]); ++k) {
                if (!seen) {
                    if (clean[k] == '0') {
                        ++lead_frac_zeros;
                    } else {
                        seen = true;
                    }
                }
            }
        }
        if (k < clean.size() && clean[k] == 'e') {
            ++k;
            bool eneg = false;
            if (k < clean.size() && (clean[k] == '+' || clean[k] == '-')) eneg = clean[k++] == '-';
            long ev = 0;
            for (; k < clean.size() && is_digit(clean[k]); ++k) ev = std::min(ev * 10 + (clean[k] - '0'), 100000L);
            exp10 = eneg ? -ev : ev;
        }
        const long magnitude = int_digits > 0 ? exp10 + int_digits - 1 : exp10 - lead_frac_zeros - 1;
        // A magnitude of 0 or less means a leading digit in the units place or lower, which no
        // out-of-range overflow can have.
        if (magnitude > 0) return std::nullopt;
        value = T(0);
    } else if (res.ec != std::errc() || res.ptr != clean.data() + clean.size()) {
        return std::nullopt;  // not reached for a scanned token
    } else if (std::isinf(value)) {
        return std::nullopt;  // some libraries give infinity for an overflow
    }
    return negative ? -value : value;
}

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

// ---- number text -------------------------------------------------------------

std::string number_text(float value) { return float_text(value, true, false); }
std::string number_text(double value) { return double_text(value, true, false); }
// to_string writes the minus; the blank goes only before a value that is not negative.
std::string integer_text(long long value, bool sign_blank) {
    std::string s(value < 0 || !sign_blank ? "" : " ");
    s += std::to_string(value);
    return s;
}

std::string plain_text(float value) { return float_text(value, false, true); }
std::string plain_text(double value) { return double_text(value, false, true); }

// ---- exact number text ---------------------------------------------------------

namespace {

// These counts equal the max_digits10 of float and double, so the last try in exact_decimal always
// reads back.
constexpr int kFloatExactDigits = 9;
constexpr int kDoubleExactDigits = 17;

// Whether a text reads back as the float: converted directly (the file reader)
// and through a double (the windows' cells), whose second rounding could
// differ from the first near a midpoint between two floats.
bool reads_back(const std::string& text, float value) {
    const std::optional<float> direct = strict_float(text);
    const std::optional<double> wide = strict_value(text);
    return direct && wide && *direct == value && static_cast<float>(*wide) == value;
}

bool reads_back(const std::string& text, double value) {
    const std::optional<double> v = strict_value(text);
    return v && *v == value;
}

// The decimal of the fewest digits from `least` up to `most` that reads back
// as the value; `most` digits always do.
template <class T>
Decimal exact_decimal(T value, int least, int most) {
    for (int digits = least; digits < most; ++digits) {
        Decimal d = to_decimal(value, digits);
        if (reads_back(format_decimal(d, most, false, true), value)) return d;
    }
    return to_decimal(value, most);
}

std::string exact_float_text(float value, bool sign_blank, bool leading_zero) {
    if (!std::isfinite(value)) return non_finite_text(value, sign_blank);
    // Exponent form still begins at kFloatDigits, so 5123456.5f with 8 digits keeps e=6 and is
    // written in fixed form.
    return format_decimal(exact_decimal(value, kFloatDigits, kFloatExactDigits), kFloatDigits, sign_blank,
                          leading_zero);
}

std::string exact_double_text(double value, bool sign_blank, bool leading_zero) {
    if (!std::isfinite(value)) return non_finite_text(value, sign_blank);
    return format_decimal(exact_decimal(value, kDoubleDigits, kDoubleExactDigits), kDoubleDigits, sign_blank,
                          leading_zero);
}

}  // namespace

std::string exact_number_text(float value) { return exact_float_text(value, true, false); }
std::string exact_number_text(double value) { return exact_double_text(value, true, false); }
std::string exact_plain_text(float value) { return exact_float_text(value, false, true); }
std::string exact_plain_text(double value) { return exact_double_text(value, false, true); }

// ---- pattern text ------------------------------------------------------------

namespace {

// Rounding starts from the 7 or 15 digit decimal, so 345678.25f is first "3456782" and gives
// "345678.20" with two decimals.
Rounded pattern_round(double value, int significant, const Pattern& pat) {
    return round_decimal(to_decimal(value, significant), pat.decimals);
}

std::string pattern_text_impl(double value, int significant, std::string_view pattern) {
    const Pattern pat = parse_pattern(pattern);
    if (!std::isfinite(value)) return non_finite_text(value, false);
    return layout_pattern(pattern_round(value, significant, pat), pat);
}

}  // namespace

std::string pattern_text(float value, std::string_view pattern) {
    return pattern_text_impl(value, kFloatDigits, pattern);
}

std::string exact_pattern_text(float value, std::string_view pattern) {
    const Pattern pat = parse_pattern(pattern);
    if (!std::isfinite(value)) return non_finite_text(value, false);
    return layout_pattern(round_decimal(exact_decimal(value, kFloatDigits, kFloatExactDigits), pat.decimals), pat);
}

std::string pattern_text(double value, std::string_view pattern) {
    return pattern_text_impl(value, kDoubleDigits, pattern);
}

float pattern_value(float value, std::string_view pattern) {
    if (!std::isfinite(value)) return value;
    const Pattern pat = parse_pattern(pattern);
    const Rounded r = pattern_round(value, kFloatDigits, pat);
    // A value that rounds to zero gives plus zero, never minus zero.
    if (r.is_zero()) return 0.0f;
    // A rounded value beyond the float range keeps the largest float.
    return convert_token<float>(rounded_plain(r))
        .value_or(r.negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max());
}

double pattern_value(double value, std::string_view pattern) {
    if (!std::isfinite(value)) return value;
    const Pattern pat = parse_pattern(pattern);
    const Rounded r = pattern_round(value, kDoubleDigits, pat);
    if (r.is_zero()) return 0.0;
    return convert_token<double>(rounded_plain(r))
        .value_or(r.negative ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max());
}

std::string pattern_number(float value, std::string_view pattern) { return number_text(pattern_value(value, pattern)); }

std::string pattern_number(double value, std::string_view pattern) {
    return number_text(pattern_value(value, pattern));
}

// ---- texts as numbers -----------------------------------------------------------

std::size_t number_prefix_length(std::string_view text) { return scan_number(text); }

// convert_token refuses only an overflowing token (an underflow gives 0), so the fallback is an
// infinity with the token's sign; text[0] is that sign once blanks are skipped.
double lenient_value(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    const std::size_t n = scan_number(text);
    if (n == 0) return 0.0;
    const auto v = convert_token<double>(text.substr(0, n));
    if (v) return *v;
    return text[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

std::optional<double> strict_value(std::string_view text) {
    text = trim_blanks(text);
    // scan_number must take the whole trimmed text, so "12abc" and "1.5E" are refused here.
    if (text.empty() || scan_number(text) != text.size()) return std::nullopt;
    return convert_token<double>(text);
}

std::optional<float> strict_float(std::string_view text) {
    text = trim_blanks(text);
    if (text.empty() || scan_number(text) != text.size()) return std::nullopt;
    return convert_token<float>(text);
}

std::optional<std::int16_t> strict_int16(std::string_view text) {
    const auto v = strict_value(text);
    if (!v) return std::nullopt;
    // The text goes through a double first, so halves round to even: "2.5" gives 2.
    return round_to_int16(*v);
}

// ---- rounding -------------------------------------------------------------------

double round_half_even(double value) {
    if (!std::isfinite(value)) return value;
    // Example: 2.5 gives floor 2 and diff .5, and 2 is even; 3.5 gives 4; -2.5 has floor -3, which
    // fmod finds odd, so it gives -2.
    const double fl = std::floor(value);
    const double diff = value - fl;  // exact for doubles
    if (diff < 0.5) return fl;
    if (diff > 0.5) return fl + 1.0;
    return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
}

std::optional<std::int16_t> round_to_int16(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = round_half_even(value);
    // The bounds test the rounded value: 32767.5 rounds to 32768 and fails, while -32768.5 rounds
    // to -32768 and passes.
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t to_int16(double value) {
    if (auto r = round_to_int16(value)) return *r;
    // The plain form writes the value without a sign blank, e.g. "Overflow: 40000 does not fit
    // ...".
    throw OverflowError("Overflow: " + plain_text(value) + " does not fit a 2-byte integer (-32768 to 32767)");
}

std::optional<std::int32_t> round_to_int32(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double r = round_half_even(value);
    if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::string error_text(int number, const std::string& description) {
    // The number goes through the integer number_text with its sign blank, so 6 gives "Error # 6
    // occured: " and then the description.
    return "Error #" + number_text(number) + " occured: " + description;
}

std::string error_text(const RunTimeError& e) { return error_text(e.number(), e.what()); }

}  // namespace vek
