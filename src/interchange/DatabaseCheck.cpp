/*
 * Checks the store's lists for three things. First, references that point past the end of a list
 * (transponder to satellite, channel to transponder, satellite to LNB). Second, records that share
 * an identity key. Third, notes: empty names, zero frequencies, parents with no children,
 * near-duplicate transponders and lists close to capacity. Checker walks the lists in a fixed
 * order and appends TFinding entries, then CheckDatabase stable-sorts them by kind. The fixers
 * remove records through the DatabaseOps delete calls and report what they did as TFixActions plus
 * touched lists. FixAll chains fixers in kKinds order and maps positions back to where the records
 * stood before the first fixer ran.
 */
#include "interchange/DatabaseCheck.h"

#include "database/DatabaseOps.h"
#include "database/NumberText.h"
#include "database/ValueLabels.h"
#include "interchange/Identity.h"

#include <algorithm>
#include <cstdlib>
#include <span>
#include <unordered_map>

namespace ix {

using namespace db;

namespace {

// Holds one entry per kind: a key that KindByKey matches, a severity, a text id, and a fixer or
// nullptr when the kind is only reported. Only error kinds carry a fixer, and SatelliteOnNoLNB has
// none. The six error kinds come first, so sorting by kind puts errors before notes.
constexpr std::array<TCheckKindInfo, kCheckKindCount> kKinds = {{
    {TCheckKind::TransponderOnNoSatellite, "transponder-on-no-satellite", TSeverity::Error,
     TextId::CheckKindTPOnNoSatellite, &FixTranspondersOnNoSatellite},
    {TCheckKind::ChannelOnNoTransponder, "channel-on-no-transponder", TSeverity::Error, TextId::CheckKindChannelOnNoTP,
     &FixChannelsOnNoTransponder},
    {TCheckKind::SatelliteOnNoLNB, "satellite-on-no-lnb", TSeverity::Error, TextId::CheckKindSatOnNoLNB, nullptr},
    {TCheckKind::DuplicateTransponder, "duplicate-transponder", TSeverity::Error, TextId::CheckKindDuplicateTP,
     &FixDuplicateTransponders},
    {TCheckKind::DuplicateChannelS, "duplicate-channel-s", TSeverity::Error, TextId::CheckKindDuplicateChannelS,
     &FixDuplicateChannelsS},
    {TCheckKind::DuplicateChannelTC, "duplicate-channel-tc", TSeverity::Error, TextId::CheckKindDuplicateChannelTC,
     &FixDuplicateChannelsTC},
    {TCheckKind::PossibleDuplicateTransponder, "possible-duplicate-transponder", TSeverity::Information,
     TextId::CheckKindPossibleDuplicateTP, nullptr},
    {TCheckKind::EmptyName, "empty-name", TSeverity::Information, TextId::CheckKindEmptyName, nullptr},
    {TCheckKind::ZeroFrequency, "zero-frequency", TSeverity::Information, TextId::CheckKindZeroFrequency, nullptr},
    {TCheckKind::SatelliteWithoutTransponders, "satellite-without-transponders", TSeverity::Information,
     TextId::CheckKindSatNoTPs, nullptr},
    {TCheckKind::TransponderWithoutChannels, "transponder-without-channels", TSeverity::Information,
     TextId::CheckKindTPNoChannels, nullptr},
    {TCheckKind::ListNearlyFull, "list-nearly-full", TSeverity::Information, TextId::CheckKindNearlyFull, nullptr},
}};

// KindInfo indexes the table by enum value, so entry i must hold kind i; breaking this order fails
// to compile.
constexpr bool KindsFollowEnum() {
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (static_cast<std::size_t>(kKinds[i].kind) != i)
            return false;
    }
    return true;
}
static_assert(KindsFollowEnum(), "kKinds must list the kinds in TCheckKind order");

// Positions are shown one-based: position 0 reads "1".
std::string Number(std::size_t position) {
    return std::to_string(position + 1);
}

// Names are converted with Latin1ToUtf8 before they are shown.
std::string Text(const TName& name) {
    return Latin1ToUtf8(NameToStr(name));
}

// For each record, the position of the first earlier record with the same identity, or -1 when it is the
// first of its kind. Records for which `counts` is false take part in no comparison.
template <class R, class Counts>
std::vector<int> EarlierTwins(std::span<const R> records, Counts counts) {
    // A record with no earlier twin, or one left out by `counts`, keeps -1.
    std::vector<int> twin(records.size(), -1);
    std::unordered_map<std::string, int> first;
    first.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (!counts(records[i]))
            continue;
        // try_emplace keeps the first position for each key, so every later twin points at the
        // first record, not the nearest. Example: keys A, B, A, A give {-1, -1, 0, 0}.
        const auto [it, inserted] = first.try_emplace(identity::IdentityKey(records[i]), static_cast<int>(i));
        if (!inserted)
            twin[i] = it->second;
    }
    return twin;
}

