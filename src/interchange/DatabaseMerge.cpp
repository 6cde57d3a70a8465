/*
 * Brings into one database the records another database has and it lacks, either every such record
 * of chosen lists (MergeDatabases) or picked records (CopyRecords), and turns the outcome into
 * report lines. Both entry points build one TBring, mark choices on it and call Run, which goes
 * Plan, CheckCapacities, Report, then Apply. The flag arrays are indexed by TListId and sized to
 * the other file's counts. Apply depends on state the earlier steps leave behind: Plan's bring
 * flags, which never hold a record whose references cannot be resolved, and the plan slots Report
 * wrote into the result.
 */
#include "interchange/DatabaseMerge.h"

#include "database/Lists.h"
#include "interchange/Identity.h"

#include <algorithm>

// How records are brought
//
// Everything is decided before anything changes: the two files are matched once, the records to bring
// are marked, what they refer to is marked with them, records that refer past the end of a list are left
// out together with whatever hangs on them, the new counts are checked against the capacities, and the
// free plan slots are chosen. Only then, unless the answer is a refusal or a dry run, are the records
// appended, each reference turned into the position of its record in the file: the match for a record
// the file has, the new position for one just appended.

namespace ix {

namespace {

// Turns a TListId into the position of its entry in the per-list flag and report arrays.
constexpr std::size_t Index(TListId list) {
    return static_cast<std::size_t>(list);
}

// The lists a caller can choose. LNBs and Settings are absent, so an LNB only comes as the parent
// of a satellite, and settings never come.
constexpr std::array kMergedLists = {TListId::Satellites, TListId::Transponders, TListId::ChannelsS, TListId::PlansT,
                                     TListId::ChannelsT,  TListId::PlansC,       TListId::ChannelsC};

// A plan list counts its plans here, which are matched and brought whole; any other list its records.
std::size_t CountOf(const TDatabase& db, TListId list) {
    return list == TListId::PlansT || list == TListId::PlansC ? TDatabase::PlanCount : RecordCount(db, list);
}

// LNBs have the fixed LNBCapacity and plan lists their slot count; every other list has
// InsertCapacity.
std::size_t CapacityOf(TListId list) {
    switch (list) {
    case TListId::LNBs:
        return TDatabase::LNBCapacity;
    case TListId::PlansT:
    case TListId::PlansC:
        return TDatabase::PlanCount;
    default:
        return InsertCapacity(list);
    }
}

// Every list other than PlansT gives the cable plans, so callers pass only the two plan lists.
const std::array<TFreqPlan, TDatabase::PlanCount>& PlansOf(const TDatabase& db, TListId list) {
    return list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC;
}

std::array<TFreqPlan, TDatabase::PlanCount>& PlansOf(TDatabase& db, TListId list) {
    return list == TListId::PlansT ? db.FreqPlansT : db.FreqPlansC;
}

using TFlags = std::array<std::vector<bool>, kListCount>;

class TBring {
public:
    // The match runs other → file, so aToB[i] is the file position of the other file's record i,
    // or negative when the file lacks it. The flags are sized to the other file's counts, which is
    // what lets Choose drop positions outside them.
    TBring(TDatabase& file, const TDatabase& other)
        : m_file(file)
        , m_other(other)
        , m_match(MatchDatabases(other, file)) {
        for (std::size_t l = 0; l < kListCount; ++l)
            m_chosen[l].assign(CountOf(other, static_cast<TListId>(l)), false);
    }

    // A negative position, or one at or past the other file's count (12 in a list of 10), is
    // ignored.
    void Choose(TListId list, int record) {
        std::vector<bool>& chosen = m_chosen[Index(list)];
        if (record >= 0 && static_cast<std::size_t>(record) < chosen.size())
            chosen[static_cast<std::size_t>(record)] = true;
    }
    // Also marks records the file already has; Plan drops those, because it brings only what the
    // file lacks.
    void ChooseAll(TListId list) { m_chosen[Index(list)].assign(m_chosen[Index(list)].size(), true); }

