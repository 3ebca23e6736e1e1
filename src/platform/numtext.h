#pragma once
// Numbers as texts and texts as numbers, the one implementation every message,
// caption, table cell, report and file of the program uses.
//
// Forms of a number as text:
//  - number text (also called the signed form): a blank before a number that is
//    not negative, "-" before a negative one, no zero before the point of a
//    magnitude below 1, no trailing zeros, no point for a whole number:
//        0.5 -> " .5"   -0.25 -> "-.25"   0 -> " 0"   100 -> " 100"
//    A 4-byte float is first taken as its nearest decimal of 7 significant
//    digits (0.1f -> " .1", 2.0408163f -> " 2.040816"); a double as its nearest
//    decimal of 15 significant digits.
//    Exponent form: with the value written d.ddd x 10^e after that rounding,
//    the text is in exponent form when e >= 7 (4-byte) or e >= 15 (double), or
//    when e < -4: mantissa without trailing zeros, "E", sign, at least two
//    exponent digits:  1E7 -> " 1E+07", 1.70141E+38 -> " 1.70141E+38",
//    0.00001 -> " 1E-05", 0.0001 -> " .0001", 1234567 -> " 1234567".
//    Minus zero is written as zero. Non-finite values (which no computation
//    of the program should produce) are written " INF", "-INF" and " NAN"; no
//    reader of the program takes them back as numbers.
//  - plain form: the same digits with no blank for the sign and a zero before
//    the point of a magnitude below 1: "50", "0.5", "-0.25", "1E+07".
//  - pattern text: a value written with a digit pattern, see pattern_text.
//  - pattern number: the pattern text read back and written as number text.
//
// Texts as numbers:
//  - lenient conversion: the leading number of the text, leading blanks skipped,
//    0 when there is none (an empty text is 0);
//  - strict conversion: the whole text must be a number (blanks around it
//    allowed), otherwise no value.
//
// Converting a floating-point value to an integer rounds to the nearest integer,
// halves to the even one (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); a 2-byte integer holds
// -32768..32767 and a value outside it cannot be converted.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vek {

// A run-time failure with the classic error number that the file commands show
// in "Error #" <number> " occured: " <description>. what() is the description.
class RunTimeError : public std::runtime_error {
public:
    RunTimeError(int number, const std::string& description) : std::runtime_error(description), number_(number) {}
    int number() const { return number_; }

private:
    int number_;
};

// "Error #" <number> " occured: " <description>, as the program shows a failure.
std::string error_text(int number, const std::string& description);
std::string error_text(const RunTimeError& e);