// Transponders on no satellite are left out; they are an error of their own, and their fix removes
// them.
std::vector<int> TransponderTwins(const TDatabase& db) {
    return EarlierTwins(std::span<const TTPRec>(db.TPList.data(), db.TPCount),
                        [&db](const TTPRec& tp) { return tp.SatIndex < db.SatCount; });
}

// Channels on no transponder are left out for the same reason.
std::vector<int> ChannelSTwins(const TDatabase& db) {
    return EarlierTwins(std::span<const TChannelSRec>(db.ChannelsS.data(), db.ChannelSCount),
                        [&db](const TChannelSRec& c) { return c.TPIndex < db.TPCount; });
}

template <class R, std::size_t N>
std::vector<int> BandTwins(const std::array<R, N>& list, std::size_t count) {
    // Terrestrial and cable channels have no parent reference to check, so every one of them takes
    // part.
    return EarlierTwins(std::span<const R>(list.data(), count), [](const R&) { return true; });
}

// Holds references to the store and to the output vector, which must outlive it; Run appends
// findings and never clears the vector.
class Checker {
public:
    Checker(const TDatabase& db, std::string_view decimalPoint, std::vector<TFinding>& out)
        : m_db(db)
        , m_decimalPoint(decimalPoint)
        , m_out(out) {}

    void Run() {
        const TDatabase& db = m_db;
        // Each reference error carries four args: the record's position, its text, the missing
        // index (all one-based) and the count of the list the index points into.
        for (std::size_t i = 0; i < db.TPCount; ++i) {
            const TTPRec& tp = db.TPList[i];
            if (tp.SatIndex >= db.SatCount)
                Add(TCheckKind::TransponderOnNoSatellite, TListId::Transponders, i, TListId::Satellites, tp.SatIndex,
                    TextId::CheckTPOnNoSatellite,
                    {Number(i), TPText(db, i), Number(tp.SatIndex), std::to_string(db.SatCount)});
        }
        for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
            const TChannelSRec& c = db.ChannelsS[i];
            if (c.TPIndex >= db.TPCount)
                Add(TCheckKind::ChannelOnNoTransponder, TListId::ChannelsS, i, TListId::Transponders, c.TPIndex,
                    TextId::CheckChannelOnNoTP,
                    {Number(i), Text(c.Name), Number(c.TPIndex), std::to_string(db.TPCount)});
        }
        // Reported only: this kind has no fixer.
        for (std::size_t i = 0; i < db.SatCount; ++i) {
            const TSATRec& s = db.SatList[i];
            if (s.LNBIndex >= db.LNBCount)
                Add(TCheckKind::SatelliteOnNoLNB, TListId::Satellites, i, TListId::LNBs, s.LNBIndex,
                    TextId::CheckSatOnNoLNB,
                    {Number(i), Text(s.Name), Number(s.LNBIndex), std::to_string(db.LNBCount)});
        }

        // Computed once, then reused by PossibleDuplicates and by the note on transponders without
        // channels.
        const std::vector<int> tpTwins = TransponderTwins(db);
        for (std::size_t i = 0; i < tpTwins.size(); ++i) {
            if (const int first = tpTwins[i]; first >= 0)
                Add(TCheckKind::DuplicateTransponder, TListId::Transponders, i, TListId::Transponders, first,
                    TextId::CheckDuplicateTP,
                    {Number(i), TPText(db, i), Number(static_cast<std::size_t>(first)),
                     TPText(db, static_cast<std::size_t>(first))});
        }
        const std::vector<int> channelTwins = ChannelSTwins(db);
        for (std::size_t i = 0; i < channelTwins.size(); ++i) {
            if (const int first = channelTwins[i]; first >= 0) {
                const TChannelSRec& c = db.ChannelsS[i];
                Add(TCheckKind::DuplicateChannelS, TListId::ChannelsS, i, TListId::ChannelsS, first,
                    TextId::CheckDuplicateChannelS,
                    {Number(i), Text(c.Name), Number(static_cast<std::size_t>(first)),
                     Text(db.ChannelsS[static_cast<std::size_t>(first)].Name), std::to_string(c.SID)});
            }
        }
        // Any duplicates among the terrestrial or cable channels are reported under the one
        // DuplicateChannelTC kind.
        BandDuplicates(TListId::ChannelsT, db.ChannelsT, db.ChannelTCount);
        BandDuplicates(TListId::ChannelsC, db.ChannelsC, db.ChannelCCount);
        PossibleDuplicates(tpTwins);

