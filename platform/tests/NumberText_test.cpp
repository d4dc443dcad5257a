/*
 * Checks the conversions between numbers and text in both directions, mostly through tables of
 * inputs with the exact result expected. RealToText and TextToReal are both given the decimal
 * separator, and one test feeds the output of the first into the second. TextToReal and
 * TextToInteger return an optional that is empty when the text is refused. The tables for
 * TextToReal go through ExpectReal, while very long digit strings are built in code, with
 * PowerOfFive supplying values that lie exactly halfway between two doubles.
 */
#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

// U+066B ARABIC DECIMAL SEPARATOR: a separator of more than one byte.
const char* const kArabic = "\u066B";
// The smallest double above zero, 2^-1074, about 4.94E-324.
const double kDenormMin = std::numeric_limits<double>::denorm_min();

// At most fifteen significant digits are shown and trailing zeros are dropped, so DBL_MIN,
// 2.22507385850720E-308 at fifteen digits, ends in 072. Plain notation runs from 0.0001 up to but
// not including 1E15, judged after rounding. Outside that range the exponent has no plus sign and
// no padding. Negative zero loses its sign.
TEST(RealToText, FifteenDigitsPlainOrExponent) {
    struct Case {
        double value;
        const char* sep;
        const char* text;
    };
    const Case cases[] = {
        {10.0, ".", "10"},
        {100.0, ".", "100"},
        {0.75, ".", "0.75"},
        {0.75, ",", "0,75"},
        {-2.5, ".", "-2.5"},
        {-2.5, ",", "-2,5"},
        {1234.5, ",", "1234,5"},
        {2.5, kArabic, "2\u066B5"},
        {0.0, ".", "0"},
        {-0.0, ".", "0"},
        {0.1, ".", "0.1"},
        {428.0 / 1010, ".", "0.423762376237624"},
        {1.0 / 3, ".", "0.333333333333333"},
        {2.0 / 3, ",", "0,666666666666667"},
        {0.0001, ".", "0.0001"},
        {0.00012, ".", "0.00012"},
        {std::nextafter(0.0001, 0.0), ".", "0.0001"}, // rounds up into plain notation
        {0.00009999, ".", "9.999E-5"},
        {0.00009999, ",", "9,999E-5"},
        {1e-5, ".", "1E-5"},
        {-1e-5, ".", "-1E-5"},
        {1.25e-7, ",", "1,25E-7"},
        {1e14, ".", "100000000000000"},
        {123456789012345.0, ".", "123456789012345"},
        {-123456789012345.0, ".", "-123456789012345"},
        {12345678901234.5, ".", "12345678901234.5"},
        {1e15, ".", "1E15"},
        {999999999999999.9, ".", "1E15"}, // rounds to 1E15, out of plain range
        {std::nextafter(1e15, 0.0), ".", "1E15"},
        {1.5e20, ".", "1.5E20"},
        {1.5e20, ",", "1,5E20"},
        {1e100, ".", "1E100"},
        {-1.5e-100, ".", "-1.5E-100"},
        {DBL_MAX, ".", "1.79769313486232E308"},
        {-DBL_MAX, ",", "-1,79769313486232E308"},
        {DBL_MIN, ".", "2.2250738585072E-308"},
        {kDenormMin, ".", "4.94065645841247E-324"},
        {std::numeric_limits<double>::infinity(), ".", "INF"},
        {-std::numeric_limits<double>::infinity(), ".", "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), ".", "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RealToText(c.value, c.sep), c.text) << "value " << c.value << " sep " << c.sep;
}

TEST(RealToText, TextReadsBackAsTheShownValue) {
    // Not DBL_MAX: its text, 1.79769313486232E308, lies beyond the largest double.
    const double values[] = {10.0,
                             0.75,
                             -2.5,
                             428.0 / 1010,
                             1.0 / 3,
                             1e-5,
                             0.00009999,
                             1.5e20,
                             123456789012345.0,
                             1e15,
                             1.79769313486231e308,
                             DBL_MIN,
                             kDenormMin,
                             2.5e-300};
    for (const char* sep : {".", ",", kArabic}) {
        for (double value : values) {
            const std::string text = RealToText(value, sep);
            const std::optional<double> back = TextToReal(text, sep);
            // Stops the test here on a refusal, because reading an empty optional below would be
            // undefined.
            ASSERT_TRUE(back.has_value()) << text;
            // Fifteen digits keep the value to within half a unit of the 15th digit.
            EXPECT_NEAR(*back, value, std::abs(value) * 5e-15) << text;
        }
    }
}

// A row with ok false leaves value unread; the 0 there only fills the place.
struct Case {
    const char* text;
    const char* sep;
    bool ok;
    double value;
};

// Demands the very same double, not a near one, so the tables also check rounding. When acceptance
// is wrong the ASSERT leaves this helper before the optional is read, and the calling loop still
// goes on to the next row.
void ExpectReal(const Case& c) {
    const std::optional<double> got = TextToReal(c.text, c.sep);
    ASSERT_EQ(got.has_value(), c.ok) << "'" << c.text << "' sep '" << c.sep << "'";
    if (c.ok) {
        EXPECT_EQ(*got, c.value) << "'" << c.text << "'";
        // Negative zero compares equal to zero, so the sign needs a check of its own.
        EXPECT_EQ(std::signbit(*got), std::signbit(c.value)) << "'" << c.text << "'";
    }
}

// Blanks may stand on both sides, digits may be missing on one side of the separator, and leading
// zeros are free, in the exponent too. The value must be the nearest double: 3e-324 is more than
// half of kDenormMin, about 2.47e-324, and so rounds up to it.
TEST(TextToReal, AcceptsTheGrammar) {
    const Case cases[] = {
        {"2.5", ".", true, 2.5},
        {"2,5", ",", true, 2.5},
        {"2\u066B5", kArabic, true, 2.5},
        {" 2.5 ", ".", true, 2.5},
        {"\t-2,5\t ", ",", true, -2.5},
        {"+2.5", ".", true, 2.5},
        {"5.", ".", true, 5.0},
        {"5,", ",", true, 5.0},
        {".5", ".", true, 0.5},
        {",5", ",", true, 0.5},
        {"-.5", ".", true, -0.5},
        {"0", ".", true, 0.0},
        {"-0", ".", true, -0.0},
        {"-0,000", ",", true, -0.0},
        {"000123.4500", ".", true, 123.45},
        {"0.1", ".", true, 0.1},
        {"428", ",", true, 428.0},
        {"1e5", ".", true, 1e5},
        {"1E5", ",", true, 1e5},
        {"1e+5", ".", true, 1e5},
        {"1e-5", ".", true, 1e-5},
        {"1e0005", ".", true, 1e5},
        {"1.5E20", ".", true, 1.5e20},
        {"-1,5E-3", ",", true, -0.0015},
        {"5.e2", ".", true, 500.0},
        {".5e-2", ".", true, 0.005},
        {"12345678901234567890", ".", true, 12345678901234567890.0},
        {"0.30000000000000004", ".", true, 0.30000000000000004},
        {"1.7976931348623157e308", ".", true, DBL_MAX},
        {"1.7976931348623158e308", ".", true, DBL_MAX}, // below the halfway point to 2^1024
        {"4.9406564584124654e-324", ".", true, kDenormMin},
        {"3e-324", ".", true, kDenormMin},
        {"2.2250738585072014E-308", ".", true, DBL_MIN},
    };
    for (const Case& c : cases)
        ExpectReal(c);
}

// A value too small for a double is accepted as zero and keeps its sign, whereas one too large is
// refused. 2e-324 is below half of kDenormMin and rounds down. The twenty-digit exponents do not
// fit in 64 bits, and zero digits must still give zero however large the exponent.
TEST(TextToReal, UnderflowGivesZeroAndIsAccepted) {
    const Case cases[] = {
        {"1E-400", ".", true, 0.0},
        {"-1E-400", ".", true, -0.0},
        {"2e-324", ".", true, 0.0},
        {"1e-99999999999999999999", ".", true, 0.0},
        {"0e99999999999999999999", ".", true, 0.0},
        {"0,0e-99999999999999999999", ",", true, 0.0},
    };
    for (const Case& c : cases)
        ExpectReal(c);
}

// The whole text must fit the grammar: only blanks may follow the number, and none may stand
// inside it. The words RealToText writes for infinity are refused here, so they do not read back.
TEST(TextToReal, RejectsOverflowAndMalformedText) {
    const Case cases[] = {
        {"", ".", false, 0},
        {"   ", ".", false, 0},
        {"\t", ",", false, 0},
        {"-", ".", false, 0},
        {"+", ".", false, 0},
        {".", ".", false, 0},
        {",", ",", false, 0},
        {"-.", ".", false, 0},
        {".e5", ".", false, 0},
        {"e5", ".", false, 0},
        {"1e", ".", false, 0},
        {"1e+", ".", false, 0},
        {"1e-", ",", false, 0},
        {"2.5e", ".", false, 0},
        {"2.5 e5", ".", false, 0},
        {"2.5e 5", ".", false, 0},
        {"1e5.5", ".", false, 0},
        {"1.5.2", ".", false, 0},
        {"2.5", ",", false, 0}, // the other separator
        {"2,5", ".", false, 0},
        {"2.5", kArabic, false, 0},
        {"2\xD9", kArabic, false, 0}, // half a separator
        {"1,000.5", ".", false, 0},   // no digit grouping
        {"1.000,5", ",", false, 0},
        {"1 000", ".", false, 0},
        {"- 5", ".", false, 0},
        {"++5", ".", false, 0},
        {"+-5", ".", false, 0},
        {"5-", ".", false, 0},
        {"5 x", ".", false, 0},
        {"abc", ".", false, 0},
        {"0x10", ".", false, 0},
        {"inf", ".", false, 0},
        {"INF", ".", false, 0},
        {"nan", ".", false, 0},
        {"\n5", ".", false, 0}, // only spaces and tabs are blanks
        {"\xC2\xA0"
         "5",
         ".", false, 0}, // no-break space
        {"1E400", ".", false, 0},
        {"-1E400", ",", false, 0},
        {"1.7976931348623159e308", ".", false, 0}, // rounds to infinity
        {"1.79769313486232E308", ".", false, 0},   // DBL_MAX as shown
        {"1e99999999999999999999", ".", false, 0},
        {"1e309", ".", false, 0},
    };
    for (const Case& c : cases)
        ExpectReal(c);
}

// The exact decimal digits of 5^n: 2^-n is these digits times 10^-n.
std::string PowerOfFive(int n) {
    // Kept in reverse so that a carry moves forward through the string and a new leading digit is
    // simply appended.
    std::string digits = "1"; // least significant first
    for (int i = 0; i < n; ++i) {
        int carry = 0;
        for (char& d : digits) {
            // At most 9 * 5 + 4 = 49, so the carry never exceeds 4.
            const int v = (d - '0') * 5 + carry;
            d = static_cast<char>('0' + v % 10);
            carry = v / 10;
        }
        // Appending waits until the loop over the digits is done, since growing the string inside
        // it would invalidate its iterators. From 25, stored as "52", the loop leaves "52" with
        // carry 1, and this makes "521", which is 125 reversed.
        for (; carry; carry /= 10)
            digits += static_cast<char>('0' + carry % 10);
    }
    return {digits.rbegin(), digits.rend()};
}

TEST(TextToReal, LongDigitStringsRoundCorrectly) {
    // 1 + 2^-53 lies exactly halfway between 1 and the next double: ties go to
    // the even 1; any nonzero digit after it, however far out, rounds up.
    const std::string halfUlp = PowerOfFive(53); // 2^-53 = 0.(15 zeros)<these 38 digits>
    // 2^-53 needs 53 decimal places, so the digits of 5^53 are padded on the left with zeros to
    // that length.
    const std::string halfway = "1." + std::string(53 - halfUlp.size(), '0') + halfUlp;
    EXPECT_EQ(TextToReal(halfway, "."), 1.0);
    EXPECT_EQ(TextToReal(halfway + std::string(5000, '0'), "."), 1.0);
    // The deciding digit stands 5054 places after the point; a reader that dropped the tail would
    // see a tie and return 1.0.
    EXPECT_EQ(TextToReal(halfway + std::string(5000, '0') + "1", "."), std::nextafter(1.0, 2.0));

    // Half the smallest denormal, 2^-1075, written out in its 751 digits.
    const std::string halfDenorm = PowerOfFive(1075);
    const std::string tiny = halfDenorm + "e-1075";
    // A tie between 0 and kDenormMin, which goes to the even one, 0.
    EXPECT_EQ(TextToReal(tiny, "."), 0.0);
    // The 3000 zeros and the 1 add 3001 digits, so the exponent falls from -1075 to -4076 to keep
    // the value just above the tie.
    EXPECT_EQ(TextToReal(halfDenorm + std::string(3000, '0') + "1e-4076", "."), kDenormMin);

    // Digits that cancel against the exponent.
    EXPECT_EQ(TextToReal(std::string(1, '1') + std::string(5000, '0') + "e-5000", "."), 1.0);
    // Here 0.15 times 10^-5000 meets 10^5001 and gives 1.5. Neither the digits alone nor the
    // exponent alone would fit a double, so they must be combined before the range is judged.
    EXPECT_EQ(TextToReal("0," + std::string(5000, '0') + "15e5001", ","), 1.5);
    EXPECT_EQ(TextToReal(std::string(4000, '0') + "2.5", "."), 2.5);
    // This is 10^400 with no exponent written: overflow has to be noticed from the count of digits
    // as well.
    EXPECT_FALSE(TextToReal(std::string(1, '1') + std::string(400, '0'), ".").has_value());
}

// A million nines is out of range, but with e-1000000 it falls short of 1 by only 10^-1000000, far
// less than the gap between doubles there, and rounds to 1.0.
TEST(TextToReal, MillionDigits) {
    const std::string third = "0." + std::string(1000000, '3');
    EXPECT_EQ(TextToReal(third, "."), 1.0 / 3);
    const std::string big = std::string(1000000, '9');
    EXPECT_FALSE(TextToReal(big, ".").has_value());
    EXPECT_EQ(TextToReal(big + "e-1000000", "."), 1.0);
}

// Decimal takes a sign and must fit in 32 signed bits, with leading zeros free. Hexadecimal
// follows $, x or 0x in either case, takes no sign and at most eight digits, leading zeros
// counted, and is read as a bit pattern: $FFFFFFFF is -1, while decimal 4294967295 is refused.
// Blanks may lead but, unlike in TextToReal, not follow.
TEST(TextToInteger, DecimalAndHexadecimal) {
    struct IntCase {
        const char* text;
        bool ok;
        int32_t value;
    };
    const IntCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"-42", true, -42},
        {"+42", true, 42},
        {"  42", true, 42},
        {"\t 42", true, 42},
        {" -7", true, -7},
        {"2147483647", true, INT32_MAX},
        {"-2147483648", true, INT32_MIN},
        {"0002147483647", true, INT32_MAX},
        {"-0002147483648", true, INT32_MIN},
        {"-0", true, 0},
        {"$FFFFFFFF", true, -1},
        {"$ffffffff", true, -1},
        {"0xFFFFFFFF", true, -1},
        {"x80000000", true, INT32_MIN},
        {"X7fffffff", true, INT32_MAX},
        {"0x10", true, 16},
        {"0X1a", true, 26},
        {"  $7B", true, 123},
        {"$0", true, 0},
        {"$00000001", true, 1},

        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {"+", false, 0},
        {"42 ", false, 0}, // nothing may follow, not even a blank
        {"42\t", false, 0},
        {"- 7", false, 0},
        {"+-7", false, 0},
        {"1 2", false, 0},
        {"12a", false, 0},
        {"1.0", false, 0},
        {"1,0", false, 0},
        {"1e3", false, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"4294967295", false, 0},
        {"99999999999999999999", false, 0},
        {"$", false, 0},
        {"x", false, 0},
        {"0x", false, 0},
        {"0x ", false, 0},
        {"$000000001", false, 0}, // nine digits
        {"$100000000", false, 0},
        {"-$1", false, 0},
        {"-0x1", false, 0},
        {"+$1", false, 0},
        {"$-1", false, 0},
        {"$+1", false, 0},
        {"$ 1", false, 0},
        {"$1G", false, 0},
        {"$g", false, 0},
        {"00x5", false, 0},
        {"0x0x5", false, 0},
        {"$FF ", false, 0},
        {"\n5", false, 0},
    };
    for (const IntCase& c : cases) {
        const std::optional<int32_t> got = TextToInteger(c.text);
        // Being in the test body itself, a failure here ends the whole test, and the rows after it
        // go unchecked.
        ASSERT_EQ(got.has_value(), c.ok) << "'" << c.text << "'";
        if (c.ok) {
            EXPECT_EQ(*got, c.value) << "'" << c.text << "'";
        }
    }
}

} // namespace