// Classic error numbers.
namespace error_number {
inline constexpr int kOverflow = 6;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kDeviceIo = 57;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kPathFileAccess = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error_number

// A value that does not fit the integer it is converted into (number 6).
class OverflowError : public RunTimeError {
public:
    explicit OverflowError(const std::string& description) : RunTimeError(error_number::kOverflow, description) {}
};

// ---- number text (signed form) -------------------------------------------
std::string number_text(float value);   // 7 significant digits
std::string number_text(double value);  // 15 significant digits
// Any integer type (2-byte integers, int, long, ...): " 50", "-3".
template <class T>
concept IntegerValue = std::integral<T> && !std::same_as<T, bool>;
std::string integer_text(long long value, bool sign_blank);
template <IntegerValue T>
std::string number_text(T value) {
    return integer_text(static_cast<long long>(value), true);
}

// ---- plain form ------------------------------------------------------------
std::string plain_text(float value);
std::string plain_text(double value);
template <IntegerValue T>
std::string plain_text(T value) {
    return integer_text(static_cast<long long>(value), false);
}

// ---- exact number text -------------------------------------------------------
// The number text of a value that is to be read again (a project file, a
// section file, a grid file, a section table, a data window's cell whose
// Continue stores what it shows): written with as many significant digits as
// it takes to read back as the same value, so that a save, an export or a
// Continue never moves a value. A 4-byte float is written with 7 digits when
// they read back to it, the text being then number_text's, else with 8, else
// with 9, which always do: 345678.25f -> " 345678.25", 5123456.5f ->
// " 5123456.5" (number_text gives " 345678.2" and " 5123456"), 0.1f -> " .1".
// A double takes 15, 16 or 17 digits. "Reads back" holds for every reader of
// the program: the file reader's direct conversion to a float
// (strict_float) and the windows' conversion through a double
// (lenient_value, strict_value). The exponent form begins where number text's
// does (1E7 for a 4-byte float). Results shown to be read by people keep
// number_text.
std::string exact_number_text(float value);
std::string exact_number_text(double value);
// The plain form with the same digits ("345678.25", "0.1").
std::string exact_plain_text(float value);
std::string exact_plain_text(double value);
// A value in a digit pattern (see pattern_text) rounded from its exact digits
// instead of from its nearest 7: 345678.25f with "####0.00" gives
// "345678.25" (pattern_text gives "345678.20"). For the cells of the data
// windows that show a coordinate in a pattern.
std::string exact_pattern_text(float value, std::string_view pattern);

// ---- pattern text ----------------------------------------------------------
// Pattern characters: "0" a digit always written, "#" a digit written only when
// significant, "," anywhere in the integer part groups the integer digits by
// thousands, "." the decimal point (written whenever the pattern has one, so
// 5 with "0.#" gives "5."). Characters before the first and after the last of
// these are copied as they stand ("0.00%" gives "12.50%").
// The value is rounded to the pattern's number of decimals, halves away from
// zero, working on its decimal digits (7 significant for a 4-byte float, 15 for
// a double, so 1.005f with "0.00" gives "1.01"). Integer digits beyond the
// pattern's are all written. A negative value gets a leading "-" unless it
// rounds to zero ("-0.001" with "0.00" gives "0.00"). No leading blank.
//   pattern_text(1234.5f, "##,##0.000") == "1,234.500"
//   pattern_text(0.5f, "#0.0000")      == "0.5000"
//   pattern_text(0.0f, "#")            == ""
std::string pattern_text(float value, std::string_view pattern);
std::string pattern_text(double value, std::string_view pattern);

// The value pattern_text shows, as a number (the 4-byte overload gives the
// float nearest to the rounded decimal).
float pattern_value(float value, std::string_view pattern);
double pattern_value(double value, std::string_view pattern);

// Pattern number: the pattern text read back and written as number text.
//   pattern_number(1.5f, "####0.00") == " 1.5", pattern_number(0.987f, "####0.00") == " .99"
std::string pattern_number(float value, std::string_view pattern);
std::string pattern_number(double value, std::string_view pattern);

// ---- texts as numbers -----------------------------------------------------
// Number syntax shared by both conversions and by the file reader:
//   [+|-] digits [. [digits]] | [+|-] . digits   then optionally
//   (E|e|D|d) [+|-] digits
// Lenient: blanks (and tabs) before the number are skipped; the longest leading
// number is taken ("12abc" -> 12, "1.5E" -> 1.5, "-" -> 0, "" -> 0). A number
// too large for a double gives +-infinity.
double lenient_value(std::string_view text);
// Length of the longest leading part of text that is a number by the syntax
// above (no blanks skipped), 0 when there is none.
std::size_t number_prefix_length(std::string_view text);
// Strict: the whole text, blanks around it allowed, must be one number.
// "", "-", ".", "1,5", "12abc" give no value. A value too large for a double
// gives no value.
std::optional<double> strict_value(std::string_view text);
// Strict, into a 4-byte float (no value when beyond the float range) or a 2-byte
// integer (rounded halves to even; no value outside -32768..32767).
std::optional<float> strict_float(std::string_view text);
std::optional<std::int16_t> strict_int16(std::string_view text);

// ---- rounding -------------------------------------------------------------
// Nearest whole number, halves to the even one (as a double).
double round_half_even(double value);
// Nearest 2-byte integer, halves to even; no value when outside -32768..32767
// or not finite (32767.5 rounds to 32768 and so fails; -32768.5 gives -32768).
std::optional<std::int16_t> round_to_int16(double value);
// The same, throwing OverflowError (number 6) naming the value when it fails.
std::int16_t to_int16(double value);
// Nearest 4-byte integer, halves to even; no value outside its range.
std::optional<std::int32_t> round_to_int32(double value);

}  // namespace vek
