/*
 * Shared helpers for the format readers: trimming, strict decimal parsing, numbered lines, byte
 * offsets to lines, short excerpts for messages, checks against the store's units, and UTF-8
 * handling. Signed builds on Unsigned, which builds on Trim, and Excerpt and AsUtf8 go through
 * IsUtf8, so any text put into a message comes out as UTF-8. The checks return a TSkipped made by
 * Skip, so a reader can record the line and go on. Only TLineIndex holds state: the line starts,
 * computed once in its constructor.
 */
#include "interchange/TuningParse.h"

#include "database/Database.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace ix::parse {

namespace {

// The C locale's whitespace set, tested directly so that the result does not depend on the current
// locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The store keeps transponder frequencies in whole MHz and symbol rates in kS/s, both as 16 bits.
constexpr std::uint64_t kMaxStoredMHz = std::numeric_limits<std::uint16_t>::max();
// 65535 for both, which is where the "1 - 65535" in the refusal texts comes from.
constexpr std::uint64_t kMaxStoredKSymbols = std::numeric_limits<std::uint16_t>::max();
// The range the plan entry dialogs accept.
constexpr std::uint32_t kMinBandKHz = 40'000;
// 40 MHz and 970 MHz, both inclusive.
constexpr std::uint32_t kMaxBandKHz = 970'000;

} // namespace

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<std::uint64_t> Unsigned(std::string_view s) {
    s = Trim(s);
    // The digit check refuses signs and blanks inside, so from_chars can fail only when the value
    // overflows 64 bits. " 42 " gives 42; "4 2", "+4" and "" give nothing.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> Signed(std::string_view s) {
    s = Trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A blank right after the sign is refused here, because Unsigned would otherwise trim it and
    // accept "- 5".
    if (s.empty() || IsBlank(s.front()))
        return std::nullopt;
    const std::optional<std::uint64_t> magnitude = Unsigned(s);
    // Magnitudes above INT64_MAX are refused, so negating an accepted value cannot overflow.
    if (!magnitude || *magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return negative ? -value : value;
}

std::vector<TLine> SplitLines(std::string_view text) {
    std::vector<TLine> lines;
    int number = 0;
    // An empty text gives no lines, and a text ending in '\n' gives no empty last line. "a\r\nb"
    // gives {1,"a"} and {2,"b"}. The views point into `text`, so it must outlive them.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back({++number, line});
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

TLineIndex::TLineIndex(std::string_view text) {
    m_starts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            m_starts.push_back(i + 1);
    }
}

int TLineIndex::LineOf(std::size_t offset) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
    return static_cast<int>(after - m_starts.begin());
}

std::string Excerpt(std::string_view text) {
    constexpr std::size_t kShown = 40;
    text = Trim(text);
    if (text.size() <= kShown)
        return AsUtf8(text);
    // Not in the middle of a UTF-8 sequence.
    std::size_t cut = kShown;
    // text[cut] is the first byte left out; while it is a continuation byte (10xxxxxx), the cut
    // moves back to the lead byte, so no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return AsUtf8(text.substr(0, cut)) + "...";
}

std::optional<TSkipped> CheckSatelliteTransponder(const TTransponder& tp, int line, TFieldNames names) {
    // Rounded half up: 11 778 500 kHz becomes 11 779 MHz; 499 kHz becomes 0 and is refused.
    const std::uint64_t mhz = RoundDiv(tp.frequencyKHz, 1000);
    if (mhz < 1 || mhz > kMaxStoredMHz)
        return Skip(line, TextId::TuningSkipRange,
                    {names.frequency, std::to_string(tp.frequencyKHz) + " kHz", "1 - 65535 MHz"});
    // Symbols per second to kS/s: 27 500 000 becomes 27 500.
    const std::uint64_t ks = RoundDiv(tp.symbolRate, 1000);
    if (ks < 1 || ks > kMaxStoredKSymbols)
        return Skip(line, TextId::TuningSkipRange,
                    {names.symbolRate, std::to_string(tp.symbolRate) + " S/s", "1 - 65535 kS/s"});
    return std::nullopt;
}

std::optional<TSkipped> CheckBandFrequency(std::uint32_t frequencyKHz, int line, const char* name) {
    if (frequencyKHz < kMinBandKHz || frequencyKHz > kMaxBandKHz)
        return Skip(line, TextId::TuningSkipRange, {name, std::to_string(frequencyKHz) + " kHz", "40 - 970 MHz"});
    return std::nullopt;
}

bool IsTerrestrialBandwidth(std::uint32_t kHz) {
    return std::find(std::begin(kTerrestrialBandwidthsKHz), std::end(kTerrestrialBandwidthsKHz), kHz) !=
           std::end(kTerrestrialBandwidthsKHz);
}

TSkipped Skip(int line, TextId reason, std::vector<std::string> args) {
    return TSkipped{line, reason, std::move(args)};
}

bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        std::size_t len = 0;
        // C0, C1, F5 and above, and continuation bytes in lead position all fall to the refusal.
        // Only the length that the lead byte sets and the continuation pattern are checked.
        if (b < 0x80)
            len = 1;
        else if (b >= 0xC2 && b < 0xE0)
            len = 2;
        else if (b >= 0xE0 && b < 0xF0)
            len = 3;
        else if (b >= 0xF0 && b < 0xF5)
            len = 4;
        else
            return false;
        // A sequence cut short by the end of the text makes the whole text count as not UTF-8.
        if (i + len > text.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += len;
    }
    return true;
}

std::string AsUtf8(std::string_view text) {
    // Plain ASCII passes IsUtf8 and is copied as it is.
    return IsUtf8(text) ? std::string(text) : Latin1ToUtf8(text);
}

} // namespace ix::parse