        // The notes below leave out records that an error above already names: they go when it is fixed.
        for (std::size_t i = 0; i < db.SatCount; ++i) {
            // A name whose first byte is 0 counts as empty. Satellites get this note even when
            // they are on no LNB, as that error is never fixed by removal.
            if (db.SatList[i].Name[0] == 0)
                Add(TCheckKind::EmptyName, TListId::Satellites, i, TextId::CheckNoNameSatellite, {Number(i)});
        }
        for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
            // Channels on no transponder and later duplicates are skipped, because fixing those
            // errors removes them.
            if (db.ChannelsS[i].Name[0] == 0 && db.ChannelsS[i].TPIndex < db.TPCount && channelTwins[i] < 0)
                Add(TCheckKind::EmptyName, TListId::ChannelsS, i, TextId::CheckNoNameChannel, {Number(i)});
        }
        BandNames(TListId::PlansT, db.FreqPlansT, TListId::ChannelsT, db.ChannelsT, db.ChannelTCount);
        BandNames(TListId::PlansC, db.FreqPlansC, TListId::ChannelsC, db.ChannelsC, db.ChannelCCount);

        ZeroFrequencies(TListId::PlansT, db.FreqPlansT);
        ZeroFrequencies(TListId::PlansC, db.FreqPlansC);

        // Counts transponders per satellite, using only references that are in range.
        std::vector<int> transponders(db.SatCount, 0);
        for (std::size_t i = 0; i < db.TPCount; ++i) {
            if (db.TPList[i].SatIndex < db.SatCount)
                ++transponders[db.TPList[i].SatIndex];
        }
        for (std::size_t i = 0; i < db.SatCount; ++i) {
            if (transponders[i] == 0)
                Add(TCheckKind::SatelliteWithoutTransponders, TListId::Satellites, i, TextId::CheckSatNoTPs,
                    {Number(i), Text(db.SatList[i].Name)});
        }
        // Counts the channels of each transponder. Transponders on no satellite and later
        // duplicates are skipped below: their fixes remove them, and a duplicate's channels move
        // onto its twin.
        std::vector<int> channels(db.TPCount, 0);
        for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
            if (db.ChannelsS[i].TPIndex < db.TPCount)
                ++channels[db.ChannelsS[i].TPIndex];
        }
        for (std::size_t i = 0; i < db.TPCount; ++i) {
            if (channels[i] == 0 && db.TPList[i].SatIndex < db.SatCount && tpTwins[i] < 0)
                Add(TCheckKind::TransponderWithoutChannels, TListId::Transponders, i, TextId::CheckTPNoChannels,
                    {Number(i), TPText(db, i)});
        }

        // Plan lists are checked per plan, with the plan number stored in the finding; the other
        // lists pass -1.
        Fill(TListId::Satellites, -1, db.SatCount, TDatabase::SatCapacity);
        Fill(TListId::Transponders, -1, db.TPCount, TDatabase::TPCapacity);
        Fill(TListId::ChannelsS, -1, db.ChannelSCount, TDatabase::ChannelSCapacity);
        for (std::size_t p = 0; p < TDatabase::PlanCount; ++p)
            Fill(TListId::PlansT, static_cast<int>(p), db.FreqPlansT[p].EntryCount, TFreqPlan::EntryCapacity);
        Fill(TListId::ChannelsT, -1, db.ChannelTCount, TDatabase::ChannelTCapacity);
        for (std::size_t p = 0; p < TDatabase::PlanCount; ++p)
            Fill(TListId::PlansC, static_cast<int>(p), db.FreqPlansC[p].EntryCount, TFreqPlan::EntryCapacity);
        Fill(TListId::ChannelsC, -1, db.ChannelCCount, TDatabase::ChannelCCapacity);
    }

