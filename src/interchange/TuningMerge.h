#pragma once

// Bringing a tuning set into the store, by the same rules for the editor and db6:
//  - a satellite is the one at the same orbital position, else a new one appended;
//  - a transponder is the one of its satellite with the same polarity and the same whole-MHz frequency,
//    else the closest within 2 MHz, each stored transponder taken at most once and never two source
//    transponders merged into one; a match keeps its record and position and takes the source's frequency
//    and symbol rate, anything else is appended;
//  - a service is the channel of its transponder with the same service id, else a new one appended;
//  - a terrestrial or cable table replaces the entries of one plan;
//  - terrestrial and cable services go to the channel lists, matched by frequency and name (those
//    records have no service id);
//  - nothing is removed unless pruning is asked for: then the transponders of the imported satellites
//    that the source no longer lists go, with their channels.
// Either everything fits and the store changes, or nothing changes and the result says why.

#include "database/Edit.h"
#include "interchange/TuningSet.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ix {

struct TMergeOptions {
    // Tenths of a degree, East positive, for satellites the source gives no position (a DVBv5 table);
    // without it the position in the source's file name is used.
    std::optional<int> position;
    // The 0-based plan a terrestrial or cable table replaces.
    std::optional<int> plan;
    // The plan's new name; empty: the table's (region's) name, else the file's.
    std::string planName;
    // Which table of a source with several regions; empty when it has only one.
    std::string region;
    bool prune = false;
    // Compute the report (and every refusal) without changing the store, for a preview.
    bool dryRun = false;
};

// One transponder a merge adds, updates or removes, for a preview that lists them.
struct TTransponderChange {
    enum class Kind : std::uint8_t { Added, Updated, Removed };
    Kind kind = Kind::Added;
    int line = 0;    // of the source; 0 for a removed one
    int stored = -1; // the stored transponder, by its position before the merge; -1 for an added one
    // What the transponder holds after the merge (a removed one: before), in the store's units and codes.
    std::uint16_t mhz = 0;
    std::uint16_t ks = 0;
    std::uint8_t polarity = 0;
    // An updated one: what it held before.
    std::uint16_t oldMhz = 0;
    std::uint16_t oldKs = 0;
    int channels = 0; // a removed one: the channels that go with it
    bool operator==(const TTransponderChange&) const = default;
};

struct TSatelliteReport {
    std::string name; // as stored (UTF-8)
    int position = 0; // tenths, East positive
    int satIndex = 0; // its position in the satellite list
    bool added = false;
    int tpAdded = 0;
    int tpUpdated = 0; // matched and changed (frequency or symbol rate)
    int tpRemoved = 0;
    int channelsAdded = 0;
    int channelsUpdated = 0; // matched and changed
    int channelsRemoved = 0; // with their pruned transponders
    bool hasServices = false;
    // The source's satellites (indexes into its list) that make this one: several at one position are one.
    std::vector<int> sources;
    // Every transponder added, updated (matched and changed) or removed, in the source's order, the
    // removed ones last in list order. Matched ones that stay as they are are not listed.
    std::vector<TTransponderChange> changes;
};

struct TPlanReport {
    TBandKind band = TBandKind::Terrestrial;
    int plan = 0; // 0-based
    std::string name;
    int entries = 0;
    int before = 0;
};

struct TBandChannelsReport {
    TBandKind band = TBandKind::Terrestrial;
    int added = 0;
    int updated = 0;
};

// A satellite frequency that was not whole MHz.
struct TRounded {
    int line = 0;
    std::uint32_t frequencyKHz = 0;
    std::uint16_t storedMHz = 0;
};

struct TMergeReport {
    std::vector<TSatelliteReport> satellites;
    std::vector<TPlanReport> plans;
    std::vector<TBandChannelsReport> bandChannels;
    std::vector<TRounded> rounded;
    std::vector<TSkipped> skipped;
};

// Why nothing was changed: a text constant with its values; `list`, when set, is the name of the list
// that would overflow and comes first (%1).
struct TRefusal {
    TextId reason = TextId::TuningNothing;
    std::vector<std::string> args;
    std::optional<TextId> list;
};

struct TMergeResult {
    std::optional<TRefusal> refusal;
    // What the merge does. Refused for want of room, it still says what it would have done, so that a
    // preview can show what to leave out; any other refusal leaves it without satellites and plans.
    TMergeReport report;
    // The lists the merge changed (or, in a dry run, would change), for the editor's undo step and views.
    std::vector<TTouched> touched;

    bool ok() const { return !refusal; }
};

TMergeResult MergeTuning(TDatabase& db, const TTuningSet& set, const TMergeOptions& options);
// The dry run of the same, on a store that is not to change (`options.dryRun` is taken as set).
TMergeResult PreviewTuning(const TDatabase& db, const TTuningSet& set, TMergeOptions options);

// The report as lines of text, in the order: per satellite, plans, channel lists, rounded frequencies,
// skipped lines.
std::vector<std::string> ReportLines(const TTextConstants& texts, const TMergeReport& report);
std::string RefusalText(const TTextConstants& texts, const TRefusal& refusal);

// The name a table's entry is stored under: its own, else its frequency ("474 MHz", "177.5 MHz").
std::string PlanEntryName(const TBandEntry& entry);

// The store's satellites with their transponders (in list order), as satellites.xml would hold them.
TTuningSet TuningSetFromDatabase(const TDatabase& db);

} // namespace ix
