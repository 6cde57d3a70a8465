/*
 * Merges a neutral tuning set into the store's satellite, transponder, satellite-channel,
 * terrestrial and cable channel lists and frequency plans. TMerge::Run plans in a fixed order:
 * region tables, then satellites with their transponders and channels, then terrestrial and cable
 * services. It then reports, checks capacities, records the touched lists, and changes the store
 * only outside a dry run. The planning steps fill members indexed by positions before the merge,
 * which Apply reads back in the same order. PreviewTuning takes the same path with dryRun forced.
 * The file also formats reports and refusals and builds a set back from the store.
 */
#include "interchange/TuningMerge.h"

#include "database/DatabaseOps.h"
#include "interchange/TransponderMatch.h"
#include "interchange/TuningParse.h"
#include "interchange/TuningText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

// How the merge works
//
// Everything is decided before anything is changed: positions are resolved, satellites and transponders
// matched, channels paired, new counts computed and checked against the capacities. Only then, and only
// when nothing was refused and no dry run was asked for, is the store changed: matched records are
// updated in place, pruned transponders and their channels removed in one pass (the remaining channels'
// references renumbered as DeleteTP would), new records appended, plans replaced. Appending after
// removing keeps every list within its capacity at every step.

namespace ix {

namespace {

// The store's polarity codes: 0 vertical, 1 horizontal, 2 left, 3 right.
std::uint8_t StoredPolarity(TPolarization p) {
    // Matching compares these codes against stored Polarity values, so this must stay the inverse
    // of PolarizationOfCode.
    switch (p) {
    case TPolarization::Vertical:
        return 0;
    case TPolarization::Horizontal:
        return 1;
    case TPolarization::Left:
        return 2;
    case TPolarization::Right:
        return 3;
    }
    return 0;
}

// Codes beyond the table read as vertical, as the grids show them.
TPolarization PolarizationOfCode(std::uint8_t code) {
    constexpr std::array kByCode = {TPolarization::Vertical, TPolarization::Horizontal, TPolarization::Left,
                                    TPolarization::Right};
    return code < kByCode.size() ? kByCode[code] : TPolarization::Vertical;
}

// The store's video codes: 0 MPEG2, 1 H.264, anything else unknown. A service without video keeps the
// code a new channel gets.
std::uint8_t StoredVideoCodec(TVideoCodec c) {
    switch (c) {
    case TVideoCodec::H264:
        return 1;
    case TVideoCodec::Other:
        return 2;
    case TVideoCodec::Mpeg2:
    case TVideoCodec::Unknown:
        break;
    }
    return 0;
}

// The store's audio codes: 1 MPEG, 2 AC3, 4 MPEG4, 5 AAC, 6 AC3P.
std::uint8_t StoredAudioCodec(TAudioCodec c) {
    // Mpeg and Unknown both give 1; codes 0 and 3 are never produced here.
    switch (c) {
    case TAudioCodec::Ac3:
        return 2;
    case TAudioCodec::EAc3:
        return 6;
    case TAudioCodec::Aac:
        return 5;
    case TAudioCodec::Mpeg4:
        return 4;
    case TAudioCodec::Mpeg:
    case TAudioCodec::Unknown:
        break;
    }
    return 1;
}

int SignedPosition(std::uint16_t orbit) {
    // Gives tenths of a degree, east positive and west negative, so 19.2 degrees West gives -192.
    // Apply reverses this with MakeOrbit(abs, position > 0).
    const int tenths = static_cast<int>(OrbitTenths(orbit));
    return OrbitEast(orbit) ? tenths : -tenths;
}

// 180 degrees East and West are one place, as are 0 East and West.
int PositionKey(int tenths) {
    // Only -1800 needs folding: signed tenths already make 0 East and 0 West both 0, while 180
    // West would be -1800 against 180 East's 1800.
    return tenths == -1800 ? 1800 : tenths;
}

TName StoredName(std::string_view utf8) {
    // Converts to Latin-1 before it becomes a stored name, so NameText(StoredName(x)) shows what
    // the store will hold. New satellite and plan names are passed both ways for that reason
    // before they are reported.
    TName name{};
    StrToName(Utf8ToLatin1(utf8), name);
    return name;
}

std::string NameText(const TName& name) {
    return Latin1ToUtf8(NameToStr(name));
}

// A plan channel without a name of its own is called by its frequency: "474 MHz", "177.5 MHz".
std::string FrequencyName(std::uint32_t kHz) {
    // For 177500 kHz: 177, then rest 500; 1000+500 gives "1500", substr(1) gives "500", and the
    // trailing zeros trim to "5", giving "177.5 MHz". Adding 1000 keeps the leading zeros: a rest
    // of 50 gives "050", then "05".
    std::string text = std::to_string(kHz / 1000);
    if (const std::uint32_t rest = kHz % 1000) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " MHz";
}

std::uint8_t TerrestrialBandwidthCode(std::uint32_t kHz) {
    const auto* begin = std::begin(parse::kTerrestrialBandwidthsKHz);
    const auto* end = std::end(parse::kTerrestrialBandwidthsKHz);
    const auto* found = std::find(begin, end, kHz);
    // A bandwidth not in the table gets the table's last index, so an unlisted value is stored as
    // the last listed bandwidth.
    return static_cast<std::uint8_t>(found == end ? (end - begin) - 1 : found - begin);
}

// Cable lists name no bandwidth: the narrowest of 6, 7 and 8 MHz that holds the signal, which occupies
// its symbol rate times 1.15 (the DVB-C roll-off).
std::uint8_t CableBandwidthCode(std::uint32_t symbolRate) {
    // Done in 64 bits because symbol rates above about 37 million would overflow 32 bits when
    // multiplied by 115. A rate of 6,900,000 occupies 7,935,000 Hz, over 7 MHz, so it gets code 2.
    // A rate of 5,217,000 gives 5,999,550 Hz and code 0.
    const std::uint64_t occupiedHz = std::uint64_t{symbolRate} * 115 / 100;
    // A zero rate says nothing about the width, so it takes the widest code.
    if (symbolRate == 0)
        return 2;
    return occupiedHz <= 6'000'000 ? 0 : occupiedHz <= 7'000'000 ? 1 : 2;
}

// Used for satellite, terrestrial and cable records alike. A change here alters the "updated"
// comparisons in PlanServices and PlanBandServices as well as what Apply writes.
void SetServiceFields(db::TService& r, const TTuningService& s) {
    r.VideoPID = s.videoPid;
    r.AudioPID = s.audioPid;
    r.PCRPID = s.pcrPid;
    r.Scrambled = s.scrambled ? 1 : 0;
    r.Radio = s.radio ? 1 : 0;
    r.VideoCodec = StoredVideoCodec(s.videoCodec);
    r.AudioCodec = StoredAudioCodec(s.audioCodec);
}

// Takes the record by value so the planner can compare the result with the stored record without
// changing it. TPIndex and any other field not set here keep the given record's values.
TChannelSRec SatelliteChannel(TChannelSRec r, const TTuningService& s) {
    r.SID = s.sid;
    r.Name = StoredName(s.name);
    SetServiceFields(r, s);
    return r;
}

// The file name without its folder and its extension ("channels.conf" gives "channels"; "S-Thor-0.8W"
// stays whole).
std::string Stem(std::string_view name) {
    if (const std::size_t slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // An extension counts only if it is one to five letters, so "S-Thor-0.8W" stays whole because
    // "8W" holds a digit. dot > 0 keeps a name such as ".conf" whole. Only '/' is taken as a
    // folder separator.
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) {
        const std::string_view extension = name.substr(dot + 1);
        if (!extension.empty() && extension.size() <= 5 && std::all_of(extension.begin(), extension.end(), [](char c) {
                return std::isalpha(static_cast<unsigned char>(c));
            }))
            name = name.substr(0, dot);
    }
    return parse::AsUtf8(name);
}

// Gives "A", "B" (each name quoted, comma-separated) for the region lists in refusal texts; an
// empty vector gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out;
}

struct TTpPlan {
    // Points into the merged set, which must outlive the TMerge that holds this plan.
    const TTransponder* source = nullptr;
    int match = -1; // the stored transponder it updates (position before the merge)
    // mhz and ks are the rounded values the store keeps, computed once so that the report, the
    // capacity counts and Apply all use the same numbers.
    std::uint16_t mhz = 0;
    std::uint16_t ks = 0;
    // Per source service: the stored channel it updates, or -1 to append.
    std::vector<int> channelMatches;
};

// One target satellite, gathering every source satellite at the same position. For a new
// satellite, satIndex is the index it will get on append (SatCount plus its order among the new
// ones); Apply relies on this to append them in order.
struct TSatPlan {
    int position = 0;
    std::string name;
    int satIndex = 0;
    bool isNew = false;
    std::vector<TTpPlan> transponders;
    std::vector<int> removed; // stored transponders to prune
    TSatelliteReport report;
};

// Pairs the source transponders of one satellite with its stored ones (`stored`, in list order), by the
// match the database merge uses too, so that both agree on which transponder is which.
void MatchStoredTransponders(const TDatabase& db, const std::vector<int>& stored, std::vector<TTpPlan>& tps) {
    std::vector<TTransponderKey> source;
    source.reserve(tps.size());
    for (const TTpPlan& tp : tps)
        source.push_back({StoredPolarity(tp.source->polarization), tp.source->frequencyKHz});
    std::vector<TTransponderKey> existing;
    existing.reserve(stored.size());
    for (const int i : stored) {
        const TTPRec& tp = db.TPList[static_cast<std::size_t>(i)];
        existing.push_back({tp.Polarity, std::uint32_t{tp.Frequency} * 1000});
    }
    const std::vector<int> matches = MatchTransponders(source, existing);
    // Each match is an index into `existing` or negative; it is turned back into a TPList position
    // through `stored`.
    for (std::size_t s = 0; s < tps.size(); ++s)
        tps[s].match = matches[s] < 0 ? -1 : stored[static_cast<std::size_t>(matches[s])];
}

// Run moves m_result out, so one object serves one Run. Each planning step fills members that
// later steps read.
class TMerge {
public:
    TMerge(TDatabase& db, const TTuningSet& set, const TMergeOptions& options)
        : m_db(db)
        , m_set(set)
        , m_options(options) {}

