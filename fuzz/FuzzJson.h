#pragma once

#include <cstddef>
#include <cstdint>

// Imports one input as the JSON text of a database (db6 import) into a store full of other contents, and
// aborts on anything but a defined outcome: a refusal with a reason that left the store byte for byte as
// it was, or a store that a database file can hold (written and loaded again, it is the same store, its
// stale references the same), whose export imports again to the same bytes.
void CheckJsonOnInput(const std::uint8_t* data, std::size_t size);
