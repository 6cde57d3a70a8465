#pragma once

#include <cstddef>
#include <cstdint>

// Feeds one input to the database reader and aborts on anything but a defined outcome: success (and then
// the store writes back to a file that reads into the same store), or a format or short-read failure that
// left the store exactly as it was.
void CheckReaderOnInput(const std::uint8_t* data, std::size_t size);
