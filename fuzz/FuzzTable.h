#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one input, as CSV and as clipboard text, to the table reader for every grid that takes new records,
// and aborts on anything but a defined outcome: records that fit the list, inserted by the paste step
// without touching anything it does not declare; or a refusal with a known reason at a line of the input.
void CheckTableOnInput(const std::uint8_t* data, std::size_t size);
