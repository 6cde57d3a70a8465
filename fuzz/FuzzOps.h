#pragma once

#include <cstddef>
#include <cstdint>

// Builds a store the input chooses (full lists and stale references included), applies the stream of
// inserts, deletes, multi-deletes and moves the input chooses, and after each one compares the store with
// a model that tracks every satellite, transponder and channel by identity; then writes the store to a file
// and reads it back. Aborts on any difference.
void CheckOpsOnInput(const std::uint8_t* data, std::size_t size);
