#pragma once

// What changed between two station databases, for a person to read: list by list, which records were
// added, removed, changed (with every changed field, old → new) and moved, then the changed plans,
// spectrum slots and settings. Records are numbered as the editor's grids number them (position + 1),
// references are shown as the record they point at, names as Unicode text.
//
// Records are matched by what they are, not by where they are, so a record that only shifted because
// one before it was removed is neither changed nor moved; see DatabaseDiff.cpp for how.

#include "database/Database.h"
#include "database/Lists.h"
#include "database/TextConstants.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ix {

using namespace db;

// The differences from `a` to `b`, one line each; empty when the two databases are equal. Lines of one
// list follow a heading line naming the list and are indented by two spaces.
std::vector<std::string> DiffDatabases(const TDatabase& a, const TDatabase& b);

// How many records differ from `a` to `b`, list by list (indexed by TListId), as the diff pairs them: the
// plan lists count the entries of all their plans (a renamed plan counts as one changed), Settings counts
// the changed settings blocks and spectrum slots. A moved record counts as changed.
struct TDiffCounts {
    struct TList {
        std::size_t added = 0;
        std::size_t removed = 0;
        std::size_t changed = 0;
    };
    std::array<TList, kListCount> lists{};

    TList& operator[](TListId id) { return lists[static_cast<std::size_t>(id)]; }
    const TList& operator[](TListId id) const { return lists[static_cast<std::size_t>(id)]; }
    bool Empty() const;
};

TDiffCounts CountDifferences(const TDatabase& a, const TDatabase& b);

// The counts as one line for a person, in the language of `texts`: records added and removed by kind
// (the three channel lists together, the entries of both bands' plans together), then everything changed
// or moved, "+3 satellites, −12 channels, 40 changed"; "no differences" when there are none.
std::string DiffSummary(const TTextConstants& texts, const TDiffCounts& counts);

} // namespace ix