    // The transponders of chosen satellites, then the channels of chosen transponders.
    void ChooseContents() {
        // The channel loop sees the transponders this loop just chose, so a chosen satellite
        // reaches its channels. A satellite index past the end chooses nothing. Records the file
        // has are chosen as well and dropped later by Plan.
        for (std::size_t t = 0; t < m_other.TPCount; ++t) {
            const std::size_t s = m_other.TPList[t].SatIndex;
            if (s < m_other.SatCount && m_chosen[Index(TListId::Satellites)][s])
                Choose(TListId::Transponders, static_cast<int>(t));
        }
        for (std::size_t c = 0; c < m_other.ChannelSCount; ++c) {
            const std::size_t t = m_other.ChannelsS[c].TPIndex;
            if (t < m_other.TPCount && m_chosen[Index(TListId::Transponders)][t])
                Choose(TListId::ChannelsS, static_cast<int>(c));
        }
    }

    // The steps must run in this order. A refusal returns before Report, so touched stays empty
    // and the report was cleared. A dry run stops after Report, so its report, plan slots and
    // touched lists are what Apply would have produced.
    TDatabaseMergeResult Run(bool dryRun) {
        Plan();
        if (!CheckCapacities())
            return std::move(m_result);
        Report();
        if (!dryRun)
            Apply();
        return std::move(m_result);
    }

private:
    // Negative in the match means the file has no record matching record i of the other file.
    bool Lacks(TListId list, std::size_t i) const { return m_match[list].aToB[i] < 0; }
    bool Brings(TListId list, std::size_t i) const { return m_bring[Index(list)][i]; }

    // A record to bring whose parent the file lacks brings the parent too; a parent past the end of its
    // list leaves the record out.
    template <class ParentOf>
    void BringParents(TListId list, TListId parentList, ParentOf parentOf) {
        // Only a parent the file lacks and that lies inside its list is marked. A parent the file
        // has needs nothing, because Apply points the reference at its match.
        const std::vector<bool>& bring = m_bring[Index(list)];
        for (std::size_t i = 0; i < bring.size(); ++i) {
            const std::size_t p = parentOf(i);
            if (bring[i] && p < CountOf(m_other, parentList) && Lacks(parentList, p))
                m_bring[Index(parentList)][p] = true;
        }
    }
    template <class ParentOf>
    void LeaveOutOrphans(TListId list, TListId parentList, ParentOf parentOf) {
        // Since BringParents already marked every lacking parent inside its list, a lacking parent
        // that is not brought can only be one that was left out here just before.
        std::vector<bool>& bring = m_bring[Index(list)];
        for (std::size_t i = 0; i < bring.size(); ++i) {
            const std::size_t p = parentOf(i);
            const bool orphan = p >= CountOf(m_other, parentList) || (Lacks(parentList, p) && !Brings(parentList, p));
            if (bring[i] && orphan) {
                bring[i] = false;
                ++m_result.report.leftOut[Index(list)];
            }
        }
    }

    // The bring flags start as chosen and lacking. A plan slot also has to be in use in the other
    // file, so choosing all plans never copies an empty slot.
    void Plan() {
        for (std::size_t l = 0; l < kListCount; ++l) {
            const auto list = static_cast<TListId>(l);
            m_bring[l].assign(m_chosen[l].size(), false);
            for (std::size_t i = 0; i < m_chosen[l].size(); ++i)
                m_bring[l][i] = m_chosen[l][i] && Lacks(list, i);
            if (list == TListId::PlansT || list == TListId::PlansC) {
                for (std::size_t p = 0; p < m_bring[l].size(); ++p)
                    m_bring[l][p] = m_bring[l][p] && PlanInUse(PlansOf(m_other, list)[p]);
            }
        }
        // Upwards in this order: a channel marks its transponder, then that transponder marks its
        // satellite, and that satellite marks its LNB. Reversing the calls would leave a new
        // transponder's satellite unmarked.
        const auto tpOf = [&](std::size_t c) -> std::size_t { return m_other.ChannelsS[c].TPIndex; };
        const auto satOf = [&](std::size_t t) -> std::size_t { return m_other.TPList[t].SatIndex; };
        const auto lnbOf = [&](std::size_t s) -> std::size_t { return m_other.SatList[s].LNBIndex; };
        BringParents(TListId::ChannelsS, TListId::Transponders, tpOf);
        BringParents(TListId::Transponders, TListId::Satellites, satOf);
        BringParents(TListId::Satellites, TListId::LNBs, lnbOf);
        // Downwards, so that a record whose parent was left out goes too.
        LeaveOutOrphans(TListId::Satellites, TListId::LNBs, lnbOf);
        LeaveOutOrphans(TListId::Transponders, TListId::Satellites, satOf);
        LeaveOutOrphans(TListId::ChannelsS, TListId::Transponders, tpOf);
        // No parent is left behind unneeded: a record is left out only when its own parent is past the end
        // or left out, and neither was brought for it.

        for (std::size_t l = 0; l < kListCount; ++l)
            m_result.report.added[l] = static_cast<int>(std::count(m_bring[l].begin(), m_bring[l].end(), true));
    }

