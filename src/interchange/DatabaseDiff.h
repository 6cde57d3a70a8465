#pragma once

// What changed between two station databases, for a person to read: list by list, which records were
// added, removed, changed (with every changed field, old → new) and moved, then the changed plans,
// spectrum slots and settings. Records are numbered as the editor's grids number them (position + 1),
// references are shown as the record they point at, names as Unicode text.
//
// Records are matched by what they are, not by where they are, so a record that only shifted because
// one before it was removed is neither changed nor moved; see DatabaseDiff.cpp for how.

#include "database/Database.h"

#include <string>
#include <vector>

namespace ix {

using namespace db;

// The differences from `a` to `b`, one line each; empty when the two databases are equal. Lines of one
// list follow a heading line naming the list and are indented by two spaces.
std::vector<std::string> DiffDatabases(const TDatabase& a, const TDatabase& b);

} // namespace ix
