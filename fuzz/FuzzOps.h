#pragma once

#include <cstddef>
#include <cstdint>

// Builds a store the input chooses (full lists and stale references included), applies the stream of
// inserts, deletes, multi-deletes and moves the input chooses, and after each one compares the store with
// a model that tracks every satellite, transponder and channel by identity; at the end everything no
// operation may touch (LNBs, spectrum, settings, plan names) must be as it was built. Aborts on any
// difference.
void CheckOpsOnInput(const std::uint8_t* data, std::size_t size);