    // Plan lists count their slots in use, because the slot count never changes. For example, 3
    // slots in use plus 2 plans brought needs 5, and that is refused when PlanCount is below 5.
    // Only the first list that overflows is named.
    bool CheckCapacities() {
        for (std::size_t l = 0; l < kListCount; ++l) {
            const auto list = static_cast<TListId>(l);
            const auto added = static_cast<std::size_t>(m_result.report.added[l]);
            if (added == 0)
                continue;
            std::size_t inFile = CountOf(m_file, list);
            if (list == TListId::PlansT || list == TListId::PlansC) {
                const auto& plans = PlansOf(m_file, list);
                inFile = static_cast<std::size_t>(std::count_if(plans.begin(), plans.end(), PlanInUse));
            }
            if (inFile + added > CapacityOf(list)) {
                m_result.refusal = TCapacityRefusal{list, inFile + added, CapacityOf(list)};
                m_result.report = {};
                return false;
            }
        }
        return true;
    }

    // Brought plans take the file's free slots in order. For example, with slots 0 and 2 in use,
    // two plans go to slots 1 and 3. Apply copies plans to exactly these slots.
    void Report() {
        for (const TListId list : {TListId::PlansT, TListId::PlansC}) {
            const auto& from = PlansOf(m_other, list);
            const auto& to = PlansOf(m_file, list);
            std::size_t slot = 0;
            for (std::size_t p = 0; p < from.size(); ++p) {
                if (!Brings(list, p))
                    continue;
                while (PlanInUse(to[slot]))
                    ++slot; // there is room: the capacities were checked
                m_result.report.plans.push_back({list, static_cast<int>(p), static_cast<int>(slot),
                                                 Latin1ToUtf8(NameToStr(from[p].Name)), from[p].EntryCount});
                m_result.touched.push_back(TTouched::Changed(list, static_cast<int>(slot)));
                ++slot;
            }
        }
        for (std::size_t l = 0; l < kListCount; ++l) {
            const auto list = static_cast<TListId>(l);
            if (m_result.report.added[l] > 0 && list != TListId::PlansT && list != TListId::PlansC)
                m_result.touched.push_back(TTouched::Changed(list));
        }
    }

    // Where each record of the other file is in the file: its match, or where it was appended.
    template <class T, std::size_t N, class Count, class Fix>
    std::vector<int> Append(TListId list, const std::array<T, N>& from, std::array<T, N>& to, Count& count, Fix fix) {
        std::vector<int> at = m_match[list].aToB;
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (!Brings(list, i))
                continue;
            T record = from[i];
            fix(record);
            at[i] = static_cast<int>(count);
            to[count] = record;
            count = static_cast<Count>(count + 1);
        }
        return at;
    }

    // Parents are appended first, so that each position table is complete before a child's
    // references are rewritten through it.
    void Apply() {
        TDatabase& f = m_file;
        const TDatabase& o = m_other;
        const std::vector<int> lnbAt = Append(TListId::LNBs, o.LNBList, f.LNBList, f.LNBCount, [](TLNBRec&) {});
        const std::vector<int> satAt = Append(TListId::Satellites, o.SatList, f.SatList, f.SatCount, [&](TSATRec& r) {
            // After LeaveOutOrphans, a brought satellite's LNB is in range and either matched or
            // brought, so the entry is never negative. It is narrowed to the field's width.
            r.LNBIndex = static_cast<std::uint8_t>(lnbAt[r.LNBIndex]);
        });
        const std::vector<int> tpAt = Append(TListId::Transponders, o.TPList, f.TPList, f.TPCount, [&](TTPRec& r) {
            r.SatIndex = static_cast<std::uint8_t>(satAt[r.SatIndex]);
        });
        Append(TListId::ChannelsS, o.ChannelsS, f.ChannelsS, f.ChannelSCount,
               [&](TChannelSRec& r) { r.TPIndex = static_cast<std::uint16_t>(tpAt[r.TPIndex]); });
        Append(TListId::ChannelsT, o.ChannelsT, f.ChannelsT, f.ChannelTCount, [](TChannelTRec&) {});
        Append(TListId::ChannelsC, o.ChannelsC, f.ChannelsC, f.ChannelCCount, [](TChannelCRec&) {});
        // Copies each plan to the slot Report chose for it. Records of the other plan list are not
        // involved.
        for (const TPlanCopy& p : m_result.report.plans)
            PlansOf(f, p.list)[static_cast<std::size_t>(p.to)] = PlansOf(o, p.list)[static_cast<std::size_t>(p.from)];
    }

