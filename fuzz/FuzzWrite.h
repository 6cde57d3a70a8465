#pragma once

#include <cstddef>
#include <cstdint>

// Writes a file the way a save does (replacing it, or in place after a backup) while the input fails one
// call of the file seam, starves the disk at some byte or shortens every write. Afterwards the target must
// be the complete old file or the complete new one, a success must have written the new one, and no
// temporary file may be left anywhere. Aborts otherwise.
void CheckWriteOnInput(const std::uint8_t* data, std::size_t size);
