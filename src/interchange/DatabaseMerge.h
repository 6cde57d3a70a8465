#pragma once

// Bringing records of another database into this one, and putting this one in the other's order, by the
// identities of Identity.h. db6 merge and order run these, and the editor's compare-and-copy panel will:
// each call is one change of the store, so the editor makes it one undo step.
//
// Merging never changes a record the file already has: not its values, not its position. What the file
// lacks is appended after its own records, in the other file's order, with what it refers to (a channel
// brings its transponder and satellite, a transponder its satellite, a satellite its LNB). A plan goes
// into the first empty plan slot. Either everything fits, or nothing changes and the result names the
// list that would overflow.

#include "database/Edit.h"
#include "database/TextConstants.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ix {

using namespace db;

struct TDatabaseMergeOptions {
    // The lists whose missing records are brought: satellites, transponders, the three channel lists and
    // the two plan lists; empty: all of them. What those records refer to comes along in any case. LNBs
    // only ever come with a satellite: the LNB list is the meter's set of LNB types, not a list of its own
    // to fill up.
    std::vector<TListId> only;
    // Decide everything, refusal included, and change nothing: the editor's preview.
    bool dryRun = false;
};

struct TCopyOptions {
    // A satellite brings its transponders and their channels, a transponder its channels (those the file
    // lacks), besides what they refer to.
    bool withContents = false;
    bool dryRun = false;
};

// Records chosen in the other file's grid: positions in `list`; for a plan list, plan slots.
struct TRecordSelection {
    TListId list = TListId::Satellites;
    std::vector<int> records;
};

struct TPlanCopy {
    TListId list = TListId::PlansT; // PlansT or PlansC
    int from = 0;                   // the plan slot in the other file
    int to = 0;                     // the slot it went to
    std::string name;               // UTF-8
    int entries = 0;
};

struct TDatabaseMergeReport {
    std::array<int, kListCount> added{}; // by TListId; for plan lists the plans
    // Records that were to come but refer past the end of a list in the other file (the meter leaves such
    // references behind): nothing could say what they belong to.
    std::array<int, kListCount> leftOut{};
    std::vector<TPlanCopy> plans;

    int Added(TListId list) const { return added[static_cast<std::size_t>(list)]; }
    int LeftOut(TListId list) const { return leftOut[static_cast<std::size_t>(list)]; }
};

// The list that would overflow: how many records (plans) it would need, and how many it holds.
struct TCapacityRefusal {
    TListId list = TListId::Satellites;
    std::size_t needed = 0;
    std::size_t capacity = 0;
};

struct TDatabaseMergeResult {
    std::optional<TCapacityRefusal> refusal;
    TDatabaseMergeReport report;
    // The lists that changed (or would, in a dry run); empty after a refusal.
    std::vector<TTouched> touched;

    bool ok() const { return !refusal; }
};

// Brings every record of `other` that `file` lacks.
TDatabaseMergeResult MergeDatabases(TDatabase& file, const TDatabase& other, const TDatabaseMergeOptions& options = {});

// Brings the chosen records of `other` that `file` lacks; chosen records it has are left alone, positions
// outside a list ignored.
TDatabaseMergeResult CopyRecords(TDatabase& file, const TDatabase& other, std::span<const TRecordSelection> selection,
                                 const TCopyOptions& options = {});

// The lists OrderLike puts in order: the satellites, transponders and the three channel lists.
inline constexpr std::array kOrderedLists = {TListId::Satellites, TListId::Transponders, TListId::ChannelsS,
                                             TListId::ChannelsT, TListId::ChannelsC};

struct TOrderReport {
    TListId list = TListId::Satellites;
    int count = 0;
    int moved = 0;   // records whose position changed
    int lacking = 0; // records the reference lacks, now after the others
};

struct TOrderResult {
    std::vector<TOrderReport> lists;
    std::vector<TTouched> touched; // the lists whose order changed
};

// Puts the records of `file` in the order their matches have in `reference`; records the reference lacks
// follow, in their own order. References follow their records, as every move of the editor does.
// `lists`: some of kOrderedLists; empty: all of them.
TOrderResult OrderLike(TDatabase& file, const TDatabase& reference, std::span<const TListId> lists = {});

// A list's name as the reports show it ("Satellite channels").
TextId ListNameText(TListId list);
// One line per list that got records, per plan, per list with records left out; or one line saying
// nothing was added.
std::vector<std::string> MergeReportLines(const TTextConstants& texts, const TDatabaseMergeReport& report);
std::string RefusalText(const TTextConstants& texts, const TCapacityRefusal& refusal);
// One line per ordered list.
std::vector<std::string> OrderReportLines(const TTextConstants& texts, const TOrderResult& result);

} // namespace ix
