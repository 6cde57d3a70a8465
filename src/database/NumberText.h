#pragma once

// Number conversions shared by every dialog: the text-to-integer rule of the PID and SID fields, and the
// "decimal value x 10^k, truncated toward zero" rule of the frequency, audio and settings fields.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

// Optional leading blanks, an optional sign, then decimal digits or hexadecimal digits after "$", "x",
// "X", "0x" or "0X"; nothing may follow. Decimal must fit a signed 32-bit integer; hexadecimal may have up
// to 8 significant digits and is taken as a 32-bit pattern. Anything else (the empty text too) fails.
std::optional<std::int32_t> TextToInt(std::string_view text);

// The value of a hexadecimal digit (either case), or -1.
int HexDigit(char c);

// "'abc' is not a valid integer value."
std::string InvalidIntegerMessage(std::string_view text);

// A value shown with `decimals` decimal places, times 10^`power`, truncated toward zero. The shown value
// is taken as the exact decimal it displays, not as a binary double: 64.02 x 1000 is 64020, where a
// double multiplication would give 64019.999... and truncate to 64019.
std::int64_t ScaleDecimal(double shownValue, int decimals, int power);

// The same value rounded to the nearest unit of 10^-`power` instead, ties to even: 19.25 with two
// decimals, power 1, is 192; 19.35 is 194.
std::int64_t RoundDecimal(double shownValue, int decimals, int power);

// `value` in a display format of the form "0", "0.00 MHz", "0.0 °": a pattern of zeros with an optional
// fraction, then a literal suffix. `decimalPoint` is put in place of "."; there is no grouping. An empty or
// unrecognised format gives the shortest text that reads back as the value ("6", "1.7").
std::string FormatNumber(double value, std::string_view format, std::string_view decimalPoint = ".");

} // namespace db