private:
    // For findings that name a second record: `other` is its position in `otherList`.
    void Add(TCheckKind kind, TListId list, std::size_t record, TListId otherList, std::size_t other, TextId text,
             std::vector<std::string> args, int plan = -1) {
        m_out.push_back(
            {kind, list, plan, static_cast<int>(record), otherList, static_cast<int>(other), text, std::move(args)});
    }
    // For findings about one record: `other` is -1, so nothing in the finding points at a second
    // record.
    void Add(TCheckKind kind, TListId list, std::size_t record, TextId text, std::vector<std::string> args,
             int plan = -1) {
        m_out.push_back({kind, list, plan, static_cast<int>(record), TListId::LNBs, -1, text, std::move(args)});
    }

    // Turns kHz into MHz: 474000 becomes 474.0, which FormatNumber formats with the pattern and
    // the caller's decimal point.
    std::string MHz(std::uint32_t kHz) const { return FormatNumber(kHz / 1000.0, "0.00 MHz", m_decimalPoint); }

    template <class R, std::size_t N>
    void BandDuplicates(TListId list, const std::array<R, N>& channels, std::size_t count) {
        const std::vector<int> twins = BandTwins(channels, count);
        for (std::size_t i = 0; i < twins.size(); ++i) {
            if (const int first = twins[i]; first >= 0)
                Add(TCheckKind::DuplicateChannelTC, list, i, list, static_cast<std::size_t>(first),
                    TextId::CheckDuplicateChannelTC,
                    {Number(i), Text(channels[i].Name), Number(static_cast<std::size_t>(first)),
                     MHz(channels[i].Frequency)});
        }
    }

    // Transponders of one satellite and polarity with the same symbol rate, 1 or 2 MHz apart. Each pair is
    // named once, by its later transponder; exact duplicates are left out, as they are errors of their own
    // and go when fixed.
    void PossibleDuplicates(const std::vector<int>& twins) {
        const TDatabase& db = m_db;
        // Packs the satellite index from bit 40, the polarity from bit 32, the symbol rate from
        // bit 16 and the frequency into the low 16 bits. Two transponders get equal keys only when
        // all four match.
        const auto key = [](const TTPRec& tp, int frequency) {
            return std::uint64_t{tp.SatIndex} << 40 | std::uint64_t{tp.Polarity} << 32 |
                   std::uint64_t{tp.SymbolRate} << 16 | static_cast<std::uint64_t>(frequency);
        };
        std::unordered_map<std::uint64_t, int> first;
        first.reserve(db.TPCount);
        // The first pass maps each key to its lowest position among transponders on a satellite
        // that are not later exact duplicates.
        for (std::size_t i = 0; i < db.TPCount; ++i) {
            const TTPRec& tp = db.TPList[i];
            if (tp.SatIndex < db.SatCount && twins[i] < 0)
                first.try_emplace(key(tp, tp.Frequency), static_cast<int>(i));
        }
        for (std::size_t i = 0; i < db.TPCount; ++i) {
            const TTPRec& tp = db.TPList[i];
            if (tp.SatIndex >= db.SatCount || twins[i] >= 0)
                continue;
            // Example: a transponder at 11778 looks up the keys for 11776, 11777, 11779 and 11780.
            for (const int apart : {-2, -1, 1, 2}) {
                const int frequency = tp.Frequency + apart;
                // Neighbours outside 0..0xFFFF are skipped, so a frequency never spills out of its
                // 16 bits into the symbol rate field.
                if (frequency < 0 || frequency > 0xFFFF)
                    continue;
                const auto it = first.find(key(tp, frequency));
                // A neighbour at a later position is skipped, so the pair is reported by its later
                // member only. Example: with transponder 3 at 11778 and 8 at 11779, i = 3 skips 8,
                // and i = 8 finds 3 and reports it.
                if (it == first.end() || it->second > static_cast<int>(i))
                    continue;
                const auto j = static_cast<std::size_t>(it->second);
                Add(TCheckKind::PossibleDuplicateTransponder, TListId::Transponders, i, TListId::Transponders, j,
                    TextId::CheckPossibleDuplicateTP,
                    {Number(i), TPText(db, i), Number(j), TPText(db, j), std::to_string(std::abs(apart))});
            }
        }
    }

    template <class R, std::size_t N>
    void BandNames(TListId plansList, const TPlans& plans, TListId channelList, const std::array<R, N>& channels,
                   std::size_t count) {
        // An unnamed plan entry is reported with its entry number and plan number, both one-based,
        // and the plan is stored in the finding.
        for (std::size_t p = 0; p < plans.size(); ++p) {
            for (std::size_t e = 0; e < plans[p].EntryCount; ++e) {
                if (plans[p].Entries[e].Name[0] == 0)
                    Add(TCheckKind::EmptyName, plansList, e, TextId::CheckNoNameEntry, {Number(e), Number(p)},
                        static_cast<int>(p));
            }
        }
        // Unlike satellite channels, these are reported even when they are duplicates.
        for (std::size_t i = 0; i < count; ++i) {
            if (channels[i].Name[0] == 0)
                Add(TCheckKind::EmptyName, channelList, i, TextId::CheckNoNameChannel, {Number(i)});
        }
    }

    // Zero-frequency entries are reported per plan, with the entry's name and the plan number as
    // args.
    void ZeroFrequencies(TListId list, const TPlans& plans) {
        for (std::size_t p = 0; p < plans.size(); ++p) {
            for (std::size_t e = 0; e < plans[p].EntryCount; ++e) {
                const TFreqEntry& entry = plans[p].Entries[e];
                if (entry.Frequency == 0)
                    Add(TCheckKind::ZeroFrequency, list, e, TextId::CheckZeroFrequency,
                        {Number(e), Text(entry.Name), Number(p)}, static_cast<int>(p));
            }
        }
    }

    // A list above 95 % of its capacity: the next import or scan may not fit.
    void Fill(TListId list, int plan, std::size_t count, std::size_t capacity) {
        // The test stays in integers: with a capacity of 200, a count of 190 gives 19000 <= 19000
        // and is not reported, while 191 is.
        if (count * 100 <= capacity * 95)
            return;
        // Names no record: record and other keep their defaults, and the args give the count and
        // the capacity.
        m_out.push_back({.kind = TCheckKind::ListNearlyFull,
                         .list = list,
                         .plan = plan,
                         .text = TextId::CheckNearlyFull,
                         .args = {std::to_string(count), std::to_string(capacity)}});
    }

    const TDatabase& m_db;
    std::string_view m_decimalPoint;
    std::vector<TFinding>& m_out;
};

