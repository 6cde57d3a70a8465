#pragma once

#include <cstddef>
#include <cstdint>

// The editor's own small readers, each on one input; every check aborts on a violated promise.

// A filter file (.flt) over a fixed set of columns: refused, or a filter that writes back to a file that
// reads into the same filter.
void CheckFilterOnInput(const std::uint8_t* data, std::size_t size);

// A language file (.lng): the parameters read alone are those read with the whole file, no text is longer
// than a language file may give, and every text survives being escaped for a file and read back.
void CheckLanguageOnInput(const std::uint8_t* data, std::size_t size);

// A settings file (INI): read through the program's guarded read from a file; values written are read back
// as written, the other sections and lines stay, and the text written reads back to itself.
void CheckSettingsOnInput(const std::uint8_t* data, std::size_t size);