    TMergeResult Run() {
        // Skipped lines are copied first so they are part of the result even when the merge is
        // refused.
        m_result.report.skipped = m_set.skipped;
        if (m_set.Empty()) {
            Refused(TextId::TuningNothing, {m_set.sourceName});
            return std::move(m_result);
        }
        // Region and plan choice are settled before any satellite planning. PlanSatellites refuses
        // only for a satellite whose position cannot be found.
        if (!PlanTables() || !PlanSatellites())
            return std::move(m_result);
        // Cannot refuse; its matches feed the terrestrial and cable counts in CheckCapacities.
        PlanBandServices();
        // Reads *m_options.plan only for bands with a table, and PlanTables has already checked
        // that index for them.
        Report();
        if (!CheckCapacities())
            return std::move(m_result);
        // Touch fills the touched lists on a dry run too, so a preview tells the editing step
        // which lists the merge will change.
        Touch();
        if (!m_options.dryRun)
            Apply();
        return std::move(m_result);
    }

private:
    // Sets the refusal; nothing is changed from then on.
    bool Refused(TextId reason, std::vector<std::string> args, std::optional<TextId> list = std::nullopt) {
        m_result.refusal = TRefusal{reason, std::move(args), list};
        // Clearing touched means a refused merge declares nothing changed; the report gathered so
        // far is left in place.
        m_result.touched.clear();
        return false;
    }