// Adds each list at most once, in the order first touched.
void Touch(TFixResult& result, TListId list) {
    if (!result.Touches(list))
        result.touched.push_back(list);
}

// The record is its position in the store as the fixer found it, before anything in this step was
// deleted.
void Removed(TFixResult& result, TCheckKind cause, TListId list, std::size_t record) {
    result.actions.push_back({TFixAction::Kind::Removed, cause, list, static_cast<int>(record)});
}

// Removes the transponders at `positions` (ascending) with the store's cascading delete, and records the
// channels that go with them. The highest goes first, so the positions of the others still hold.
void RemoveTransponders(TDatabase& db, TCheckKind cause, const std::vector<std::size_t>& positions,
                        TFixResult& result) {
    // `positions` must be ascending and below TPCount; `doomed` marks them, so that each channel
    // needs only one lookup.
    if (positions.empty())
        return;
    std::vector<bool> doomed(db.TPCount, false);
    for (const std::size_t p : positions)
        doomed[p] = true;
    for (const std::size_t p : positions)
        Removed(result, cause, TListId::Transponders, p);
    for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
        // Channels of doomed transponders are recorded with the same cause;
        // FixDuplicateTransponders moves them away first, so there it records none.
        if (db.ChannelsS[i].TPIndex < db.TPCount && doomed[db.ChannelsS[i].TPIndex])
            Removed(result, cause, TListId::ChannelsS, i);
    }
    Touch(result, TListId::Transponders);
    // Even when no channel goes, deleting a transponder renumbers the channels' references, so the
    // channel list counts as touched.
    if (db.ChannelSCount > 0) // renumbered, if nothing else
        Touch(result, TListId::ChannelsS);
    // Deleting from the highest position down keeps the lower positions valid.
    for (auto p = positions.rbegin(); p != positions.rend(); ++p)
        DeleteTP(db, *p);
}

// Records every position, then hands them all to one delete call. Callers pass them in ascending
// order, as Later and the collecting loops produce them.
template <class Delete>
void RemoveChannels(TCheckKind cause, TListId list, const std::vector<int>& positions, TFixResult& result,
                    Delete remove) {
    if (positions.empty())
        return;
    for (const int p : positions)
        Removed(result, cause, list, static_cast<std::size_t>(p));
    Touch(result, list);
    remove(std::span<const int>(positions));
}

