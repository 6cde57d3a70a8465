#pragma once

// What the readers share: strict number parsing, lines with their numbers, the units of the store and the
// checks that a value fits it. Internal to the interchange library.

#include "interchange/TuningSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ix::parse {

std::string_view Trim(std::string_view s);

// Decimal digits only (surrounding blanks allowed), no sign, no overflow.
std::optional<std::uint64_t> Unsigned(std::string_view s);
// An optional '-' or '+' followed by digits.
std::optional<std::int64_t> Signed(std::string_view s);

// a / b rounded half up, for non-negative a.
constexpr std::uint64_t RoundDiv(std::uint64_t a, std::uint64_t b) {
    return (a + b / 2) / b;
}

// A terrestrial or cable frequency in Hz or kHz, as the lists mix them, to kHz: no such frequency lies
// below 10 MHz, and none in kHz reaches 10 000 000.
constexpr std::uint64_t BandFrequencyKHz(std::uint64_t value) {
    return value >= 10'000'000 ? RoundDiv(value, 1000) : value;
}

// The lines of a text buffer with their 1-based numbers; a final line without a line feed counts, a
// carriage return before the line feed is dropped.
struct TLine {
    int number = 0;
    std::string_view text;
};
std::vector<TLine> SplitLines(std::string_view text);

// The 1-based line of a byte offset, for parsers that report offsets.
class TLineIndex {
public:
    explicit TLineIndex(std::string_view text);
    int LineOf(std::size_t offset) const;

private:
    std::vector<std::size_t> m_starts;
};

// The first characters of a line, for a message about it.
std::string Excerpt(std::string_view text);

// The names of a format's frequency and symbol rate fields, for messages in the source's own words.
struct TFieldNames {
    const char* frequency;
    const char* symbolRate;
};

// Whether a satellite transponder fits the store once rounded (whole MHz, kS/s, both 16 bits); the reason
// when it does not.
std::optional<TSkipped> CheckSatelliteTransponder(const TTransponder& tp, int line, TFieldNames names);
// Whether a terrestrial or cable frequency lies in the range the meter's plan entries are edited in.
std::optional<TSkipped> CheckBandFrequency(std::uint32_t frequencyKHz, int line, const char* name);

// The channel bandwidths a terrestrial plan entry or channel can hold, in kHz, in the order of their codes.
inline constexpr std::uint32_t kTerrestrialBandwidthsKHz[] = {1712, 5000, 6000, 7000, 8000};
bool IsTerrestrialBandwidth(std::uint32_t kHz);

TSkipped Skip(int line, TextId reason, std::vector<std::string> args = {});

// A text as UTF-8: Latin-1 text (bytes that do not form UTF-8) is converted, so that names from lists
// written in the old 8-bit way keep their accented letters.
std::string AsUtf8(std::string_view text);
bool IsUtf8(std::string_view text);

} // namespace ix::parse
