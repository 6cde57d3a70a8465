#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one input to the tuning format detector and to every tuning list reader, and aborts on anything
// but a defined outcome: a set whose values fit the store, or an error with a known reason. A
// satellites.xml that reads is written back and must read into the same satellites and transponders; what
// was read is merged into the example database, which must keep every reference valid (or, refused, stay
// exactly as it was).
void CheckTuningOnInput(const std::uint8_t* data, std::size_t size);
