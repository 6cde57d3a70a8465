#pragma once

// Stored code -> short fixed English text, as the grids show them. Every function is total: a code outside
// its table falls into the stated default. Texts are UTF-8.

#include "database/Database.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace db {

std::string DiseqcTypeText(std::uint8_t type);
// The ports a DiSEqC type offers, in stored order: the stored port is the position in this list. Empty for
// type 0 (no switch) and for codes without a type.
std::vector<std::string> DiseqcPortItems(std::uint8_t type);
// The item of DiseqcPortItems at `port`, or the empty text when the list has none there.
std::string DiseqcPortText(std::uint8_t type, std::uint8_t port);
std::string LNBPowerText(std::uint8_t power);
// Tenths of a degree with one decimal, the given decimal separator, the degree sign, then " E" or " W".
std::string OrbitText(std::uint16_t orbit, std::string_view decimalSeparator = ".");
std::string PolarityText(std::uint8_t polarity);
std::string VideoCodecText(std::uint8_t codec);
std::string AudioCodecText(std::uint8_t codec);
// "11747-H-27500" for transponder `index`, which must lie within the capacity of TPList.
std::string TPText(const TDatabase& db, std::size_t index);

// The LNB type as the LNB grid shows it: 0 UNIVERSAL, 1 MDU, any other value SINGLE.
std::string LNBTypeText(std::uint8_t type);

} // namespace db
