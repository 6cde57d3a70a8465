#pragma once

#include "database/Database.h"

namespace db {

// Fills `db` with a realistic example: built-in and user LNBs, a few satellites at their real orbital
// positions with transponders and channels, European terrestrial and cable plans, some terrestrial and
// cable channels and plausible settings. Deterministic: the same bytes every time.
void BuildSampleDatabase(TDatabase& db);

} // namespace db
