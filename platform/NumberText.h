// The texts of the two edit fields: reals shown in the scale field, and the
// platform's text-to-real and text-to-integer grammars for what the user types.
// Plain C++: the window passes in the locale's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 15 significant digits, trailing zeros dropped; plain notation for magnitudes
// from 0.0001 up to below 1E15, otherwise d.dddE[-]n (1E-5, 1.5E20).
std::string RealToText(double value, std::string_view decimalSeparator);

// Optional blanks, sign, digits with an optional fractional part, optional
// exponent; rounded to the nearest double. Empty for rejected text, including
// text whose value is beyond the range of a double.
std::optional<double> TextToReal(std::string_view text, std::string_view decimalSeparator);

// Optional leading blanks, then a signed decimal within the 32-bit range, or
// 1 to 8 hex digits after "$", "x" or "0x" taken as the 32-bit pattern.
// Nothing may follow. Empty for rejected text.
std::optional<int32_t> TextToInteger(std::string_view text);