    // The tables of the chosen region, one per band, and the plan they replace.
    bool PlanTables() {
        // Without tables, no region or plan is needed, even if the options name them.
        if (m_set.tables.empty())
            return true;
        std::vector<std::string> names;
        for (const TBandTable& t : m_set.tables) {
            if (std::find(names.begin(), names.end(), t.name) == names.end())
                names.push_back(t.name);
        }
        std::string region = m_options.region;
        if (region.empty()) {
            // With a single region in the file, that region is taken without asking; with several,
            // the caller must name one.
            if (names.size() > 1)
                return Refused(TextId::TuningChooseRegion, {m_set.sourceName, Joined(names)});
            region = names.front();
        } else if (std::find(names.begin(), names.end(), region) == names.end()) {
            return Refused(TextId::TuningUnknownRegion, {m_set.sourceName, region, Joined(names)});
        }
        // A plan index is required whenever the file has tables and must lie in 0..PlanCount-1;
        // the text shows PlanCount so the range is visible.
        if (!m_options.plan || *m_options.plan < 0 || *m_options.plan >= static_cast<int>(TDatabase::PlanCount))
            return Refused(TextId::TuningChoosePlan, {m_set.sourceName, std::to_string(TDatabase::PlanCount)});
        // Tables of one band in the chosen region are joined in file order as pointers into the
        // set, so two terrestrial tables of 30 entries give 60.
        for (const TBandTable& t : m_set.tables) {
            if (t.name != region)
                continue;
            std::vector<const TBandEntry*>& entries = m_planEntries[static_cast<std::size_t>(t.band)];
            for (const TBandEntry& e : t.entries)
                entries.push_back(&e);
            m_planTableName[static_cast<std::size_t>(t.band)] = t.name;
            m_hasTable[static_cast<std::size_t>(t.band)] = true;
        }
        for (const std::vector<const TBandEntry*>& entries : m_planEntries) {
            // Checked per band against one plan's capacity before anything is written, since
            // ApplyPlans writes entries by index.
            if (entries.size() > TFreqPlan::EntryCapacity)
                return Refused(TextId::TuningPlanTooLong,
                               {region.empty() ? Stem(m_set.sourceName) : region, std::to_string(entries.size()),
                                std::to_string(TFreqPlan::EntryCapacity)});
        }
        return true;
    }

    bool PlanSatellites() {
        if (m_set.satellites.empty())
            return true;
        // The stored satellites by position (the first of several at one place), their transponders, and
        // the channels of each transponder.
        std::map<int, int> stored;
        // Walking backwards lets the lowest index win at a shared position.
        for (int i = m_db.SatCount - 1; i >= 0; --i)
            stored[PositionKey(SignedPosition(m_db.SatList[static_cast<std::size_t>(i)].Orbit))] = i;
        // Transponders and channels whose reference points past their list are left out of these
        // groups, so they are never matched, pruned or counted.
        m_tpsOfSat.assign(m_db.SatCount, {});
        for (int i = 0; i < m_db.TPCount; ++i) {
            const std::uint8_t sat = m_db.TPList[static_cast<std::size_t>(i)].SatIndex;
            if (sat < m_db.SatCount)
                m_tpsOfSat[sat].push_back(i);
        }
        m_channelsOfTp.assign(m_db.TPCount, {});
        for (int i = 0; i < m_db.ChannelSCount; ++i) {
            const std::uint16_t tp = m_db.ChannelsS[static_cast<std::size_t>(i)].TPIndex;
            if (tp < m_db.TPCount)
                m_channelsOfTp[tp].push_back(i);
        }

        // Source satellites at one position are one satellite.
        std::map<int, std::size_t> planOf;
        for (const TSatellite& sat : m_set.satellites) {
            std::optional<int> position = sat.position;
            if (!position)
                position = m_options.position ? m_options.position : PositionFromFileName(m_set.sourceName);
            if (!position)
                return Refused(TextId::TuningNoPosition, {m_set.sourceName});
            // Keyed by PositionKey, so 180 East and 180 West share a plan; the plan keeps the
            // first source's signed position.
            const auto [it, isNewPlan] = planOf.try_emplace(PositionKey(*position), m_sats.size());
            if (isNewPlan) {
                TSatPlan& plan = m_sats.emplace_back();
                plan.position = *position;
                const auto found = stored.find(PositionKey(*position));
                plan.isNew = found == stored.end();
                // New satellites are numbered after the stored ones in the order they are met:
                // with 10 stored, the first two new positions get 10 and 11.
                plan.satIndex = plan.isNew ? m_db.SatCount + m_newSats++ : found->second;
                // A new satellite takes the source's name, or a made-up one when it has none. An
                // existing satellite keeps its stored name, and the source's name is ignored.
                plan.name = plan.isNew ? NameText(StoredName(sat.name.empty() ? NewSatelliteName(*position) : sat.name))
                                       : NameText(m_db.SatList[static_cast<std::size_t>(plan.satIndex)].Name);
            }
            // Records the source satellite's index in the set; the pointer difference holds
            // because sat refers into m_set.satellites.
            m_sats[it->second].report.sources.push_back(static_cast<int>(&sat - m_set.satellites.data()));
            for (const TTransponder& tp : sat.transponders) {
                TTpPlan p;
                p.source = &tp;
                // Rounded once here to the store's whole MHz and kilo-symbols.
                p.mhz = static_cast<std::uint16_t>(parse::RoundDiv(tp.frequencyKHz, 1000));
                p.ks = static_cast<std::uint16_t>(parse::RoundDiv(tp.symbolRate, 1000));
                m_sats[it->second].transponders.push_back(std::move(p));
            }
        }
        for (TSatPlan& plan : m_sats)
            PlanSatellite(plan);
        return true;
    }

