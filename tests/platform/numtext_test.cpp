// Number texts, pattern texts, conversions and rounding. Every expected text
// below was worked out by hand from the value's nearest 7-digit (4-byte) or
// 15-digit (double) decimal.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/numtext.h"

namespace vek {
namespace {

// Checks the conversions between numbers and text: signed number text and plain text, exact texts
// that read back as the same float, pattern texts built from '#', '0', ',' and '%', lenient and
// strict parsing, and rounding to even and to 16- and 32-bit integers. Floats are written from
// their nearest 7-digit decimal and doubles from 15 digits, so expected texts follow those digits
// rather than the stored binary value. from_bits builds a float from a raw bit pattern so that
// exact values such as the grid-file blank can be written down.
float from_bits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Signed text starts with a blank for values that are not negative and drops the zero before the
// point; plain text has no blank and keeps that zero.
struct FloatCase {
    float value;
    const char* signed_text;
    const char* plain;
};

// Fixed form holds at most 7 integer digits, so 1E7 and up, and magnitudes under 1E-04 after
// rounding, use exponent form with trailing zeros dropped. Example: 1.9999999f is stored as
// 1.99999988..., its 7 digits round to 2.000000, and dropping the zeros leaves " 2".
TEST(NumberText, FourByteFloats) {
    const FloatCase cases[] = {
        {0.5f, " .5", "0.5"},
        {-0.25f, "-.25", "-0.25"},
        {0.0f, " 0", "0"},
        {-0.0f, " 0", "0"},
        {100.0f, " 100", "100"},
        {50.0f, " 50", "50"},
        {-1.5f, "-1.5", "-1.5"},
        {12.5f, " 12.5", "12.5"},
        {9.81f, " 9.81", "9.81"},
        {62.4f, " 62.4", "62.4"},
        // nearest 7-digit decimal of the stored value
        {0.1f, " .1", "0.1"},                   // 0.100000001490...
        {2.0408163f, " 2.040816", "2.040816"},  // 2.040816307...
        {1.0f / 3.0f, " .3333333", "0.3333333"},
        {-1234.5678f, "-1234.568", "-1234.568"},  // -1234.56774902...
        {1.9999999f, " 2", "2"},                  // 1.99999988... carries to 2
        {0.99999997f, " .9999999", "0.9999999"},  // 0.99999994...
        // the largest whole numbers in fixed form, then the exponent form
        {1234567.0f, " 1234567", "1234567"},
        {9999999.0f, " 9999999", "9999999"},
        {1.0e7f, " 1E+07", "1E+07"},
        {12345678.0f, " 1.234568E+07", "1.234568E+07"},
        {-2.5e9f, "-2.5E+09", "-2.5E+09"},
        {from_bits(0x7EFFFFEEu), " 1.70141E+38", "1.70141E+38"},  // grid-file blank
        {std::numeric_limits<float>::max(), " 3.402823E+38", "3.402823E+38"},
        // small magnitudes: fixed down to 1E-04, exponent form below
        {0.001f, " .001", "0.001"},
        {0.0001f, " .0001", "0.0001"},  // 9.99999974e-05 rounds up into fixed form
        {0.000123f, " .000123", "0.000123"},
        {0.0000123f, " 1.23E-05", "1.23E-05"},
        {0.00001f, " 1E-05", "1E-05"},
        {-0.00002f, "-2E-05", "-2E-05"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45", "1.401298E-45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signed_text);
        EXPECT_EQ(number_text(c.value), c.signed_text);
        EXPECT_EQ(plain_text(c.value), c.plain);
    }
}

// Texts to be read again: the 7 digits of number text when they read back as
// the float, else 8, else 9. Each expected text was worked out apart from the
// program, by Python's struct (the decimal of 7, 8 or 9 digits that first
// comes back as the same 4-byte float).
TEST(ExactNumberText, FourByteFloatsReadBackAsThemselves) {
    // The expected text is the shortest of 7, 8 or 9 digits that reads back. Example: floats near
    // 345678 lie 0.03125 apart, so 345678.25f at 7 digits is 345678.2, which reads back as
    // 345678.1875; 8 digits are needed, giving 345678.25.
    const FloatCase cases[] = {
        // seven digits read back: number text's own
        {0.5f, " .5", "0.5"},
        {0.0f, " 0", "0"},
        {-0.0f, " 0", "0"},
        {0.1f, " .1", "0.1"},
        {9.81f, " 9.81", "9.81"},
        {1200.5f, " 1200.5", "1200.5"},
        {-345600.1875f, "-345600.2", "-345600.2"},  // 345600.2 reads back as .1875
        {0.0001f, " .0001", "0.0001"},
        {0.0000123f, " 1.23E-05", "1.23E-05"},
        {98765432.0f, " 9.876543E+07", "9.876543E+07"},
        {from_bits(0x7EFFFFEEu), " 1.70141E+38", "1.70141E+38"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45", "1.401298E-45"},
        // eight: map coordinates on quarter and half metres
        {345678.25f, " 345678.25", "345678.25"},
        {5123456.5f, " 5123456.5", "5123456.5"},
        {5123400.5f, " 5123400.5", "5123400.5"},
        {345678.28125f, " 345678.28", "345678.28"},
        {2.0408163f, " 2.0408163", "2.0408163"},
        {1.0f / 3.0f, " .33333334", "0.33333334"},
        {-1234.5678f, "-1234.5677", "-1234.5677"},
        {1.9999999f, " 1.9999999", "1.9999999"},
        {0.99999997f, " .99999994", "0.99999994"},
        {from_bits(0x3DCCCCCEu), " .10000001", "0.10000001"},  // the float after 0.1
        {1.23456789e-5f, " 1.2345679E-05", "1.2345679E-05"},
        {-0.000123456789f, "-.00012345679", "-0.00012345679"},
        // the exponent form from 1E7 on, as number text's
        {12345678.0f, " 1.2345678E+07", "1.2345678E+07"},
        {16777217.0f, " 1.6777216E+07", "1.6777216E+07"},  // the float is 16777216
        {std::numeric_limits<float>::max(), " 3.4028235E+38", "3.4028235E+38"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signed_text);
        EXPECT_EQ(exact_number_text(c.value), c.signed_text);
        EXPECT_EQ(exact_plain_text(c.value), c.plain);
    }
    // Infinities are named as number_text names them.
    EXPECT_EQ(exact_number_text(std::numeric_limits<float>::infinity()), " INF");
    EXPECT_EQ(exact_number_text(-std::numeric_limits<float>::infinity()), "-INF");
}

// Floats across the whole range, a million of them: each exact text reads
// back as the float by the file reader's conversion and by the windows'
// (through a double), has at most 9 significant digits, and is number text
// itself whenever number text reads back.
TEST(ExactNumberText, EveryFloatSampledReadsBackAndKeepsNumberTextWhereThatDoes) {
    int kept = 0, longer = 0;
    // Stepping the bit pattern by 4099 from 1 up to just below 0x7F800000 covers the positive
    // finite floats in about 520,000 steps; each is tried with its negative as well.
    for (std::uint64_t b = 1; b < 0x7F800000u; b += 4099) {
        for (const float v : {from_bits(static_cast<std::uint32_t>(b)), -from_bits(static_cast<std::uint32_t>(b))}) {
            const std::string text = exact_number_text(v);
            const std::optional<float> direct = strict_float(text);
            const std::optional<double> wide = strict_value(text);
            ASSERT_TRUE(direct && wide) << text;
            // Bit patterns are compared, so the text must give back exactly this float, sign
            // included.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(*direct), std::bit_cast<std::uint32_t>(v)) << text;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(*wide)), std::bit_cast<std::uint32_t>(v)) << text;
            // Significant digits are counted in the mantissa before 'E' with leading zeros
            // dropped, so "-.00012345679" counts 8.
            const std::string::size_type e = text.find('E');
            const std::string mantissa = text.substr(0, e);
            std::string digits;
            for (const char c : mantissa)
                if (c >= '0' && c <= '9') digits += c;
            digits.erase(0, digits.find_first_not_of('0'));
            ASSERT_LE(digits.size(), 9u) << text;
            const std::string seven = number_text(v);
            const std::optional<float> seven_back = strict_float(seven);
            // Where the 7-digit number text already reads back, the exact text must be identical
            // to it; otherwise it must be longer.
            if (seven_back && *seven_back == v) {
                ASSERT_EQ(text, seven);
                ++kept;
            } else {
                ASSERT_NE(text, seven);
                ++longer;
            }
        }
    }
    // Both kinds are there in numbers.
    EXPECT_GT(kept, 100000);
    EXPECT_GT(longer, 100000);
}

TEST(ExactNumberText, DoublesReadBackAsThemselves) {
    EXPECT_EQ(exact_number_text(0.1), " .1");
    EXPECT_EQ(exact_number_text(-2.5), "-2.5");
    // Doubles take the shortest text that reads back, which may run to 16 or 17 digits, past the
    // 15 of number_text.
    EXPECT_EQ(exact_number_text(1.0 / 3.0), " .3333333333333333");  // 16 digits
    EXPECT_EQ(exact_plain_text(0.1 + 0.2), "0.30000000000000004");  // 17 digits
    EXPECT_EQ(exact_number_text(5123456.5), " 5123456.5");
}

// A coordinate in a cell's pattern, rounded from its exact digits.
TEST(ExactPatternText, RoundsTheExactDigits) {
    // pattern_text rounds from number text's 7 digits, 345678.2, so the second decimal is 0;
    // exact_pattern_text rounds the exact digits 345678.25.
    EXPECT_EQ(pattern_text(345678.25f, "####0.00"), "345678.20");  // its 7 digits, 345678.2
    EXPECT_EQ(exact_pattern_text(345678.25f, "####0.00"), "345678.25");
    EXPECT_EQ(exact_pattern_text(5123400.5f, "########0.00"), "5123400.50");
    EXPECT_EQ(exact_pattern_text(-1234.5678f, "####0.00"), "-1234.57");
    EXPECT_EQ(exact_pattern_text(0.5f, "####0.00"), "0.50");
    EXPECT_EQ(exact_pattern_text(0.0f, "####0.00"), "0.00");
}

// With 15 digits, 999999999999999.9 rounds to 1000000000000000, which has 16 integer digits and so
// moves to exponent form; exponents keep at least two digits and grow to three for 1E+100.
TEST(NumberText, DoublesUseFifteenDigits) {
    const struct {
        double value;
        const char* signed_text;
        const char* plain;
    } cases[] = {
        {0.1, " .1", "0.1"},
        {1.0 / 3.0, " .333333333333333", "0.333333333333333"},
        {123456789012345.0, " 123456789012345", "123456789012345"},
        {999999999999999.9, " 1E+15", "1E+15"},  // carries into exponent form
        {1e15, " 1E+15", "1E+15"},
        {-2.5e-7, "-2.5E-07", "-2.5E-07"},
        {1e100, " 1E+100", "1E+100"},
        {3.14, " 3.14", "3.14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signed_text);
        EXPECT_EQ(number_text(c.value), c.signed_text);
        EXPECT_EQ(plain_text(c.value), c.plain);
    }
}

TEST(NumberText, Integers) {
    EXPECT_EQ(number_text(50), " 50");
    EXPECT_EQ(number_text(0), " 0");
    EXPECT_EQ(number_text(-3), "-3");
    EXPECT_EQ(number_text(std::int16_t{-32768}), "-32768");
    EXPECT_EQ(number_text(std::int16_t{32767}), " 32767");
    EXPECT_EQ(number_text(100000LL), " 100000");
    EXPECT_EQ(number_text(std::int64_t{-5}), "-5");
    EXPECT_EQ(number_text(std::size_t{12}), " 12");
    EXPECT_EQ(plain_text(std::int16_t{32767}), "32767");
    EXPECT_EQ(plain_text(400), "400");
    EXPECT_EQ(plain_text(-7), "-7");
    // A message joining a number after a text ending in a blank shows two blanks.
    EXPECT_EQ("LESS THAN " + number_text(400), "LESS THAN  400");
}

TEST(NumberText, NonFiniteValuesAreNamed) {
    EXPECT_EQ(number_text(std::numeric_limits<float>::infinity()), " INF");
    EXPECT_EQ(number_text(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(number_text(std::numeric_limits<float>::quiet_NaN()), " NAN");
    // number_text names infinity, but strict_value does not take the name back.
    EXPECT_FALSE(strict_value("INF").has_value());
}

// '0' forces a digit, '#' shows one only when needed, ',' groups all integer digits by thousands,
// and '%' is copied without scaling. Halves round away from zero after the 7-digit step: 1.005f is
// stored as 1.00499999..., its 7 digits are 1.005000, which rounds to 1.01. Trailing '#' fraction
// places drop zeros but the point stays, as in "5.".
TEST(PatternText, FourByteFloats) {
    const struct {
        float value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {1.5f, "####0.00", "1.50"},
        {2.004f, "####0.00", "2.00"},
        {0.987f, "####0.00", "0.99"},
        {-1.5f, "####0.00", "-1.50"},
        {0.0f, "####0.00", "0.00"},
        {-0.001f, "####0.00", "0.00"},         // rounds to zero: no sign
        {123456.0f, "####0.00", "123456.00"},  // more integer digits than the pattern
        {1234.5f, "##,##0.000", "1,234.500"},
        {1234567.0f, "##,##0.00", "1,234,567.00"},
        {999.0f, "##,##0.00", "999.00"},
        {-1234.5678f, "##,##0.000", "-1,234.568"},
        {999.9996f, "##,##0.000", "1,000.000"},  // 999.9996 rounds up and carries
        {0.5f, "#0.0000", "0.5000"},
        {0.125f, "0.00", "0.13"},  // exact half: away from zero
        {-0.125f, "0.00", "-0.13"},
        {1.005f, "0.00", "1.01"},  // taken as 1.005 (7 digits), then rounded
        {9.995f, "0.00", "10.00"},
        {2.5f, "##0", "3"},
        {3.5f, "####0", "4"},
        {0.4f, "##0", "0"},
        {0.0f, "#", ""},
        {7.0f, "#", "7"},
        {5.0f, "####0.#", "5."},
        {100.25f, "####0.#", "100.3"},
        {1.2f, "#0.00#", "1.20"},
        {1.2345f, "#0.00#", "1.235"},
        {1.25f, "#0.00#", "1.25"},
        {0.000005f, "#0.00000", "0.00001"},
        {0.000004f, "#0.00000", "0.00000"},
        {0.5f, "#.00", ".50"},
        {12.5f, "0.00%", "12.50%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " -> " + c.text);
        EXPECT_EQ(pattern_text(c.value, c.pattern), c.text);
    }
}

TEST(PatternText, DoublesUseFifteenDigits) {
    // At 15 digits 2.67499999999999982 becomes 2.67500000000000, and the half then rounds away
    // from zero to 2.68; likewise -0.5 becomes -1.
    EXPECT_EQ(pattern_text(2.675, "0.00"), "2.68");  // 2.67499999999999982 taken as 2.675
    EXPECT_EQ(pattern_text(123456789.0, "####0.00"), "123456789.00");
    EXPECT_EQ(pattern_text(1234567.891, "##,##0.00"), "1,234,567.89");
    EXPECT_EQ(pattern_text(-0.5, "##0"), "-1");
}

// pattern_number rounds as pattern_text does, then writes the result as number text: no grouping,
// no trailing zeros, and a leading blank unless negative.
TEST(PatternNumber, RoundsThenWritesNumberText) {
    const struct {
        float value;
        const char* pattern;
        const char* text;
    } cases[] = {
        {1.5f, "####0.00", " 1.5"},
        {2.004f, "####0.00", " 2"},
        {0.987f, "####0.00", " .99"},
        {1.004f, "####0.00", " 1"},
        {1.2f, "#0.00#", " 1.2"},
        {-1234.5678f, "##,##0.000", "-1234.568"},  // no grouping in number text
        {12.345f, "##,##0.00", " 12.35"},
        {-0.001f, "####0.00", " 0"},
        {1234567.0f, "##,##0.00", " 1234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " -> " + c.text);
        EXPECT_EQ(pattern_number(c.value, c.pattern), c.text);
    }
    EXPECT_FLOAT_EQ(pattern_value(0.987f, "####0.00"), 0.99f);
    EXPECT_DOUBLE_EQ(pattern_value(1.23456, "#0.000"), 1.235);
    // A trial line of the search summary: word, number text, commas, pattern numbers.
    const std::string line = "Surface " + number_text(3) + "," + pattern_number(1.2345f, "##,##0.000") + "," +
                             pattern_number(-12.5f, "##,##0.00");
    // The leading blank of number_text makes two blanks after "Surface", while pattern numbers
    // after the commas keep their own blank or minus.
    EXPECT_EQ(line, "Surface  3, 1.235,-12.5");
}

// Leading whitespace is skipped and the longest numeric start is read; 'D' is taken as an exponent
// letter like 'E', an exponent letter without digits is ignored, no digits at all give 0, overflow
// gives infinity and underflow 0.
TEST(LenientConversion, TakesTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0.0},      {"abc", 0.0},  {"-", 0.0},   {".", 0.0},   {"-.", 0.0},     {"12.5", 12.5}, {"  12.5abc", 12.5},
        {"\t-2", -2.0}, {"-.5", -0.5}, {"+7", 7.0},  {"5.", 5.0},  {"1E3", 1000.0}, {"1e-2", 0.01}, {"1D2", 100.0},
        {"1E", 1.0},    {"1e+", 1.0},  {"3,5", 3.0}, {"1 2", 1.0}, {"x12", 0.0},    {"0.000", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(lenient_value(c.text), c.value);
    }
    EXPECT_TRUE(std::isinf(lenient_value("1e999")));
    EXPECT_EQ(lenient_value("1e-999"), 0.0);
}

// Blanks around the number are allowed but nothing else: trailing text, commas, inner blanks, a
// bare exponent letter, overflow, hex, nan and inf are all refused, while 'd' still serves as the
// exponent letter.
TEST(StrictConversion, WholeTextMustBeANumber) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"12.5", true, 12.5}, {" 12.5 ", true, 12.5}, {"-1.5E-2", true, -0.015}, {"5.", true, 5.0},
        {".5", true, 0.5},    {"+3", true, 3.0},      {"1d3", true, 1000.0},     {"", false, 0},
        {"  ", false, 0},     {"-", false, 0},        {".", false, 0},           {"12abc", false, 0},
        {"1,5", false, 0},    {"1 5", false, 0},      {"1e", false, 0},          {"1e999", false, 0},
        {"0x10", false, 0},   {"nan", false, 0},      {"inf", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = strict_value(c.text);
        ASSERT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*v, c.value);
        }
    }
}

// strict_float refuses values beyond the float range but reads underflow as zero; "1.70141E+38"
// gives the same bit pattern as the grid-file blank case above.
TEST(StrictConversion, FourByteFloatAndTwoByteInteger) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*strict_float("1.70141E+38")), 0x7EFFFFEEu);
    EXPECT_EQ(*strict_float("3.402823E+38"), 3.402823e38f);
    EXPECT_FALSE(strict_float("1E+39").has_value());
    EXPECT_FALSE(strict_float("-1E+39").has_value());
    EXPECT_EQ(*strict_float("1E-50"), 0.0f);
    EXPECT_EQ(*strict_float("0.1"), 0.1f);

