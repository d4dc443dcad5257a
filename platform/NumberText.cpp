/*
 * Turns doubles into text, and text into doubles and 32-bit integers, keeping no state between
 * calls. The parsers work on a view that small helpers shorten from the front, so what one step
 * leaves is the input of the next. Both real conversions leave the rounding to to_chars and
 * from_chars and only rearrange sign, digits and exponent around them. Rejected text comes back as
 * an empty optional.
 */
#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr int kSignificantDigits = 15;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string_view SkipBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    return s;
}

// Returns the leading digits as a view into the caller's text and moves *s past them; without any,
// the result is empty and *s stays put.
std::string_view TakeDigits(std::string_view* s) {
    size_t n = 0;
    while (n < s->size() && IsDigit((*s)[n]))
        ++n;
    const std::string_view digits = s->substr(0, n);
    s->remove_prefix(n);
    return digits;
}

// Moves *s only on a match. An empty prefix counts as not found, although every text starts with
// one.
bool TakePrefix(std::string_view* s, std::string_view prefix) {
    if (prefix.empty() || !s->starts_with(prefix))
        return false;
    s->remove_prefix(prefix.size());
    return true;
}

} // namespace

std::string RealToText(double value, std::string_view decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0"; // negative zero too

    // d.dddddddddddddde[+-]x, correctly rounded to 15 digits; the exponent is
    // the one after rounding, so 999999999999999.9 already reads 1e+15.
    char buffer[32]; // the longest is 1.23456789012345e-308, 21 characters
    // The sign is left out here and put back below, so text[0] is a digit and text[1] the point.
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value),
                                    std::chars_format::scientific, kSignificantDigits - 1)
                          .ptr;
    const std::string_view text(buffer, end - buffer);
    const size_t e = text.find('e');
    std::string digits;
    digits += text[0];
    // Skips the point, which to_chars writes as "." in every locale. 1234.5 arrives as
    // 1.23450000000000e+03 and leaves the digits 12345 and the exponent 3.
    digits += text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    int exponent = 0;
    // from_chars accepts a minus but no plus, so a plus is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), end, exponent);

    std::string out;
    if (value < 0)
        out += '-';
    if (exponent >= -4 && exponent < kSignificantDigits) {
        if (exponent < 0) {
            out += '0';
            out += decimalSeparator;
            // 0.00123 has digits 123 and exponent -3: two zeros go between the separator and the
            // digits.
            out.append(static_cast<size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const size_t whole = static_cast<size_t>(exponent) + 1;
            // With exponent 3 four digits stand before the separator: 1200 has only the digits 12
            // and is padded with two zeros, while 12345 splits into 1234 and 5.
            if (digits.size() <= whole) {
                out += digits;
                out.append(whole - digits.size(), '0');
            } else {
                out += std::string_view(digits).substr(0, whole);
                out += decimalSeparator;
                out += std::string_view(digits).substr(whole);
            }
        }
    } else {
        out += digits[0];
        if (digits.size() > 1) {
            out += decimalSeparator;
            out += std::string_view(digits).substr(1);
        }
        out += 'E';
        out += std::to_string(exponent); // minus only when negative, no leading zeros
    }
    return out;
}