    std::string NewSatelliteName(int position) const {
        if (m_set.format == TTuningFormat::DvbV5 && !m_set.sourceName.empty())
            return Stem(m_set.sourceName);
        return OrbitalPositionText(position);
    }

    void PlanSatellite(TSatPlan& plan) {
        // A new satellite has no stored transponders, so nothing is matched or pruned for it. The
        // empty list is static so the reference below stays valid.
        static const std::vector<int> kNone;
        const std::vector<int>& stored = plan.isNew ? kNone : m_tpsOfSat[static_cast<std::size_t>(plan.satIndex)];
        MatchStoredTransponders(m_db, stored, plan.transponders);
        TSatelliteReport& r = plan.report;
        r.name = plan.name;
        r.position =
            plan.isNew ? plan.position : SignedPosition(m_db.SatList[static_cast<std::size_t>(plan.satIndex)].Orbit);
        r.satIndex = plan.satIndex;
        r.added = plan.isNew;
        std::set<int> matched;
        for (TTpPlan& tp : plan.transponders) {
            // A frequency that is not a whole MHz is reported with its source line and the stored
            // MHz, whether the transponder is new or matched.
            if (tp.source->frequencyKHz % 1000 != 0)
                m_result.report.rounded.push_back({tp.source->line, tp.source->frequencyKHz, tp.mhz});
            const std::uint8_t polarity = StoredPolarity(tp.source->polarization);
            if (tp.match < 0) {
                ++r.tpAdded;
                ++m_tpAdded;
                r.changes.push_back({TTransponderChange::Kind::Added, tp.source->line, -1, tp.mhz, tp.ks, polarity});
            } else {
                matched.insert(tp.match);
                const TTPRec& old = m_db.TPList[static_cast<std::size_t>(tp.match)];
                // A matched transponder counts as updated only when its rounded frequency or
                // symbol rate differs; Apply never rewrites its polarity.
                if (old.Frequency != tp.mhz || old.SymbolRate != tp.ks) {
                    ++r.tpUpdated;
                    r.changes.push_back({TTransponderChange::Kind::Updated, tp.source->line, tp.match, tp.mhz, tp.ks,
                                         old.Polarity, old.Frequency, old.SymbolRate});
                }
            }
            PlanServices(tp, r);
        }
        // Removes every stored transponder of this satellite that no source transponder matched,
        // with all its channels. Stored satellites with no source at their position are not
        // touched.
        if (m_options.prune) {
            for (const int i : stored) {
                if (matched.count(i))
                    continue;
                plan.removed.push_back(i);
                m_removeTp.insert(i);
                const int channels = static_cast<int>(m_channelsOfTp[static_cast<std::size_t>(i)].size());
                r.channelsRemoved += channels;
                m_channelsRemoved += channels;
                const TTPRec& old = m_db.TPList[static_cast<std::size_t>(i)];
                r.changes.push_back({TTransponderChange::Kind::Removed, 0, i, old.Frequency, old.SymbolRate,
                                     old.Polarity, 0, 0, channels});
            }
            r.tpRemoved = static_cast<int>(plan.removed.size());
        }
    }