// Gives the positions that have an earlier twin, in ascending order: {-1, -1, 0, 0} gives {2, 3}.
std::vector<int> Later(const std::vector<int>& twins) {
    std::vector<int> later;
    for (std::size_t i = 0; i < twins.size(); ++i) {
        if (twins[i] >= 0)
            later.push_back(static_cast<int>(i));
    }
    return later;
}

// Moves the channels of every transponder t with ontoOf[t] >= 0 onto transponder ontoOf[t]. Only their
// references change: the channel list keeps its order, which is the order the meter numbers them in.
void MoveChannels(TDatabase& db, const std::vector<int>& ontoOf, TFixResult& result) {
    for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
        TChannelSRec& c = db.ChannelsS[i];
        // Skips channels on no transponder, and channels whose transponder stays.
        if (c.TPIndex >= ontoOf.size() || ontoOf[c.TPIndex] < 0)
            continue;
        result.actions.push_back({TFixAction::Kind::Moved, TCheckKind::DuplicateTransponder, TListId::ChannelsS,
                                  static_cast<int>(i), ontoOf[c.TPIndex]});
        // Targets are positions below TPCount, which fit the 16-bit field.
        c.TPIndex = static_cast<std::uint16_t>(ontoOf[c.TPIndex]);
        // Touch adds the list only once, however many channels move.
        Touch(result, TListId::ChannelsS);
    }
}

template <class R>
bool SameIdentity(const R& a, const R& b) {
    return identity::IdentityKey(a) == identity::IdentityKey(b);
}

// Whether `finding` names two records of a list of `count` that still have the same identity, the later
// one being the record to remove.
template <class R, std::size_t N>
bool StillTwins(const TFinding& finding, const std::array<R, N>& list, std::size_t count) {
    // Positions in a finding may be stale after earlier edits, so the identities are compared
    // again rather than trusted. Because `other` must be below `record`, the range check on
    // `record` covers both.
    if (finding.record < 0 || finding.other < 0 || finding.other >= finding.record ||
        static_cast<std::size_t>(finding.record) >= count)
        return false;
    return SameIdentity(list[static_cast<std::size_t>(finding.record)], list[static_cast<std::size_t>(finding.other)]);
}

} // namespace

const std::array<TCheckKindInfo, kCheckKindCount>& CheckKinds() {
    return kKinds;
}

const TCheckKindInfo& KindInfo(TCheckKind kind) {
    // Valid only because kKinds follows TCheckKind order, which the static_assert enforces.
    return kKinds[static_cast<std::size_t>(kind)];
}

std::optional<TCheckKind> KindByKey(std::string_view key) {
    // Linear search over the kinds; returns nullopt for a key that no kind has.
    for (const TCheckKindInfo& info : kKinds) {
        if (key == info.key)
            return info.kind;
    }
    return std::nullopt;
}

std::string ListKey(TListId list, int plan) {
    // Must keep TListId's order, because it is indexed by the list's value.
    static constexpr std::array<const char*, kListCount> kKeys = {
        "LNBList", "SatList", "TPList", "ChannelsS", "FreqPlansT", "ChannelsT", "FreqPlansC", "ChannelsC", "Settings",
    };
    std::string key = kKeys[static_cast<std::size_t>(list)];
    // Plans get a one-based suffix: PlansT with plan 0 gives "FreqPlansT 1".
    if (plan >= 0)
        key += " " + Number(static_cast<std::size_t>(plan));
    return key;
}

TSeverity TFinding::severity() const {
    return KindInfo(kind).severity;
}

std::vector<TFinding> CheckDatabase(const TDatabase& db, std::string_view decimalPoint) {
    std::vector<TFinding> findings;
    // Checker's findings go straight into `findings`.
    Checker(db, decimalPoint, findings).Run();
    // The checker walks list by list; findings of one kind stay in the order they were found.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const TFinding& a, const TFinding& b) { return a.kind < b.kind; });
    return findings;
}

std::string FindingText(const TFinding& finding, const TTextConstants& texts) {
    const std::vector<std::string>& a = finding.args;
    // Missing args read as empty, so every text can use up to six placeholders.
    const auto arg = [&a](std::size_t i) { return i < a.size() ? std::string_view(a[i]) : std::string_view(); };
    return texts.Format(finding.text, {arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)});
}

