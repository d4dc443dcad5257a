// The number texts against the C library, on any input: TextToReal must take
// exactly the texts of its grammar and give the value strtod gives (C locale,
// the separator mapped to "."), refusing only values beyond the doubles;
// TextToInteger must agree with strtoll and strtoul; and RealToText's text of
// any double (the first 8 input bytes, and any value read) must read back to
// within 15 significant digits.
#include "platform/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

// U+066B ARABIC DECIMAL SEPARATOR: a separator of more than one byte.
const char* const kSeparators[] = {".", ",", "\u066B"};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

class Scan {
  public:
    explicit Scan(std::string_view s) : s_(s) {}
    bool done() const { return s_.empty(); }
    std::string_view rest() const { return s_; }
    void blanks() {
        while (!s_.empty() && isBlank(s_.front()))
            s_.remove_prefix(1);
    }
    bool take(std::string_view prefix) {
        if (prefix.empty() || !s_.starts_with(prefix))
            return false;
        s_.remove_prefix(prefix.size());
        return true;
    }
    bool sign() { return take("+") || take("-"); }
    size_t digits(bool (*is)(char) = isDigit) {
        size_t n = 0;
        while (n < s_.size() && is(s_[n]))
            ++n;
        s_.remove_prefix(n);
        return n;
    }

  private:
    std::string_view s_;
};

// The documented real grammar: blanks, a sign, digits with an optional
// fractional part (at least one digit in all), an optional exponent, blanks.
bool isRealText(std::string_view text, std::string_view separator) {
    Scan s(text);
    s.blanks();
    s.sign();
    size_t digits = s.digits();
    if (s.take(separator))
        digits += s.digits();
    if (digits == 0)
        return false;
    if (s.take("e") || s.take("E")) {
        s.sign();
        if (s.digits() == 0)
            return false;
    }
    s.blanks();
    return s.done();
}

bool isDecimalText(std::string_view text) {
    Scan s(text);
    s.blanks();
    s.sign();
    return s.digits() > 0 && s.done();
}

// The hex digits of a "$", "0x" or "x" text (either case of x), or empty.
std::string_view hexDigitsOf(std::string_view text) {
    Scan s(text);
    s.blanks();
    if (!(s.take("$") || s.take("0x") || s.take("0X") || s.take("x") || s.take("X")))
        return {};
    const std::string_view digits = s.rest();
    const size_t n = s.digits(isHexDigit);
    return n >= 1 && n <= 8 && s.done() ? digits : std::string_view{};
}

std::string printable(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] void fail(const char* what, std::string_view text, std::string_view separator,
                       const std::string& detail = "") {
    std::fprintf(stderr, "\n%s: text \"%s\" separator \"%s\" %s\n", what, printable(text).c_str(),
                 printable(separator).c_str(), detail.c_str());
    std::abort();
}

std::string realText(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", v);
    return buffer;
}

bool sameDouble(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

void checkReal(std::string_view text, std::string_view separator) {
    const std::optional<double> got = TextToReal(text, separator);
    if (!isRealText(text, separator)) {
        if (got)
            fail("TextToReal accepts text outside its grammar", text, separator, realText(*got));
        return;
    }
    std::string c(text);
    // Erased and filled in rather than replaced: g++ 12 takes the copy of
    // a replace here to overlap itself, and warns.
    if (const size_t at = c.find(separator); at != std::string::npos) {
        c.erase(at, separator.size());
        c.insert(at, 1, '.');
    }
    char* end = nullptr;
    errno = 0;
    const double want = std::strtod(c.c_str(), &end);
    Scan after(end);
    after.blanks();
    if (!after.done())
        fail("strtod stops early in a text of the grammar", text, separator);
    if (std::isinf(want)) {
        if (got)
            fail("TextToReal accepts a value beyond the doubles", text, separator, realText(*got));
        return;
    }
    if (!got)
        fail("TextToReal rejects a text of its grammar", text, separator,
             "strtod " + realText(want));
    if (!sameDouble(*got, want))
        fail("TextToReal differs from strtod", text, separator,
             realText(*got) + " against " + realText(want));
}

void checkInteger(std::string_view text) {
    const std::optional<int32_t> got = TextToInteger(text);
    const std::string c(text);
    if (isDecimalText(text)) {
        errno = 0;
        const long long want = std::strtoll(c.c_str(), nullptr, 10);
        const bool fits = errno == 0 && want >= std::numeric_limits<int32_t>::min() &&
                          want <= std::numeric_limits<int32_t>::max();
        if (got.has_value() != fits || (got && *got != want))
            fail("TextToInteger differs from strtoll", text, "",
                 (got ? std::to_string(*got) : "rejected") + " against " +
                     (fits ? std::to_string(want) : "out of range"));
        return;
    }
    const std::string_view hex = hexDigitsOf(text);
    if (hex.empty()) {
        if (got)
            fail("TextToInteger accepts text outside its grammar", text, "", std::to_string(*got));
        return;
    }
    const unsigned long bits = std::strtoul(std::string(hex).c_str(), nullptr, 16);
    const auto want = static_cast<int32_t>(static_cast<uint32_t>(bits));
    if (!got || *got != want)
        fail("TextToInteger differs from strtoul on hex digits", text, "",
             (got ? std::to_string(*got) : "rejected") + " against " + std::to_string(want));
}

// Half a unit of the 15th digit, plus the rounding of the read-back text to
// a double, which is up to an ulp apart near powers of two and among denormals.
bool withinFifteenDigits(double back, double value) {
    const double a = std::abs(value);
    const double ulp = a < std::numeric_limits<double>::max()
                           ? std::nextafter(a, std::numeric_limits<double>::infinity()) - a
                           : a - std::nextafter(a, 0.0);
    return std::abs(back - value) <= a * 5e-15 + ulp;
}

void checkShown(double value) {
    for (const char* separator : kSeparators) {
        const std::string text = RealToText(value, separator);
        if (!std::isfinite(value))
            continue; // shown as NAN or INF, which are no numbers to read back
        checkReal(text, separator);
        const std::optional<double> back = TextToReal(text, separator);
        if (!back) {
            // Only 15 digits of the largest doubles round past them.
            const std::string largest =
                std::string(value < 0 ? "-" : "") + "1" + separator + "79769313486232E308";
            if (text != largest)
                fail("RealToText's text does not read back", text, separator,
                     "for " + realText(value));
            continue;
        }
        if (!withinFifteenDigits(*back, value))
            fail("RealToText's text reads back too far off", text, separator,
                 realText(*back) + " for " + realText(value));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* separator : kSeparators) {
        checkReal(text, separator);
        if (const std::optional<double> value = TextToReal(text, separator))
            checkShown(*value);
    }
    checkInteger(text);

    unsigned char bytes[sizeof(double)] = {};
    if (size > 0)
        std::memcpy(bytes, data, std::min(size, sizeof bytes));
    double value;
    std::memcpy(&value, bytes, sizeof value);
    checkShown(value);
    return 0;
}