    void PlanServices(TTpPlan& tp, TSatelliteReport& r) {
        const std::vector<TTuningService>& services = tp.source->services;
        r.hasServices = r.hasServices || !services.empty();
        tp.channelMatches.assign(services.size(), -1);
        std::set<int> taken;
        // Each service takes the first not-yet-taken stored channel with its SID on the matched
        // transponder. So two services with one SID pair with two stored channels in list order,
        // and a third is appended.
        for (std::size_t s = 0; s < services.size(); ++s) {
            if (tp.match >= 0) {
                for (const int c : m_channelsOfTp[static_cast<std::size_t>(tp.match)]) {
                    if (m_db.ChannelsS[static_cast<std::size_t>(c)].SID == services[s].sid && !taken.count(c)) {
                        tp.channelMatches[s] = c;
                        taken.insert(c);
                        break;
                    }
                }
            }
            if (tp.channelMatches[s] < 0) {
                ++r.channelsAdded;
                ++m_channelsAdded;
            } else {
                const TChannelSRec& old = m_db.ChannelsS[static_cast<std::size_t>(tp.channelMatches[s])];
                // Counted as updated only if rewriting the record with the service's fields would
                // change it.
                if (SatelliteChannel(old, services[s]) != old)
                    ++r.channelsUpdated;
            }
        }
    }

    // Terrestrial and cable services: the stored channel of the same frequency and name, else a new one.
    void PlanBandServices() {
        // b is 0 for terrestrial and 1 for cable, the same numbering as TBandService::band and
        // every per-band array here.
        for (std::size_t b = 0; b < 2; ++b) {
            const TBand& band = b == 0 ? TerrestrialBand() : CableBand();
            std::vector<int> matches;
            std::set<int> taken;
            TBandChannelsReport report{b == 0 ? TBandKind::Terrestrial : TBandKind::Cable, 0, 0};
            bool any = false;
            for (const TBandService& s : m_set.bandServices) {
                if (static_cast<std::size_t>(s.band) != b)
                    continue;
                any = true;
                const TName name = StoredName(s.service.name);
                int match = -1;
                // A linear search per service over the whole band list; the name is compared after
                // the same StoredName conversion a new channel would get.
                for (std::size_t i = 0; i < band.ChannelCount(m_db) && match < 0; ++i) {
                    const TBandChannelRec& c = band.Channel(m_db, i);
                    // The taken set keeps two identical services from pairing with one stored
                    // channel.
                    if (c.Frequency == s.frequencyKHz && c.Name == name && !taken.count(static_cast<int>(i)))
                        match = static_cast<int>(i);
                }
                if (match < 0) {
                    ++report.added;
                } else {
                    taken.insert(match);
                    TBandChannelRec updated = band.Channel(m_db, static_cast<std::size_t>(match));
                    SetServiceFields(updated, s.service);
                    if (!(updated == band.Channel(m_db, static_cast<std::size_t>(match))))
                        ++report.updated;
                }
                // One entry per band service in set order, -1 for a new one; ApplyBandServices
                // walks the set in the same order to read them back.
                matches.push_back(match);
            }
            m_bandMatches[b] = std::move(matches);
            // A band with no services in the file gets no report line and, through Touch, is not
            // marked as changed.
            if (any)
                m_result.report.bandChannels.push_back(report);
        }
    }

    bool CheckCapacities() {
        // Refused returns false, so the first list over capacity stops the && chain and its
        // refusal is the one kept.
        const auto fits = [&](TextId list, std::size_t count, std::size_t capacity) {
            if (count <= capacity)
                return true;
            return Refused(TextId::TuningOverCapacity, {std::to_string(count), std::to_string(capacity)}, list);
        };
        const auto added = [&](std::size_t b) {
            return static_cast<std::size_t>(std::count(m_bandMatches[b].begin(), m_bandMatches[b].end(), -1));
        };
        // Transponder and satellite-channel counts subtract what pruning removes, because Apply
        // removes before it appends: 1,000 stored, 50 added and 60 pruned need room for 990.
        // Terrestrial and cable lists only grow.
        return fits(TextId::TuningListSatellites, m_db.SatCount + m_newSats, TDatabase::SatCapacity) &&
               fits(TextId::TuningListTransponders, m_db.TPCount + m_tpAdded - m_removeTp.size(),
                    TDatabase::TPCapacity) &&
               fits(TextId::TuningListChannelsS, m_db.ChannelSCount + m_channelsAdded - m_channelsRemoved,
                    TDatabase::ChannelSCapacity) &&
               fits(TextId::TuningListChannelsT, m_db.ChannelTCount + added(0), TDatabase::ChannelTCapacity) &&
               fits(TextId::TuningListChannelsC, m_db.ChannelCCount + added(1), TDatabase::ChannelCCapacity);
    }

    // What changes, for the report; a refusal for want of room keeps it.
    void Report() {
        for (std::size_t b = 0; b < 2; ++b) {
            if (!m_hasTable[b])
                continue;
            const TBand& band = b == 0 ? TerrestrialBand() : CableBand();
            const TFreqPlan& plan = band.Plans(m_db)[static_cast<std::size_t>(*m_options.plan)];
            // The last value is the plan's entry count before the merge, read before ApplyPlans
            // overwrites it.
            m_result.report.plans.push_back({b == 0 ? TBandKind::Terrestrial : TBandKind::Cable, *m_options.plan,
                                             NameText(StoredName(PlanName(b))),
                                             static_cast<int>(m_planEntries[b].size()), plan.EntryCount});
        }
        for (const TSatPlan& s : m_sats)
            m_result.report.satellites.push_back(s.report);
    }