bool HasErrors(const std::vector<TFinding>& findings) {
    // Only the severity from the kind table counts; an empty list has no errors.
    return std::any_of(findings.begin(), findings.end(),
                       [](const TFinding& f) { return f.severity() == TSeverity::Error; });
}

bool TFixResult::Touches(TListId list) const {
    return std::find(touched.begin(), touched.end(), list) != touched.end();
}

TFixResult FixTranspondersOnNoSatellite(TDatabase& db) {
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < db.TPCount; ++i) {
        if (db.TPList[i].SatIndex >= db.SatCount)
            positions.push_back(i);
    }
    TFixResult result;
    // Any channels on these transponders are recorded as removed along with them.
    RemoveTransponders(db, TCheckKind::TransponderOnNoSatellite, positions, result);
    return result;
}

TFixResult FixChannelsOnNoTransponder(TDatabase& db) {
    std::vector<int> positions;
    for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
        if (db.ChannelsS[i].TPIndex >= db.TPCount)
            positions.push_back(static_cast<int>(i));
    }
    TFixResult result;
    RemoveChannels(TCheckKind::ChannelOnNoTransponder, TListId::ChannelsS, positions, result,
                   [&db](std::span<const int> p) { DeleteChannelsS(db, p); });
    return result;
}

TFixResult FixDuplicateTransponders(TDatabase& db) {
    const std::vector<int> twins = TransponderTwins(db);
    TFixResult result;
    // Channels must move before the transponders go: otherwise RemoveTransponders would find them
    // on doomed transponders and the cascade would delete them. Since every twin points at the
    // first record, one pass is enough: {-1, 0, 0} moves the channels of 1 and 2 onto 0.
    MoveChannels(db, twins, result);
    std::vector<std::size_t> positions;
    for (const int p : Later(twins))
        positions.push_back(static_cast<std::size_t>(p));
    RemoveTransponders(db, TCheckKind::DuplicateTransponder, positions, result);
    return result;
}

TFixResult FixDuplicateChannelsS(TDatabase& db) {
    TFixResult result;
    // Only channels on a valid transponder are compared, so those on no transponder are left to
    // their own fix.
    RemoveChannels(TCheckKind::DuplicateChannelS, TListId::ChannelsS, Later(ChannelSTwins(db)), result,
                   [&db](std::span<const int> p) { DeleteChannelsS(db, p); });
    return result;
}

TFixResult FixDuplicateChannelsTC(TDatabase& db) {
    TFixResult result;
    // Both bands fall under one kind, so the result may touch both channel lists.
    RemoveChannels(TCheckKind::DuplicateChannelTC, TListId::ChannelsT, Later(BandTwins(db.ChannelsT, db.ChannelTCount)),
                   result, [&db](std::span<const int> p) { DeleteChannelsT(db, p); });
    RemoveChannels(TCheckKind::DuplicateChannelTC, TListId::ChannelsC, Later(BandTwins(db.ChannelsC, db.ChannelCCount)),
                   result, [&db](std::span<const int> p) { DeleteChannelsC(db, p); });
    return result;
}