    const struct {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"32767", true, 32767}, {"-32768", true, -32768}, {"2.5", true, 2},    {"3.5", true, 4},
        {"-2.5", true, -2},     {"32767.4", true, 32767}, {"32768", false, 0}, {"32767.5", false, 0},
        {"-32769", false, 0},   {"1E5", false, 0},        {"abc", false, 0},   {"", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = strict_int16(c.text);
        ASSERT_EQ(v.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*v, c.value);
        }
    }
}

// The last two values catch adding 0.5 and flooring: 0.49999999999999994 plus 0.5 rounds to 1.0 in
// double arithmetic, and 4503599627370497 is 2^52 + 1, where adding 0.5 rounds up to 2^52 + 2.
TEST(Rounding, HalvesGoToEven) {
    const struct {
        double value;
        double rounded;
    } cases[] = {
        {0.5, 0.0},
        {1.5, 2.0},
        {2.5, 2.0},
        {3.5, 4.0},
        {-0.5, 0.0},
        {-1.5, -2.0},
        {-2.5, -2.0},
        {2.4999999, 2.0},
        {2.5000001, 3.0},
        {-2.5000001, -3.0},
        {7.0, 7.0},
        {0.49999999999999994, 0.0},
        {4503599627370497.0, 4503599627370497.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(round_half_even(c.value), c.rounded);
    }
}

TEST(Rounding, TwoByteLimits) {
    const struct {
        double value;
        bool ok;
        int result;
    } cases[] = {
        {32767.0, true, 32767},   {32767.4, true, 32767},   {32766.5, true, 32766},   {32767.5, false, 0},
        {32768.0, false, 0},      {-32768.0, true, -32768}, {-32768.5, true, -32768}, {-32769.0, false, 0},
        {-32767.5, true, -32768}, {40000.0, false, 0},      {1e10, false, 0},         {2.5, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto r = round_to_int16(c.value);
        ASSERT_EQ(r.has_value(), c.ok) << c.value;
        if (c.ok) {
            EXPECT_EQ(*r, c.result);
        }
    }
    EXPECT_FALSE(round_to_int16(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(round_to_int16(std::numeric_limits<double>::infinity()).has_value());

    // to_int16 returns the rounded value, and on overflow throws OverflowError carrying
    // error_number::kOverflow and the value in its message.
    EXPECT_EQ(to_int16(-3.5), -4);
    try {
        to_int16(40000.0);
        FAIL() << "no overflow reported";
    } catch (const OverflowError& e) {
        EXPECT_EQ(e.number(), error_number::kOverflow);
        EXPECT_NE(std::string(e.what()).find("40000"), std::string::npos);
    }

    // The same half-to-even rule at the int32 ends: -2147483648.5 rounds to -2147483648, written
    // as -2147483647 - 1 because 2147483648 does not fit in an int, and 2147483647.5 rounds to
    // 2147483648 and is refused.
    EXPECT_EQ(*round_to_int32(2147483646.5), 2147483646);
    EXPECT_EQ(*round_to_int32(-2147483648.5), -2147483647 - 1);
    EXPECT_FALSE(round_to_int32(2147483647.5).has_value());
}

}  // namespace
}  // namespace vek
