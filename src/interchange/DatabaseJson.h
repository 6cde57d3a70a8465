#pragma once

// The whole station database as JSON text, and back.
//
// The text holds one key per member of the store and one per field, named as the store names them (see
// NamedFields.h); a list is an array of exactly its records, so its count is the array's length. Names are
// Unicode text decoded from their Latin-1 bytes, up to the first NUL; when bytes other than NUL follow that
// NUL (a name the meter wrote over an older, longer one), the field gets a second key with "Bytes" appended
// ("NameBytes", "NetworkBytes") holding all 16 bytes as 32 hexadecimal digits, so that nothing is lost.
// Spectrum data is hexadecimal text; the kept settings words and bytes are arrays of numbers.
//
// Importing is strict, because the result goes onto a device: every key must be known, every value must
// have the field's type and fit its width, names must be Latin-1 and at most 16 bytes, and lists at most
// their capacity. It refuses only what the file could not hold: a reference past the end of the list it
// points into is kept, as reading the file from the meter keeps it (StaleReferences names them). Missing
// keys keep the values of an empty store. Exporting then importing gives back a store that writes the same
// file byte for byte.

#include "database/Database.h"
#include "database/DbStatus.h"

#include <string>
#include <string_view>
#include <vector>

namespace ix {

using namespace db;

// The JSON text of everything that is part of the database (records beyond the counts are not).
std::string ExportJson(const TDatabase& db);

// Reads the JSON text into `db`, replacing all of it. On failure `db` is untouched and the message names
// the JSON path of the offending value and the reason, for example
// "/ChannelsS/17/TPIndex: 5003 is past the 4990 transponders".
TDbStatus ImportJson(std::string_view text, TDatabase& db);

// Every reference that points at or beyond the count of its target list, in file order, for example
// "/ChannelsS/17/TPIndex: 5003 is past the 4990 transponders". Files from the meter can hold such references.
std::vector<std::string> StaleReferences(const TDatabase& db);

// The warnings db6 export and import print for them, one line each (without the line break): the first
// `shown` references, then how many more there are.
std::vector<std::string> StaleReferenceWarnings(const TDatabase& db, std::size_t shown = 10);

// Appends Latin-1 bytes as a quoted JSON string (UTF-8, with the escapes JSON requires).
void AppendJsonString(std::string& out, std::string_view latin1);

} // namespace ix