    // What changes, for the editor's undo step and views.
    void Touch() {
        std::vector<TTouched>& t = m_result.touched;
        // Satellites are marked only when new ones are added, since existing satellite records are
        // never changed.
        if (m_newSats > 0)
            t.push_back(TTouched::Changed(TListId::Satellites));
        const auto any = [&](auto field) {
            // Takes a pointer to a TSatelliteReport member and asks whether any satellite plan has
            // a positive value in it.
            return std::any_of(m_sats.begin(), m_sats.end(), [&](const TSatPlan& s) { return s.report.*field > 0; });
        };
        if (any(&TSatelliteReport::tpAdded) || any(&TSatelliteReport::tpUpdated) || any(&TSatelliteReport::tpRemoved))
            t.push_back(TTouched::Changed(TListId::Transponders));
        // Pruning renumbers the channels' references even where no channel is added or removed.
        if (any(&TSatelliteReport::channelsAdded) || any(&TSatelliteReport::channelsUpdated) || !m_removeTp.empty())
            t.push_back(TTouched::Changed(TListId::ChannelsS));
        for (std::size_t b = 0; b < 2; ++b) {
            if (!m_hasTable[b])
                continue;
            // Marked by the band's plan list and the plan index, so only the replaced plan is
            // declared.
            t.push_back(TTouched::Changed((b == 0 ? TerrestrialBand() : CableBand()).plans, *m_options.plan));
        }
        // A band's channel list is marked whenever the file has services for it, even if no record
        // would change.
        for (const TBandChannelsReport& r : m_result.report.bandChannels)
            t.push_back(TTouched::Changed(r.band == TBandKind::Terrestrial ? TListId::ChannelsT : TListId::ChannelsC));
    }

    std::string PlanName(std::size_t band) const {
        // The name comes first from the option, then from the region's table name for that band,
        // then from the file's stem.
        if (!m_options.planName.empty())
            return m_options.planName;
        if (!m_planTableName[band].empty())
            return m_planTableName[band];
        return Stem(m_set.sourceName);
    }

    void Apply() {
        // Updates in place, by the positions before the merge.
        for (const TSatPlan& sat : m_sats) {
            for (const TTpPlan& tp : sat.transponders) {
                if (tp.match < 0)
                    continue;
                TTPRec& r = m_db.TPList[static_cast<std::size_t>(tp.match)];
                r.Frequency = tp.mhz;
                r.SymbolRate = tp.ks;
                for (std::size_t s = 0; s < tp.channelMatches.size(); ++s) {
                    if (const int c = tp.channelMatches[s]; c >= 0)
                        m_db.ChannelsS[static_cast<std::size_t>(c)] =
                            SatelliteChannel(m_db.ChannelsS[static_cast<std::size_t>(c)], tp.source->services[s]);
                }
            }
        }
        // Maps planned positions to positions after pruning. A matched transponder is never
        // pruned, since pruning takes only unmatched ones, so it always maps to a valid index.
        const std::vector<int> tpMap = Prune();
        for (int i = 0; i < m_newSats; ++i) {
            // Each round finds the plan whose satIndex equals the current SatCount, which holds
            // because PlanSatellites numbered new satellites upward from SatCount.
            const TSatPlan& plan = *std::find_if(m_sats.begin(), m_sats.end(),
                                                 [&](const TSatPlan& s) { return s.satIndex == m_db.SatCount; });
            TSATRec r = DefaultSatellite();
            r.Name = StoredName(plan.name);
            // The reverse of SignedPosition: tenths as a magnitude, and the flag true only for a
            // positive position, so 0 passes false.
            r.Orbit = MakeOrbit(std::abs(plan.position), plan.position > 0);
            m_db.SatList[m_db.SatCount++] = r;
        }
        for (const TSatPlan& sat : m_sats) {
            for (const TTpPlan& tp : sat.transponders) {
                // A matched transponder uses its new position; any other is appended from defaults
                // with the rounded values and the source's polarity.
                int index = tp.match >= 0 ? tpMap[static_cast<std::size_t>(tp.match)] : -1;
                if (index < 0) {
                    TTPRec r = DefaultTP();
                    r.SatIndex = static_cast<std::uint8_t>(sat.satIndex);
                    r.Frequency = tp.mhz;
                    r.SymbolRate = tp.ks;
                    r.Polarity = StoredPolarity(tp.source->polarization);
                    index = m_db.TPCount;
                    m_db.TPList[m_db.TPCount++] = r;
                }
                // Matched channels were updated before Prune, and Prune renumbered their TPIndex.
                // New ones point at the transponder's post-prune or appended position.
                for (std::size_t s = 0; s < tp.channelMatches.size(); ++s) {
                    if (tp.channelMatches[s] >= 0)
                        continue;
                    TChannelSRec c = SatelliteChannel(DefaultChannelS(), tp.source->services[s]);
                    c.TPIndex = static_cast<std::uint16_t>(index);
                    m_db.ChannelsS[m_db.ChannelSCount++] = c;
                }
            }
        }
        ApplyPlans();
        ApplyBandServices();
    }

