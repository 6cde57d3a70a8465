#pragma once

// The check's fixes as editing commands: each builds the TEdit the editing session runs as one undo step,
// declaring the lists its fixer reports as touched. What a fixer touches depends on the store (a duplicate
// transponder carrying no channels leaves the channel list alone), so the edit is built by running the fixer
// on a copy of the store it is then applied to; the session's check in debug builds and the tests hold every
// one of them to what it declares.

#include "database/Database.h"
#include "database/Edit.h"
#include "interchange/DatabaseCheck.h"

#include <optional>

namespace ix {

using namespace db;

// Fixes the one finding (see FixFinding). Nothing (nullopt) when its kind has no fixer or it no longer
// holds for `db`.
std::optional<TEdit> FixFindingEdit(const TDatabase& db, const TFinding& finding);
// Fixes every finding of `kind`; nothing when there is none or the kind has no fixer.
std::optional<TEdit> FixKindEdit(const TDatabase& db, TCheckKind kind);
// Every fixer in the order FixAll runs them; nothing when no error has a fix.
std::optional<TEdit> FixAllEdit(const TDatabase& db);

// How many findings a fix repaired: a removed or merged record each, not counting the channels that went
// with a transponder on no satellite.
int FixedCount(const TFixResult& result);

} // namespace ix