TFixResult FixFinding(TDatabase& db, const TFinding& f) {
    TFixResult result;
    // A finding that names no record, such as a full list, has nothing to fix.
    if (f.record < 0)
        return result;
    const auto record = static_cast<std::size_t>(f.record);
    const std::vector<int> one{f.record};
    switch (f.kind) {
    case TCheckKind::TransponderOnNoSatellite:
        // Each case checks the finding again against the current store; if it no longer holds, the
        // result stays empty.
        if (f.list == TListId::Transponders && record < db.TPCount && db.TPList[record].SatIndex >= db.SatCount)
            RemoveTransponders(db, f.kind, {record}, result);
        break;
    case TCheckKind::ChannelOnNoTransponder:
        if (f.list == TListId::ChannelsS && record < db.ChannelSCount && db.ChannelsS[record].TPIndex >= db.TPCount)
            RemoveChannels(f.kind, TListId::ChannelsS, one, result,
                           [&db](std::span<const int> p) { DeleteChannelsS(db, p); });
        break;
    case TCheckKind::DuplicateTransponder:
        // The record must still be on a satellite, since TransponderTwins only pairs such
        // transponders.
        if (f.list == TListId::Transponders && StillTwins(f, db.TPList, db.TPCount) &&
            db.TPList[record].SatIndex < db.SatCount) {
            // Only this transponder's channels move onto `other`; every other entry stays -1.
            std::vector<int> ontoOf(db.TPCount, -1);
            ontoOf[record] = f.other;
            MoveChannels(db, ontoOf, result);
            RemoveTransponders(db, f.kind, {record}, result);
        }
        break;
    case TCheckKind::DuplicateChannelS:
        // Requires a valid transponder, matching the channels that ChannelSTwins compares.
        if (f.list == TListId::ChannelsS && StillTwins(f, db.ChannelsS, db.ChannelSCount) &&
            db.ChannelsS[record].TPIndex < db.TPCount)
            RemoveChannels(f.kind, TListId::ChannelsS, one, result,
                           [&db](std::span<const int> p) { DeleteChannelsS(db, p); });
        break;
    case TCheckKind::DuplicateChannelTC:
        if (f.list == TListId::ChannelsT && StillTwins(f, db.ChannelsT, db.ChannelTCount))
            RemoveChannels(f.kind, TListId::ChannelsT, one, result,
                           [&db](std::span<const int> p) { DeleteChannelsT(db, p); });
        else if (f.list == TListId::ChannelsC && StillTwins(f, db.ChannelsC, db.ChannelCCount))
            RemoveChannels(f.kind, TListId::ChannelsC, one, result,
                           [&db](std::span<const int> p) { DeleteChannelsC(db, p); });
        break;
    default: // reported only
        break;
    }
    return result;
}

TFixResult FixAll(TDatabase& db, const std::vector<TCheckKind>& kinds) {
    // Where each record of the lists a fixer removes from stood before the first fixer ran; a fixer only
    // ever removes records, so the later ones shift down and nothing else moves.
    const auto identityMap = [](std::size_t count) {
        std::vector<int> map(count);
        for (std::size_t i = 0; i < count; ++i)
            map[i] = static_cast<int>(i);
        return map;
    };
    // Only the four lists that fixers remove from get a map; the others stay empty.
    std::array<std::vector<int>, kListCount> origin;
    origin[static_cast<std::size_t>(TListId::Transponders)] = identityMap(db.TPCount);
    origin[static_cast<std::size_t>(TListId::ChannelsS)] = identityMap(db.ChannelSCount);
    origin[static_cast<std::size_t>(TListId::ChannelsT)] = identityMap(db.ChannelTCount);
    origin[static_cast<std::size_t>(TListId::ChannelsC)] = identityMap(db.ChannelCCount);
    const auto originOf = [&origin](TListId list, int position) {
        return origin[static_cast<std::size_t>(list)][static_cast<std::size_t>(position)];
    };

    TFixResult all;
    for (const TCheckKindInfo& info : kKinds) {
        if (info.fix == nullptr || (!kinds.empty() && std::find(kinds.begin(), kinds.end(), info.kind) == kinds.end()))
            continue;
        // Each fixer sees the store as earlier fixers left it, so the positions in its actions are
        // current positions.
        TFixResult step = info.fix(db);
        std::array<std::vector<bool>, kListCount> gone;
        for (TFixAction action : step.actions) {
            if (action.kind == TFixAction::Kind::Removed) {
                std::vector<bool>& g = gone[static_cast<std::size_t>(action.list)];
                // The current length of each list equals its map's size, so `gone` is sized to
                // match.
                g.resize(origin[static_cast<std::size_t>(action.list)].size(), false);
                g[static_cast<std::size_t>(action.record)] = true;
            }
            // Positions are mapped back before the map is compacted, since they refer to the store
            // as it stood before this step.
            action.record = originOf(action.list, action.record);
            if (action.target >= 0)
                action.target = originOf(TListId::Transponders, action.target);
            all.actions.push_back(action);
        }
        // Drops removed entries and shifts the rest down. Example: {0,1,2,3,4} with current 1 and
        // 3 gone gives {0,2,4}, so a later step's position 1 maps to original 2.
        for (std::size_t l = 0; l < kListCount; ++l) {
            if (gone[l].empty())
                continue;
            std::vector<int>& map = origin[l];
            std::size_t w = 0;
            for (std::size_t r = 0; r < map.size(); ++r) {
                if (!gone[l][r])
                    map[w++] = map[r];
            }
            map.resize(w);
        }
        for (const TListId list : step.touched)
            Touch(all, list);
    }
    return all;
}

} // namespace ix