    // Removes the pruned transponders and their channels in one pass each; returns every old transponder
    // position's new one (-1 for a removed one).
    std::vector<int> Prune() {
        // Removed positions map to -1 and kept ones to their compacted index: with 5 transponders
        // and 1 and 3 pruned, the map is 0, -1, 1, -1, 2.
        std::vector<int> map(m_db.TPCount);
        int kept = 0;
        for (int i = 0; i < m_db.TPCount; ++i) {
            if (m_removeTp.count(i)) {
                map[static_cast<std::size_t>(i)] = -1;
                continue;
            }
            map[static_cast<std::size_t>(i)] = kept;
            m_db.TPList[static_cast<std::size_t>(kept++)] = m_db.TPList[static_cast<std::size_t>(i)];
        }
        // Without pruning, the map is the identity and channel references stay as they are.
        if (m_removeTp.empty())
            return map;
        const int removed = m_db.TPCount - kept;
        int w = 0;
        for (int i = 0; i < m_db.ChannelSCount; ++i) {
            TChannelSRec c = m_db.ChannelsS[static_cast<std::size_t>(i)];
            if (c.TPIndex < m_db.TPCount) {
                // A channel whose transponder is removed is dropped; kept channels stay in their
                // relative order.
                if (map[c.TPIndex] < 0)
                    continue;
                c.TPIndex = static_cast<std::uint16_t>(map[c.TPIndex]);
            } else {
                // A reference past the list's end moves down as DeleteTP would move it.
                c.TPIndex = static_cast<std::uint16_t>(c.TPIndex - removed);
            }
            m_db.ChannelsS[static_cast<std::size_t>(w++)] = c;
        }
        // TPCount changes only after the channel pass, which still needs the old count to tell
        // references within the list from those past its end.
        m_db.ChannelSCount = static_cast<std::uint16_t>(w);
        m_db.TPCount = static_cast<std::uint16_t>(kept);
        return map;
    }

    void ApplyPlans() {
        for (std::size_t b = 0; b < 2; ++b) {
            if (!m_hasTable[b])
                continue;
            const bool terrestrial = b == 0;
            TFreqPlan& plan =
                (terrestrial ? m_db.FreqPlansT : m_db.FreqPlansC)[static_cast<std::size_t>(*m_options.plan)];
            plan.Name = StoredName(PlanName(b));
            for (std::size_t i = 0; i < m_planEntries[b].size(); ++i) {
                const TBandEntry& e = *m_planEntries[b][i];
                // Each entry starts from defaults but keeps the spare field of the entry it
                // replaces. System and AudioFreq are fixed for every imported entry.
                TFreqEntry entry = DefaultPlanEntry(plan.Entries[i].EntrySpare);
                entry.Name = StoredName(PlanEntryName(e));
                entry.Frequency = e.frequencyKHz;
                entry.System = 1;
                entry.AudioFreq = 0;
                entry.Bandwidth =
                    terrestrial ? TerrestrialBandwidthCode(e.bandwidthKHz) : CableBandwidthCode(e.symbolRate);
                plan.Entries[i] = entry;
            }
            plan.EntryCount = static_cast<std::uint8_t>(m_planEntries[b].size());
        }
    }

    // The plan channel a terrestrial or cable service was found on: the plan entry of its frequency.
    TName PlanChannelOf(const TBand& band, std::uint32_t kHz) const {
        // Runs after ApplyPlans, so the newly written plan is searched too. The first entry in any
        // plan with the exact kHz wins, and no match gives an empty name.
        for (const TFreqPlan& plan : band.Plans(m_db)) {
            for (std::size_t i = 0; i < plan.EntryCount; ++i) {
                if (plan.Entries[i].Frequency == kHz)
                    return plan.Entries[i].Name;
            }
        }
        return TName{};
    }

    void ApplyBandServices() {
        std::array<std::size_t, 2> next{};
        for (const TBandService& s : m_set.bandServices) {
            const std::size_t b = static_cast<std::size_t>(s.band);
            const TBand& band = b == 0 ? TerrestrialBand() : CableBand();
            // next[b] walks m_bandMatches in the same set order PlanBandServices used, one counter
            // per band.
            const int match = m_bandMatches[b][next[b]++];
            if (match >= 0) {
                // SetServiceFields takes a non-const reference, so the stored record is changed in
                // place.
                SetServiceFields(band.Channel(m_db, static_cast<std::size_t>(match)), s.service);
                continue;
            }
            TBandChannelRec* c = nullptr;
            if (b == 0) {
                TChannelTRec& t = m_db.ChannelsT[m_db.ChannelTCount++];
                t = DefaultChannelT();
                // DVB-T2 is stored as 1 and any other system as 0.
                t.System = s.system == TDeliverySystem::DvbT2 ? 1 : 0;
                t.Bandwidth = TerrestrialBandwidthCode(s.bandwidthKHz);
                c = &t;
            } else {
                TChannelCRec& k = m_db.ChannelsC[m_db.ChannelCCount++];
                k = DefaultChannelC();
                k.Bandwidth = CableBandwidthCode(s.symbolRate);
                c = &k;
            }
            c->Frequency = s.frequencyKHz;
            c->Name = StoredName(s.service.name);
            c->PlanChannel = PlanChannelOf(band, s.frequencyKHz);
            SetServiceFields(*c, s.service);
        }
    }

    TDatabase& m_db;
    const TTuningSet& m_set;
    const TMergeOptions& m_options;
    TMergeResult m_result;

