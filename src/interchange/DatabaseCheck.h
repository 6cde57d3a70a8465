#pragma once

// Checking a database before it goes to the meter, and fixing what can be fixed without asking.
//
// The meter copes badly with a transponder that is twice on a satellite, a channel whose transponder is
// gone or a list at its capacity, and the user finds out in the field. `CheckDatabase` lists what it finds
// as findings; errors are what the meter trips over, information is what a person may want to look at.
// Each kind of error that has one obvious repair has a fixer: a plain function on the store that says
// which lists it touched and what it removed or moved, so that the editor can run it as one undo step and
// db6 can print it.
//
// Records are the same record when their identity (Identity.h) is equal; duplicates keep the first one
// in list order, which is the one the meter finds first.

#include "database/Database.h"
#include "database/Lists.h"
#include "database/TextConstants.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ix {

using namespace db;

// The errors first, in the order "Fix all" repairs them (see FixAll; a satellite on no LNB has no repair),
// then the information.
enum class TCheckKind : std::uint8_t {
    TransponderOnNoSatellite,     // SatIndex past the end of the satellites: removed with its channels
    ChannelOnNoTransponder,       // TPIndex past the end of the transponders: removed
    SatelliteOnNoLNB,             // LNBIndex past the end of the LNBs: reported only, the LNB list has no insert
    DuplicateTransponder,         // same satellite, polarity and MHz: channels moved to the first, the others removed
    DuplicateChannelS,            // same transponder and SID: the first kept
    DuplicateChannelTC,           // terrestrial or cable, same frequency and name: the first kept
    PossibleDuplicateTransponder, // 1 or 2 MHz apart, same symbol rate: reported only, narrow carriers sit that close
    EmptyName,                    // a satellite, channel or plan entry without a name
    ZeroFrequency,                // a plan entry at 0 kHz
    SatelliteWithoutTransponders,
    TransponderWithoutChannels,
    ListNearlyFull, // more than 95 % of a list's capacity in use
};
inline constexpr std::size_t kCheckKindCount = 12;

enum class TSeverity : std::uint8_t { Error, Information };

struct TFinding;
struct TFixResult;

struct TCheckKindInfo {
    TCheckKind kind;
    const char* key; // db6's name for it: "duplicate-transponder"
    TSeverity severity;
    TextId title; // the heading of its group: "Duplicate transponders"
    // The fixer of every finding of this kind, or nullptr when the kind is only reported.
    TFixResult (*fix)(TDatabase& db);
};

const std::array<TCheckKindInfo, kCheckKindCount>& CheckKinds();
const TCheckKindInfo& KindInfo(TCheckKind kind);
// The kind db6 calls `key`, if any.
std::optional<TCheckKind> KindByKey(std::string_view key);

struct TFinding {
    TCheckKind kind;
    TListId list;
    int plan = -1;   // plan lists: which plan (0-based)
    int record = -1; // 0-based position in `list`; -1 for the list as a whole
    // The record this one collides with (a duplicate's first occurrence) or points at (a reference past the
    // end), in `otherList`; -1 when there is none.
    TListId otherList = TListId::LNBs;
    int other = -1;
    // The sentence: a text constant with placeholders and the values that fill them (numbers, names as
    // UTF-8), so that it can be shown in any language.
    TextId text;
    std::vector<std::string> args;

    TSeverity severity() const;
};

// Everything that is wrong or worth a look, grouped by kind in the order of TCheckKind, records in list
// order within a kind. `decimalPoint` goes into the frequencies the sentences quote.
std::vector<TFinding> CheckDatabase(const TDatabase& db, std::string_view decimalPoint = ".");

// The list as db6 names it, the store's own name: "TPList", "FreqPlansT 3" (plans by their number).
std::string ListKey(TListId list, int plan = -1);

// The finding's sentence in the language of `texts`.
std::string FindingText(const TFinding& finding, const TTextConstants& texts);
bool HasErrors(const std::vector<TFinding>& findings);

// One thing a fixer did. Positions are those of the store as the fixer found it (for FixAll: before the
// first fixer ran), so they name the records a check run just before showed.
struct TFixAction {
    enum class Kind : std::uint8_t { Removed, Moved };
    Kind kind;
    TCheckKind cause; // the kind of finding it fixed
    TListId list;
    int record;      // the removed or moved record
    int target = -1; // Moved: the transponder a channel was moved onto
};

struct TFixResult {
    std::vector<TListId> touched; // every list whose records, counts or references changed, once each
    std::vector<TFixAction> actions;

    bool empty() const { return touched.empty(); }
    bool Touches(TListId list) const;
};

// The fixers, one per kind that has one (CheckKinds names them too). Each leaves every reference pointing
// at the record it pointed at before, or removes the record that holds it.
TFixResult FixTranspondersOnNoSatellite(TDatabase& db);
TFixResult FixChannelsOnNoTransponder(TDatabase& db);
TFixResult FixDuplicateTransponders(TDatabase& db);
TFixResult FixDuplicateChannelsS(TDatabase& db);
TFixResult FixDuplicateChannelsTC(TDatabase& db);

// Fixes the one finding, if it still holds for `db` (the store may have changed since the check); an
// empty result when it does not or when its kind has no fixer.
TFixResult FixFinding(TDatabase& db, const TFinding& finding);

// Every fixer of `kinds` (all of them when empty), in the order of TCheckKind. That order is one in which
// no fixer undoes or hides the work of an earlier one: references past the end go first, because a
// transponder on no satellite has no identity to compare and would otherwise count as a duplicate of
// another one on the same missing satellite; transponders are merged before channels are compared,
// because a merge moves channels onto the kept transponder where they may repeat one of its channels;
// and no fixer ever creates a reference past the end or a duplicate transponder. Positions in the result
// are those before the first fixer ran.
TFixResult FixAll(TDatabase& db, const std::vector<TCheckKind>& kinds = {});

} // namespace ix
