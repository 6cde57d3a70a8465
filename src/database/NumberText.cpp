/*
 * Parses integer text in decimal or hexadecimal, turns shown decimal values into scaled integers,
 * and formats numbers for display. ScaleDecimal and RoundDecimal first turn the shown double into
 * an exact integer count of 10^-decimals units with llround, then shift that count by powers of
 * ten, so binary error in the double never decides a digit. FormatNumber reads only the leading
 * digit pattern of its format and appends the rest literally.
 */
#include "database/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace db {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

namespace {

std::int64_t Pow10(int n) {
    std::int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

std::optional<std::int32_t> TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    // A lone "0" stays decimal: the "0x" test needs the x after it.
    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Text that is blank, only a sign, or only a prefix has no digits and fails.
    if (i >= text.size())
        return std::nullopt;

    if (hex) {
        std::uint32_t value = 0;
        int significant = 0;
        for (; i < text.size(); ++i) {
            const int d = HexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            // Leading zeros are not counted, so "0x000000FF" passes while nine significant digits
            // fail; eight digits fill the 32 bits exactly, so the shift never loses a set bit.
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            value = (value << 4) | static_cast<std::uint32_t>(d);
        }
        // Negation wraps modulo 2^32: "-$1" gives the pattern 0xFFFFFFFF, returned as -1.
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // 2147483648 is let through here so that "-2147483648" reaches the negation; the check
        // below rejects it when positive. The early stop also keeps a long digit run from
        // overflowing the 64-bit value.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::string InvalidIntegerMessage(std::string_view text) {
    std::string message(1, '\'');
    message.append(text).append("' is not a valid integer value.");
    return message;
}

std::int64_t ScaleDecimal(double shownValue, int decimals, int power) {
    // The digits the field shows, as an exact integer count of 10^-decimals units.
    const auto units = static_cast<std::int64_t>(std::llround(shownValue * static_cast<double>(Pow10(decimals))));
    // Example: 64.02 with 2 decimals gives 6402 units; power 3 multiplies by 10 to 64020, power 1
    // divides by 10 to 640.
    if (power >= decimals)
        return units * Pow10(power - decimals);
    return units / Pow10(decimals - power); // integer division truncates toward zero
}

std::int64_t RoundDecimal(double shownValue, int decimals, int power) {
    const auto units = static_cast<std::int64_t>(std::llround(shownValue * static_cast<double>(Pow10(decimals))));
    if (power >= decimals)
        return units * Pow10(power - decimals);
    const std::int64_t divisor = Pow10(decimals - power);
    std::int64_t quotient = units / divisor;
    const std::int64_t remainder = units % divisor; // carries the sign of `units`
    // Comparing twice the remainder's size with the divisor finds above half, below half or a tie.
    // Example: -19.35, decimals 2, power 1: units -1935, quotient -193, remainder -5, a tie with
    // an odd quotient, so it moves away from zero to -194.
    const std::int64_t twice = 2 * (remainder < 0 ? -remainder : remainder);
    const std::int64_t away = remainder < 0 ? -1 : 1;
    if (twice > divisor || (twice == divisor && quotient % 2 != 0))
        quotient += away;
    return quotient;
}

std::string FormatNumber(double value, std::string_view format, std::string_view decimalPoint) {
    std::size_t i = 0;
    // The integer pattern is any run of '0' and '#'; a format that does not start with one gives
    // the shortest round-trip text and no suffix.
    while (i < format.size() && (format[i] == '0' || format[i] == '#'))
        ++i;
    const bool valid = i > 0;
    int decimals = 0;
    // Only zeros after the point count as decimals, and everything from the first other character
    // is appended literally: "0.00 MHz" gives 2 decimals and the suffix " MHz".
    if (valid && i < format.size() && format[i] == '.') {
        ++i;
        while (i < format.size() && format[i] == '0') {
            ++decimals;
            ++i;
        }
    }
    std::array<char, 64> buffer{};
    const std::to_chars_result r =
        valid ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals)
              : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    if (r.ec != std::errc{})
        return "?"; // beyond any value a field of the store can hold
    std::string text(buffer.data(), r.ptr);
    // Fixed or shortest output holds at most one '.', so one replacement covers it: 6.5 with "0.0"
    // and "," gives "6,5".
    if (const auto dot = text.find('.'); dot != std::string::npos)
        text.replace(dot, 1, decimalPoint);
    if (valid)
        text.append(format.substr(i));
    return text;
}

} // namespace db
