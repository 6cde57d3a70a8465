#pragma once

// Orbital positions as people write them ("28.2E", "0.8W").

#include <optional>
#include <string>
#include <string_view>

namespace ix {

// "28.2E", "28.2 e", "5W", "-0.8" (a bare number is East-positive): tenths of a degree, East positive, or
// nothing when the text is no position within 180 degrees either way.
std::optional<int> ParseOrbitalPosition(std::string_view text);

// The position a file name carries, as scan tables are named ("S-Astra-28.2E", "Thor_0.8W.conf"): the
// last run of digits with at most one decimal directly followed by E or W and then by no letter or digit.
std::optional<int> PositionFromFileName(std::string_view name);

// "28.2E", "0.8W", "0.0E": one decimal, the side as a letter.
std::string OrbitalPositionText(int tenths);

} // namespace ix