std::optional<double> TextToReal(std::string_view text, std::string_view decimalSeparator) {
    std::string_view rest = SkipBlanks(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const std::string_view whole = TakeDigits(&rest);
    std::string_view fraction;
    if (TakePrefix(&rest, decimalSeparator))
        fraction = TakeDigits(&rest);
    // One side of the separator may be empty, so "5." and ".5" pass, but a separator alone does
    // not.
    if (whole.empty() && fraction.empty())
        return std::nullopt;

    // The exponent saturates far beyond any double, so huge exponents
    // cannot overflow the arithmetic below.
    constexpr int64_t kExponentLimit = int64_t{1} << 40;
    int64_t exponent = 0;
    if (!rest.empty() && (rest.front() == 'E' || rest.front() == 'e')) {
        rest.remove_prefix(1);
        bool exponentNegative = false;
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            exponentNegative = rest.front() == '-';
            rest.remove_prefix(1);
        }
        const std::string_view digits = TakeDigits(&rest);
        if (digits.empty())
            return std::nullopt;
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
        if (exponentNegative)
            exponent = -exponent;
    }
    // Blanks may follow the number, unlike in TextToInteger.
    if (!SkipBlanks(rest).empty())
        return std::nullopt;

    // value = significand * 10^exponent, the significand being all digits
    // without the separator and without leading or trailing zeros.
    std::string significand;
    significand.reserve(whole.size() + fraction.size());
    significand += whole;
    significand += fraction;
    // "12.50" becomes 1250 with exponent -2. Dropping the trailing zero makes it 125 with exponent
    // -1, and order is then 1, as 12.5 lies between 10 and 100.
    exponent -= static_cast<int64_t>(fraction.size());
    const size_t first = significand.find_first_not_of('0');
    if (first == std::string::npos)
        return negative ? -0.0 : 0.0;
    // Found before either erase, and the tail is erased before the head, since both indexes refer
    // to the untrimmed text.
    const size_t last = significand.find_last_not_of('0');
    exponent += static_cast<int64_t>(significand.size() - 1 - last);
    significand.erase(last + 1);
    significand.erase(0, first);
    // The value lies in [10^order, 10^(order+1)).
    const int64_t order = exponent + static_cast<int64_t>(significand.size()) - 1;
    // Doubles end near 1E308 above and 5E-324 below, so 400 either way is clearly outside;
    // from_chars decides the cases nearer the limits.
    if (order > 400)
        return std::nullopt;
    if (order < -400)
        return negative ? -0.0 : 0.0;

    significand += 'e';
    significand += std::to_string(exponent);
    double value = 0;
    const auto [end, ec] =
        std::from_chars(significand.data(), significand.data() + significand.size(), value);
    // from_chars reports overflow and underflow with the same error and leaves value alone, so
    // order has to tell them apart.
    if (ec == std::errc::result_out_of_range) {
        // Out of range below means it rounds to zero: accepted. Above: rejected.
        if (order >= 0)
            return std::nullopt;
        value = 0;
    } else if (ec != std::errc() || end != significand.data() + significand.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<int32_t> TextToInteger(std::string_view text) {
    std::string_view rest = SkipBlanks(text);
    // The prefix must come before any sign: "-$1" falls through to the decimal branch and fails
    // there at "$". A lone "0" matches no prefix and is read as decimal.
    if (TakePrefix(&rest, "$") || TakePrefix(&rest, "0x") || TakePrefix(&rest, "0X") ||
        TakePrefix(&rest, "x") || TakePrefix(&rest, "X")) {
        // Eight hex digits fill 32 bits exactly, so the conversion below cannot overflow; leading
        // zeros count towards the eight.
        if (rest.empty() || rest.size() > 8)
            return std::nullopt;
        uint32_t bits = 0;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), bits, 16);
        // Unsigned from_chars takes no sign and no prefix: only hex digits pass.
        if (ec != std::errc() || end != rest.data() + rest.size())
            return std::nullopt;
        return static_cast<int32_t>(bits); // the 32-bit pattern: $FFFFFFFF is -1
    }

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty())
        return std::nullopt;
    int64_t magnitude = 0;
    constexpr int64_t kLimit = int64_t{1} << 31; // |INT32_MIN|
    for (char c : rest) {
        if (!IsDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so magnitude never exceeds ten times the limit plus 9 and
        // cannot overflow 64 bits, however long the text.
        if (magnitude > kLimit)
            return std::nullopt;
    }
    // 2147483648 is accepted only with a minus.
    if (!negative && magnitude == kLimit)
        return std::nullopt;
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}
