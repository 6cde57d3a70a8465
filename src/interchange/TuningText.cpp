/*
 * Converts orbital positions between text and tenths of a degree, East positive. The parser and
 * the file-name scanner both hand their number to the private Tenths parser and accept at most
 * 180.0 degrees. OrbitalPositionText formats the other way, with one decimal and an E or W. No
 * state is shared.
 */
#include "interchange/TuningText.h"

#include "interchange/TuningParse.h"

#include <cctype>
#include <cstdlib>

namespace ix {

namespace {

constexpr int kHalfCircle = 1800; // tenths of a degree

// "28.2" or "28": tenths, or nothing for anything else (more than one decimal included).
std::optional<int> Tenths(std::string_view s) {
    // "28.2" gives 282 and "28" gives 280. "28.", "28.25" and ".5" give nothing, because the whole
    // part needs 1 to 4 characters and the fraction exactly one digit.
    const std::size_t dot = s.find('.');
    const std::string_view whole = s.substr(0, dot);
    if (whole.empty() || whole.size() > 4)
        return std::nullopt;
    const std::optional<std::uint64_t> w = parse::Unsigned(whole);
    // Unsigned trims, so a length that changes on trimming means blanks around the whole part ("
    // 28"), and these are refused.
    if (!w || parse::Trim(whole).size() != whole.size())
        return std::nullopt;
    int tenths = static_cast<int>(*w) * 10;
    if (dot != std::string_view::npos) {
        const std::string_view fraction = s.substr(dot + 1);
        if (fraction.size() != 1 || !std::isdigit(static_cast<unsigned char>(fraction[0])))
            return std::nullopt;
        tenths += fraction[0] - '0';
    }
    return tenths;
}

} // namespace

std::optional<int> ParseOrbitalPosition(std::string_view text) {
    std::string_view s = parse::Trim(text);
    if (s.empty())
        return std::nullopt;
    int sign = 1;
    // A trailing E or W wins over a leading sign. The sign is then left for Tenths, which refuses
    // it, so "-5W" is no position.
    const char last = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
    if (last == 'E' || last == 'W') {
        sign = last == 'W' ? -1 : 1;
        // The blank between the number and the letter goes, so "28.2 e" reads as 282.
        s = parse::Trim(s.substr(0, s.size() - 1));
    } else if (s.front() == '-' || s.front() == '+') {
        sign = s.front() == '-' ? -1 : 1;
        // Nothing is trimmed after the sign, so "- 5" is refused by Tenths.
        s = s.substr(1);
    }
    const std::optional<int> tenths = Tenths(s);
    // 180.0 either way is accepted and 180.1 is not; "-0" gives 0.
    if (!tenths || *tenths > kHalfCircle)
        return std::nullopt;
    return sign * *tenths;
}

std::optional<int> PositionFromFileName(std::string_view name) {
    std::optional<int> found;
    const auto isAlnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    // Every E or W is a candidate, and each one that parses overwrites `found`, so the last one in
    // the name wins.
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char side = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
        if ((side != 'E' && side != 'W') || i == 0 || !std::isdigit(static_cast<unsigned char>(name[i - 1])))
            continue;
        // A letter or digit right after the side letter rejects the candidate. "28.2E.conf"
        // passes; "28.2East" does not.
        if (i + 1 < name.size() && isAlnum(name[i + 1]))
            continue;
        // Back over the number: digits, at most one dot with one digit after it.
        std::size_t start = i;
        while (start > 0 && (std::isdigit(static_cast<unsigned char>(name[start - 1])) || name[start - 1] == '.'))
            --start;
        std::string_view number = name.substr(start, i - start);
        // "v2.19.2E": only the last "19.2" is the position.
        if (const std::size_t lastDot = number.rfind('.'); lastDot != std::string_view::npos && lastDot > 0) {
            if (const std::size_t before = number.rfind('.', lastDot - 1); before != std::string_view::npos)
                number.remove_prefix(before + 1);
        }
        while (!number.empty() && number.front() == '.')
            number.remove_prefix(1);
        // A candidate that does not parse or exceeds 180 degrees leaves any earlier find in place.
        if (const std::optional<int> tenths = Tenths(number); tenths && *tenths <= kHalfCircle)
            found = side == 'W' ? -*tenths : *tenths;
    }
    return found;
}

std::string OrbitalPositionText(int tenths) {
    // -8 gives "0.8W", 0 gives "0.0E", 282 gives "28.2E".
    const int a = std::abs(tenths);
    return std::to_string(a / 10) + "." + std::to_string(a % 10) + (tenths < 0 ? "W" : "E");
}

} // namespace ix