    // Per band (0 terrestrial, 1 cable): pointers into the set's entries for the chosen region, in
    // file order.
    std::array<std::vector<const TBandEntry*>, 2> m_planEntries;
    std::array<std::string, 2> m_planTableName;
    std::array<bool, 2> m_hasTable{};
    std::vector<TSatPlan> m_sats;
    int m_newSats = 0;
    std::size_t m_tpAdded = 0;
    std::size_t m_channelsAdded = 0;
    std::size_t m_channelsRemoved = 0;
    // Positions before the merge of the transponders to prune; Prune looks them up by position.
    std::set<int> m_removeTp;
    // Indexed by position before the merge: the stored transponders of each satellite, and the
    // stored satellite channels of each transponder.
    std::vector<std::vector<int>> m_tpsOfSat;
    std::vector<std::vector<int>> m_channelsOfTp;
    // Per band: one stored-channel match per band service, in set order, -1 for a new one.
    std::array<std::vector<int>, 2> m_bandMatches;
};

} // namespace

TMergeResult MergeTuning(TDatabase& db, const TTuningSet& set, const TMergeOptions& options) {
    // Changes db unless options.dryRun is set.
    return TMerge(db, set, options).Run();
}

TMergeResult PreviewTuning(const TDatabase& db, const TTuningSet& set, TMergeOptions options) {
    // options is a copy, so forcing dryRun leaves the caller's options as they were.
    options.dryRun = true;
    // A dry run only reads the store.
    return TMerge(const_cast<TDatabase&>(db), set, options).Run();
}

std::vector<std::string> ReportLines(const TTextConstants& texts, const TMergeReport& report) {
    std::vector<std::string> lines;
    const auto line = [&](TextId id, std::vector<std::string> args) {
        lines.push_back(FormatText(texts.Text(id), args));
    };
    // Satellites are listed first, then plans, band channels, rounded frequencies and skipped
    // lines. Indices are shown one-based, so satIndex 10 appears as 11.
    for (const TSatelliteReport& s : report.satellites) {
        const std::string position = OrbitalPositionText(s.position);
        if (s.added)
            line(TextId::TuningReportNewSatellite, {s.name, position, std::to_string(s.satIndex + 1)});
        line(TextId::TuningReportSatellite,
             {s.name, position, std::to_string(s.tpAdded), std::to_string(s.tpUpdated), std::to_string(s.tpRemoved)});
        // The channel line appears only when the file carries services for the satellite or
        // pruning removes channels.
        if (s.hasServices || s.channelsRemoved > 0)
            line(TextId::TuningReportChannels, {s.name, position, std::to_string(s.channelsAdded),
                                                std::to_string(s.channelsUpdated), std::to_string(s.channelsRemoved)});
    }
    for (const TPlanReport& p : report.plans)
        line(p.band == TBandKind::Terrestrial ? TextId::TuningReportPlanT : TextId::TuningReportPlanC,
             {std::to_string(p.plan + 1), p.name, std::to_string(p.entries), std::to_string(p.before)});
    for (const TBandChannelsReport& b : report.bandChannels)
        line(b.band == TBandKind::Terrestrial ? TextId::TuningReportChannelsT : TextId::TuningReportChannelsC,
             {std::to_string(b.added), std::to_string(b.updated)});
    for (const TRounded& r : report.rounded)
        line(TextId::TuningReportRounded,
             {std::to_string(r.line), std::to_string(r.frequencyKHz), std::to_string(r.storedMHz)});
    for (const TSkipped& s : report.skipped)
        line(TextId::TuningReportSkipped, {std::to_string(s.line), FormatText(texts.Text(s.reason), s.args)});
    return lines;
}

std::string RefusalText(const TTextConstants& texts, const TRefusal& refusal) {
    std::vector<std::string> args;
    // When a list is named, its text becomes %1 and the refusal's values follow: an over-capacity
    // refusal is formatted with {list name, count, capacity}.
    if (refusal.list)
        args.push_back(texts.Text(*refusal.list));
    args.insert(args.end(), refusal.args.begin(), refusal.args.end());
    return FormatText(texts.Text(refusal.reason), args);
}

std::string PlanEntryName(const TBandEntry& entry) {
    // An unnamed entry is called by its frequency, so 474000 kHz gives "474 MHz".
    return entry.name.empty() ? FrequencyName(entry.frequencyKHz) : entry.name;
}

TTuningSet TuningSetFromDatabase(const TDatabase& db) {
    // Keeps every stored satellite in store order, so a set index equals SatIndex, with
    // transponders in kHz and symbols per second scaled from the stored units. Transponders
    // pointing past the satellite list are left out, and no services or tables are included.
    TTuningSet set;
    set.satellites.resize(db.SatCount);
    for (std::size_t s = 0; s < db.SatCount; ++s) {
        set.satellites[s].position = SignedPosition(db.SatList[s].Orbit);
        set.satellites[s].name = NameText(db.SatList[s].Name);
    }
    for (std::size_t i = 0; i < db.TPCount; ++i) {
        const TTPRec& r = db.TPList[i];
        if (r.SatIndex >= db.SatCount)
            continue;
        TTransponder tp;
        tp.frequencyKHz = std::uint32_t{r.Frequency} * 1000;
        tp.symbolRate = std::uint32_t{r.SymbolRate} * 1000;
        tp.polarization = PolarizationOfCode(r.Polarity);
        set.satellites[r.SatIndex].transponders.push_back(std::move(tp));
    }
    return set;
}

} // namespace ix
