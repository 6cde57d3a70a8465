#pragma once

// Which transponder of one list is which of another, for one satellite: the same polarity and the same
// whole MHz, else the closest within 2 MHz. A frequency drifts by a MHz or two between lists (one rounds,
// one truncates, a broadcaster retunes), and matching it anyway keeps a record that the user may have
// renamed or given channels instead of adding a near twin beside it.

#include <cstdint>
#include <span>
#include <vector>

namespace ix {

struct TTransponderKey {
    std::uint8_t polarity = 0; // the store's code; only equal codes match
    std::uint32_t frequencyKHz = 0;
};

// The widest distance at which two transponders are still one.
inline constexpr std::uint32_t kTransponderMatchKHz = 2000;

// For each of `a`, the index in `b` of the transponder it is, or -1. One to one: each record on either side
// is matched at most once. Pairs on the same whole MHz (the frequency rounded to MHz) come first, then the
// closest pairs; among equally close ones the earlier of `a`, then the earlier of `b`. So a list matched
// against itself, or against a copy in another order, pairs every record with its own copy.
std::vector<int> MatchTransponders(std::span<const TTransponderKey> a, std::span<const TTransponderKey> b);

} // namespace ix