    TDatabase& m_file;
    const TDatabase& m_other;
    const TDatabaseMatch m_match; // other → file
    // m_chosen holds what the caller asked for; m_bring holds what will actually be appended.
    TFlags m_chosen;
    TFlags m_bring;
    TDatabaseMergeResult m_result;
};

} // namespace

// An empty `only` chooses all seven merged lists. An entry outside kMergedLists, such as LNBs, has
// no effect.
TDatabaseMergeResult MergeDatabases(TDatabase& file, const TDatabase& other, const TDatabaseMergeOptions& options) {
    TBring bring(file, other);
    for (const TListId list : kMergedLists) {
        if (options.only.empty() || std::find(options.only.begin(), options.only.end(), list) != options.only.end())
            bring.ChooseAll(list);
    }
    return bring.Run(options.dryRun);
}

// Selections of LNBs or Settings are skipped. Contents are chosen after all selections, so a
// satellite picked anywhere in the selection brings its transponders and their channels.
TDatabaseMergeResult CopyRecords(TDatabase& file, const TDatabase& other, std::span<const TRecordSelection> selection,
                                 const TCopyOptions& options) {
    TBring bring(file, other);
    for (const TRecordSelection& s : selection) {
        if (std::find(kMergedLists.begin(), kMergedLists.end(), s.list) == kMergedLists.end())
            continue;
        for (const int r : s.records)
            bring.Choose(s.list, r);
    }
    if (options.withContents)
        bring.ChooseContents();
    return bring.Run(options.dryRun);
}

// ChannelsC and Settings both reach the return after the switch.
TextId ListNameText(TListId list) {
    switch (list) {
    case TListId::LNBs:
        return TextId::MergeListLNBs;
    case TListId::Satellites:
        return TextId::MergeListSatellites;
    case TListId::Transponders:
        return TextId::MergeListTransponders;
    case TListId::ChannelsS:
        return TextId::MergeListChannelsS;
    case TListId::PlansT:
        return TextId::MergeListPlansT;
    case TListId::ChannelsT:
        return TextId::MergeListChannelsT;
    case TListId::PlansC:
        return TextId::MergeListPlansC;
    case TListId::ChannelsC:
    case TListId::Settings:
        break;
    }
    return TextId::MergeListChannelsC;
}

// Lines follow TListId order. A plan line shows its slot counted from 1, so slot 0 reads as 1.
// Left-out lines follow the list's added lines.
std::vector<std::string> MergeReportLines(const TTextConstants& texts, const TDatabaseMergeReport& report) {
    std::vector<std::string> lines;
    for (std::size_t l = 0; l < kListCount; ++l) {
        const auto list = static_cast<TListId>(l);
        const std::string name = texts.Text(ListNameText(list));
        if (list == TListId::PlansT || list == TListId::PlansC) {
            for (const TPlanCopy& p : report.plans) {
                if (p.list == list)
                    lines.push_back(texts.Format(TextId::MergePlanAdded,
                                                 {name, p.name, std::to_string(p.to + 1), std::to_string(p.entries)}));
            }
        } else if (report.added[l] > 0) {
            lines.push_back(texts.Format(TextId::MergeAdded, {name, std::to_string(report.added[l])}));
        }
        if (report.leftOut[l] > 0)
            lines.push_back(texts.Format(TextId::MergeLeftOut, {name, std::to_string(report.leftOut[l])}));
    }
    // The "nothing" line goes first, ahead of any left-out lines, which are still shown.
    if (std::all_of(report.added.begin(), report.added.end(), [](int n) { return n == 0; }))
        lines.insert(lines.begin(), texts.Text(TextId::MergeNothing));
    return lines;
}

std::string RefusalText(const TTextConstants& texts, const TCapacityRefusal& refusal) {
    return texts.Format(TextId::MergeOverCapacity, {texts.Text(ListNameText(refusal.list)),
                                                    std::to_string(refusal.needed), std::to_string(refusal.capacity)});
}

} // namespace ix
