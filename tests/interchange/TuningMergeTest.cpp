// The merge of a tuning set into the store: which records it matches, what it changes, what it refuses
// (leaving every byte of the store as it was), and its report.

#include "interchange/TuningMerge.h"
#include "TestStores.h"
#include "TuningLists.h"
#include "database/DatabaseOps.h"
#include "database/SampleDatabase.h"
#include "interchange/TuningFormats.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace ix;

// Returns a view over the string's own characters, with no copy, so the bytes are valid only while
// `text` lives; each caller here passes the view straight into ReadTuning.
std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Parses a whole source text; a failed read flags the test without stopping it, and the set is
// returned anyway. The name is not just a label: it appears in refusal messages, and a DVBv5
// satellite table with no given position takes its orbital position from it.
TTuningSet Read(std::string_view text, std::string_view name = "list") {
    TTuningRead read = ReadTuning(Bytes(text), name);
    EXPECT_TRUE(read.ok());
    return std::move(read.set);
}

// Appends a satellite at the next free slot and returns its index; `tenths` is signed tenths of a
// degree, positive for east, e.g. -8 for 0.8W. The caller keeps SatCount below SatCapacity, as the
// capacity test's fill loop does by stopping at the capacity.
int AddSat(TDatabase& db, const char* name, int tenths) {
    TSATRec s{};
    StrToName(name, s.Name);
    s.Orbit = MakeOrbit(std::abs(tenths), tenths > 0);
    s.LNBIndex = 2;
    db.SatList[db.SatCount] = s;
    return db.SatCount++;
}

// Appends a transponder in store units: whole MHz, the store's polarity code and kS/s (27500
// unless given). Returns its index so that channels can point at it.
int AddTp(TDatabase& db, int sat, std::uint16_t mhz, std::uint8_t polarity, std::uint16_t ks = 27500) {
    TTPRec t{};
    t.SatIndex = static_cast<std::uint8_t>(sat);
    t.Frequency = mhz;
    t.Polarity = polarity;
    t.SymbolRate = ks;
    StrToName("net", t.Network);
    db.TPList[db.TPCount] = t;
    return db.TPCount++;
}

// Appends a satellite channel on transponder `tp`, starting from DefaultChannelS so that only
// TPIndex, SID, the video PID and the name differ from a default record.
int AddChannel(TDatabase& db, int tp, std::uint16_t sid, const char* name) {
    TChannelSRec c = DefaultChannelS();
    c.TPIndex = static_cast<std::uint16_t>(tp);
    c.SID = sid;
    c.VideoPID = 100;
    StrToName(name, c.Name);
    db.ChannelsS[db.ChannelSCount] = c;
    return db.ChannelSCount++;
}

// "11494V27500" for every transponder of satellite `sat`, in list order.
std::vector<std::string> Transponders(const TDatabase& db, int sat) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < db.TPCount; ++i) {
        const TTPRec& t = db.TPList[i];
        // The letter is picked by the polarity's low two bits, 0 V, 1 H, 2 L, 3 R, so a record at
        // 11494 MHz, polarity 1 and 27500 kS/s prints as "11494H27500".
        if (t.SatIndex == sat)
            out.push_back(std::to_string(t.Frequency) + "VHLR"[t.Polarity & 3] + std::to_string(t.SymbolRate));
    }
    return out;
}

// Wraps transponder elements in one <sat> named Astra; the default position 192 (19.2E) is where
// each test stores its Astra, so the merge lands on that stored satellite instead of adding one.
std::string SatellitesXml(const std::string& transponders, int position = 192) {
    return "<satellites><sat name=\"Astra\" position=\"" + std::to_string(position) + "\">\n" + transponders +
           "</sat></satellites>";
}

// Builds one satellites.xml transponder in the file's own units: kHz and symbols per second. The
// merge stores these as whole MHz and kS/s.
std::string Tp(std::uint32_t kHz, int polarization, std::uint32_t symbolRate = 27500000) {
    return "<transponder frequency=\"" + std::to_string(kHz) + "\" symbol_rate=\"" + std::to_string(symbolRate) +
           "\" polarization=\"" + std::to_string(polarization) + "\"/>\n";
}

// These are the reverse of the store's codes, where 1 is horizontal and 0 vertical, as the first
// matching case shows.
constexpr int kH = 0; // satellites.xml codes
constexpr int kV = 1;

// One merge into a store holding the listed Astra transponders; `after` is Astra's list in the
// Transponders format and in store order, and `added`/`updated` are the report's counts for that
// satellite.
struct MatchCase {
    const char* what;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> stored; // MHz, store polarity
    std::string source;
    std::vector<std::string> after;
    int added;
    int updated;
};

// Each case gets a fresh store with a Hotbird at 13.0E that holds the same 11494 H transponder, so
// the checks also show that the merge matches only on the satellite at the source's position.
TEST(TuningMerge, TransponderMatching) {
    // Worked cases: 11495500 kHz rounds as (11495500+500)/1000 = 11496 MHz and 22000499 S/s
    // becomes 22000 kS/s. 11602001 is 2.001 MHz from 11600, so it is added. Against a stored
    // 11493, 11494600 (1.6 MHz off) beats 11491200 (1.8 MHz off): it takes the record, which
    // becomes 11495, and 11491200 is appended. Finally, 11494500 rounds to 11495 and is 500 kHz
    // from both 11494 and 11495, so the shared whole MHz decides.
    const std::vector<MatchCase> cases = {
        {"polarities map: satellites.xml 0 is the store's 1 (horizontal), 1 its 0 (vertical)",
         {{11494, 1}, {11494, 0}},
         Tp(11494000, kH, 22000000) + Tp(11494000, kV, 27500000) + Tp(12000000, 2) + Tp(12100000, 3),
         {"11494H22000", "11494V27500", "12000L27500", "12100R27500"},
         2,
         1},
        {"within 2 MHz the stored record takes the source's rounded frequency and symbol rate",
         {{11494, 1}},
         Tp(11495500, kH, 22000499),
         {"11496H22000"},
         0,
         1},
        {"2 MHz is the limit",
         {{11494, 1}, {11600, 1}},
         Tp(11496000, kH) + Tp(11602001, kH),
         {"11496H27500", "11600H27500", "11602H27500"},
         1,
         1},
        {"two source carriers 1.5 MHz apart stay two",
         {{11494, 1}},
         Tp(11494000, kH) + Tp(11495500, kH),
         {"11494H27500", "11496H27500"},
         1,
         0},
        {"the same whole MHz goes before an equally close other",
         {{11494, 1}, {11495, 1}},
         Tp(11494500, kH),
         {"11494H27500", "11495H27500"},
         0,
         0},
        {"closest pairs first, not the source's order",
         {{11493, 1}},
         Tp(11491200, kH) + Tp(11494600, kH),
         {"11495H27500", "11491H27500"},
         1,
         1},
        {"another polarity is another transponder",
         {{11494, 0}},
         Tp(11494000, kH),
         {"11494V27500", "11494H27500"},
         1,
         0},
    };
    for (const MatchCase& c : cases) {
        auto db = NewDb();
        // Hotbird is added first, so Astra is index 1, and the source's position 192 must find it
        // by orbit, not by list place.
        const int other = AddSat(*db, "Hotbird", 130);
        const int astra = AddSat(*db, "Astra", 192);
        AddTp(*db, other, 11494, 1);
        for (const auto& [mhz, polarity] : c.stored)
            AddTp(*db, astra, mhz, polarity);
        // Default options: no prune, so unmatched stored transponders stay and are not counted.
        const TMergeResult r = MergeTuning(*db, Read(SatellitesXml(c.source)), {});
        ASSERT_TRUE(r.ok()) << c.what;
        EXPECT_EQ(Transponders(*db, astra), c.after) << c.what;
        // Same frequency and polarity as a source transponder, but on another satellite: it must
        // be neither matched nor changed.
        EXPECT_EQ(Transponders(*db, other), std::vector<std::string>{"11494H27500"}) << c.what;
        ASSERT_EQ(r.report.satellites.size(), 1u) << c.what;
        // Position 192 matched the stored Astra, so the report has one satellite entry, not marked
        // as added, and the count check below sees no new satellite.
        EXPECT_FALSE(r.report.satellites[0].added) << c.what;
        EXPECT_EQ(r.report.satellites[0].tpAdded, c.added) << c.what;
        EXPECT_EQ(r.report.satellites[0].tpUpdated, c.updated) << c.what;
        EXPECT_EQ(db->SatCount, 2) << c.what;
    }
}

TEST(TuningMerge, MatchedRecordsKeepTheirPlaceAndChannelsAndPruneRemovesTheRest) {
    auto db = NewDb();
    const int astra = AddSat(*db, "Astra", 192);
    const int other = AddSat(*db, "Hotbird", 130);
    // `gone` has no source counterpart, `kept` matches 11494000 H with a new symbol rate, and
    // `foreign` sits on another satellite that the source does not name.
    const int gone = AddTp(*db, astra, 10700, 1);
    const int kept = AddTp(*db, astra, 11494, 1);
    const int foreign = AddTp(*db, other, 11000, 0);
    // The channels on `gone` are interleaved with the others, so pruning has to remove records
    // from the middle of the channel list and close the gaps.
    AddChannel(*db, gone, 1, "gone 1");
    AddChannel(*db, kept, 2, "kept");
    AddChannel(*db, gone, 3, "gone 2");
    AddChannel(*db, foreign, 4, "foreign");
    const std::string source = SatellitesXml(Tp(11494000, kH, 22000000) + Tp(12000000, kV));

    // Without prune the unmatched 10700 stays in place, the matched record is updated where it
    // stands, and 12000 V is appended after both.
    auto without = CopyDb(*db);
    const TMergeResult keep = MergeTuning(*without, Read(source), {});
    ASSERT_TRUE(keep.ok());
    EXPECT_EQ(Transponders(*without, astra), (std::vector<std::string>{"10700H27500", "11494H22000", "12000V27500"}));
    // No prune means no channel is lost.
    EXPECT_EQ(without->ChannelSCount, 4);

    TMergeOptions prune;
    prune.prune = true;
    const TMergeResult r = MergeTuning(*db, Read(source), prune);
    ASSERT_TRUE(r.ok());
    // Prune drops 10700; Hotbird's 11000 is untouched because pruning reaches only satellites that
    // the source names.
    EXPECT_EQ(Transponders(*db, astra), (std::vector<std::string>{"11494H22000", "12000V27500"}));
    EXPECT_EQ(Transponders(*db, other), std::vector<std::string>{"11000V27500"});
    ASSERT_EQ(db->ChannelSCount, 2);
    // Each remaining channel still on its own transponder, now one place further up the list.
    EXPECT_EQ(NameToStr(db->ChannelsS[0].Name), "kept");
    EXPECT_EQ(db->TPList[db->ChannelsS[0].TPIndex].Frequency, 11494);
    EXPECT_EQ(NameToStr(db->ChannelsS[1].Name), "foreign");
    EXPECT_EQ(db->TPList[db->ChannelsS[1].TPIndex].Frequency, 11000);
    const TSatelliteReport& s = r.report.satellites.at(0);
    // 12000 V added, 11494 updated (27500 to 22000 kS/s), 10700 removed, and its two channels
    // removed with it.
    EXPECT_EQ(std::tie(s.tpAdded, s.tpUpdated, s.tpRemoved, s.channelsRemoved), std::make_tuple(1, 1, 1, 2));
    // The position prints as degrees with a hemisphere letter (192 tenths: 19.2E), and a second
    // line reports the channel counts for the same satellite.
    EXPECT_EQ(ReportLines(TTextConstants(), r.report),
              (std::vector<std::string>{"Astra (19.2E): 1 added, 1 updated, 1 removed",
                                        "Astra (19.2E) channels: 0 added, 0 updated, 2 removed"}));
}

TEST(TuningMerge, NewSatellitesAreAppendedWithShortNamesAndTheInsertDefaults) {
    auto db = NewDb();
    // Stored at 0.8W and 180.0E; the source gives them as 3592 and -1800, and the report below
    // shows both matched, not added.
    AddSat(*db, "Thor", -8);
    AddSat(*db, "Far East", 1800);
    const std::string xml = R"(<satellites>
<sat name="0.8W Thor 5/6/7 &amp; Intelsat 10-02" position="3592"><transponder frequency="10778000" symbol_rate="30000000" polarization="0"/></sat>
<sat name="180.0W" position="-1800"/>
<sat name="13.0E Hot Bird 13B/13C/13E" position="130"><transponder frequency="10719000" symbol_rate="27500000" polarization="1"/></sat>
<sat name="30.0W Hispasat" position="-300"/>
</satellites>)";
    // The two unmatched positions, 130 and -300, must be appended in source order as satellites 2
    // and 3.
    const TMergeResult r = MergeTuning(*db, Read(xml), {});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(db->SatCount, 4);
    const TSATRec& hotbird = db->SatList[2];
    // The expected name is the source name's first 15 characters, trailing space included.
    EXPECT_EQ(NameToStr(hotbird.Name), "13.0E Hot Bird ");
    // The expected orbit for 13.0E is 130 plus 0x8000, while the next check expects 30.0W as a
    // bare 300.
    EXPECT_EQ(hotbird.Orbit, 0x8000 + 130);
    // New satellites take the insert defaults, not the LNB index 2 that AddSat gives the stored
    // ones.
    EXPECT_EQ(hotbird.LNBIndex, DefaultSatellite().LNBIndex);
    EXPECT_EQ(hotbird.DiseqcType, DefaultSatellite().DiseqcType);
    EXPECT_EQ(db->SatList[3].Orbit, 300); // West
    // Thor keeps index 0 and receives the 10778 transponder; polarization 0 is stored as H, and
    // 30000000 S/s as 30000.
    EXPECT_EQ(Transponders(*db, 0), std::vector<std::string>{"10778H30000"});
    EXPECT_EQ(Transponders(*db, 2), std::vector<std::string>{"10719V27500"});
    // Lines follow the source's satellite order; an added satellite gets an extra line with its
    // 1-based number (indices 2 and 3 become 3 and 4), and its name is the truncated one.
    EXPECT_EQ(ReportLines(TTextConstants(), r.report), (std::vector<std::string>{
                                                           "Thor (0.8W): 1 added, 0 updated, 0 removed",
                                                           "Far East (180.0E): 0 added, 0 updated, 0 removed",
                                                           "13.0E Hot Bird  (13.0E) is added as satellite 3.",
                                                           "13.0E Hot Bird  (13.0E): 1 added, 0 updated, 0 removed",
                                                           "30.0W Hispasat (30.0W) is added as satellite 4.",
                                                           "30.0W Hispasat (30.0W): 0 added, 0 updated, 0 removed",
                                                       }));
    // Two touched entries make up the whole of what this merge declares it changed.
    EXPECT_EQ(r.touched.size(), 2u);
}

TEST(TuningMerge, VdrServicesGoOnTheTransponderOfTheirFrequencyAndPolarity) {
    auto db = NewDb();
    const int astra = AddSat(*db, "Astra", 192);
    // Same frequency, two polarities, and a channel with SID 10301 on each, so a service can only
    // be placed by frequency and polarity together.
    const int tpH = AddTp(*db, astra, 11494, 1, 22000);
    const int tpV = AddTp(*db, astra, 11494, 0, 22000);
    AddChannel(*db, tpH, 10301, "old name");
    AddChannel(*db, tpV, 10301, "vertical one");
    // The H or V in the VDR parameter field picks the polarity; the 11914 V line names no stored
    // transponder and so adds one.
    const std::string conf =
        ":Astra\n"
        "Das Erste HD;ARD:11494:HC23M5O35S1:S19.2E:22000:5101+5100=27:5102=deu@3;5106=deu@106:5104:0:10301:1:1019:0\n"
        "Radio;BR:11494:HS0:S19.2E:22000:0:2301=deu@3:0:0:28400:1:1019:0\n"
        "Pay;Sky:11914:VC56:S19.2E:27500:255=2:0;256=deu@122:0:1702:10:133:4:0\n";
    const TMergeResult r = MergeTuning(*db, Read(conf, "channels.conf"), {});
    ASSERT_TRUE(r.ok());
    // 11914 V is appended after the two stored records and becomes index 2.
    EXPECT_EQ(Transponders(*db, astra), (std::vector<std::string>{"11494H22000", "11494V22000", "11914V27500"}));
    ASSERT_EQ(db->ChannelSCount, 4);
    // SID 10301 on the H transponder updates the stored channel in place, name included.
    const TChannelSRec& hd = db->ChannelsS[0];
    EXPECT_EQ(NameToStr(hd.Name), "Das Erste HD");
    EXPECT_EQ(hd.TPIndex, tpH);
    // The PIDs come from the video field 5101+5100 (video, then PCR) and the first audio PID 5102;
    // the codec values are those the merge derives from the same line.
    EXPECT_EQ(std::tie(hd.VideoPID, hd.AudioPID, hd.PCRPID, hd.VideoCodec, hd.AudioCodec, hd.Radio, hd.Scrambled),
              std::make_tuple(std::uint16_t{5101}, std::uint16_t{5102}, std::uint16_t{5100}, std::uint8_t{1},
                              std::uint8_t{1}, std::uint8_t{0}, std::uint16_t{0}));
    EXPECT_EQ(NameToStr(db->ChannelsS[1].Name), "vertical one"); // another polarity: untouched
    // The radio line has video PID 0; it is appended as a new channel on the H transponder and
    // flagged as radio.
    const TChannelSRec& radio = db->ChannelsS[2];
    EXPECT_EQ(std::tie(radio.TPIndex, radio.SID, radio.VideoPID, radio.AudioPID, radio.Radio),
              std::make_tuple(std::uint16_t(tpH), std::uint16_t{28400}, std::uint16_t{0}, std::uint16_t{2301},
                              std::uint8_t{1}));
    // Pay lands on the transponder that was just added (index 2), and the nonzero CA field makes
    // it scrambled.
    const TChannelSRec& pay = db->ChannelsS[3];
    EXPECT_EQ(std::tie(pay.TPIndex, pay.Scrambled, pay.VideoCodec, pay.AudioCodec),
              std::make_tuple(std::uint16_t{2}, std::uint16_t{1}, std::uint8_t{0}, std::uint8_t{6}));
    const TSatelliteReport& s = r.report.satellites.at(0);
    // One transponder added; Radio and Pay added, Das Erste updated.
    EXPECT_EQ(std::tie(s.tpAdded, s.channelsAdded, s.channelsUpdated), std::make_tuple(1, 2, 1));
}

TEST(TuningMerge, VdrTerrestrialAndCableServicesGoToTheirChannelLists) {
    auto db = NewDb();
    // Plan 3 holds a single entry named CH27 at 522000 kHz; the added ZDF channel takes that name
    // as its PlanChannel.
    StrToName("CH27", db->FreqPlansT[3].Entries[0].Name);
    db->FreqPlansT[3].Entries[0].Frequency = 522000;
    db->FreqPlansT[3].EntryCount = 1;
    // The stored channel shares frequency and name with the first source line, so that line
    // updates it rather than adding one.
    TChannelTRec old = DefaultChannelT();
    old.Frequency = 522000;
    StrToName("Das Erste", old.Name);
    db->ChannelsT[db->ChannelTCount++] = old;
    // T and C in the source field route lines to the terrestrial or cable list; the cable
    // frequencies 402 (MHz) and 122000000 (Hz) are in different units, and the first must be
    // stored as 402000 kHz.
    const std::string conf = "Das Erste;ARD:522000:B8C23D12G4M16S1T8Y0:T:27500:1401=2:1402=deu@3:1404:0:14:0:0:0\n"
                             "ZDF;ZDF:522000:B7M16S0:T:27500:0:1502:0:1:15:0:0:0\n"
                             "FS HH;K:402:C0M64:C:6900:2401=27:2402:0:0:28225:1:1073:0\n"
                             "Narrow;K:122000000:M256:C:5217:2501:2502:0:0:1:1:1:0\n";
    const TMergeResult r = MergeTuning(*db, Read(conf), {});
    ASSERT_TRUE(r.ok());
    // One matched and one new terrestrial channel, so the count goes from 1 to 2.
    ASSERT_EQ(db->ChannelTCount, 2);
    EXPECT_EQ(db->ChannelsT[0].VideoPID, 1401); // matched by frequency and name
    // The update keeps the stored System instead of taking one from the source line.
    EXPECT_EQ(db->ChannelsT[0].System, old.System);
    const TChannelTRec& zdf = db->ChannelsT[1];
    EXPECT_EQ(
        std::tie(zdf.Frequency, zdf.System, zdf.Bandwidth, zdf.Radio, zdf.Scrambled),
        std::make_tuple(std::uint32_t{522000}, std::uint8_t{0}, std::uint8_t{3}, std::uint8_t{1}, std::uint16_t{1}));
    // No plan was chosen in the options, yet the name comes from the plan entry at the same
    // frequency.
    EXPECT_EQ(NameToStr(zdf.PlanChannel), "CH27");
    ASSERT_EQ(db->ChannelCCount, 2);
    EXPECT_EQ(db->ChannelsC[0].Frequency, 402000u);
    EXPECT_EQ(db->ChannelsC[0].Bandwidth, 2); // 6900 kS/s: 8 MHz
    EXPECT_EQ(db->ChannelsC[0].VideoCodec, 1);
    EXPECT_EQ(db->ChannelsC[1].Bandwidth, 0); // 5217 kS/s: 6 MHz
    // Terrestrial and cable report only added and updated counts; no removals are counted for
    // them.
    EXPECT_EQ(
        ReportLines(TTextConstants(), r.report),
        (std::vector<std::string>{"Terrestrial channels: 1 added, 1 updated", "Cable channels: 2 added, 0 updated"}));
}

TEST(TuningMerge, TablesReplaceOnePlan) {
    // A [CHANNEL] section has no name of its own, so the entry is named from its frequency (177500
    // kHz: "177.5 MHz"); each bandwidth in Hz becomes the plan's code, as the expectations below
    // give it.
    const std::string dvb = "[CH21]\nDELIVERY_SYSTEM = DVBT\nFREQUENCY = 474000000\nBANDWIDTH_HZ = 8000000\n"
                            "[CHANNEL]\nDELIVERY_SYSTEM = DVBT2\nFREQUENCY = 177500000\nBANDWIDTH_HZ = 7000000\n"
                            "[CH60]\nDELIVERY_SYSTEM = DVBT\nFREQUENCY = 786000000\nBANDWIDTH_HZ = 1712000\n";
    auto db = NewDb();
    // Plan 6 starts with 5 entries, and entry 1 carries a marked spare byte to show what an
    // overwrite keeps.
    TFreqPlan& plan = db->FreqPlansT[6];
    for (int i = 0; i < 5; ++i)
        InsertPlanEntry(plan);
    plan.Entries[1].EntrySpare = 0x5A;
    const auto before = CopyDb(*db);

    TMergeOptions options;
    options.plan = 6;
    const TMergeResult r = MergeTuning(*db, Read(dvb, "de-Berlin"), options);
    ASSERT_TRUE(r.ok());
    // The table replaces the plan whole: 3 entries where there were 5.
    ASSERT_EQ(plan.EntryCount, 3);
    // With no planName given, the plan takes the source's name.
    EXPECT_EQ(NameToStr(plan.Name), "de-Berlin");
    const std::vector<std::tuple<std::string, std::uint32_t, std::uint8_t>> expected = {
        {"CH21", 474000, 4}, {"177.5 MHz", 177500, 3}, {"CH60", 786000, 0}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const TFreqEntry& e = plan.Entries[i];
        EXPECT_EQ(std::make_tuple(NameToStr(e.Name), e.Frequency, e.Bandwidth), expected[i]) << i;
        // DVBT and DVBT2 entries alike are expected with System 1.
        EXPECT_EQ(e.System, 1);
    }
    // Entry 1 was rewritten, yet its spare byte survives, so entries are overwritten field by
    // field and not as whole records.
    EXPECT_EQ(plan.Entries[1].EntrySpare, 0x5A);
    EXPECT_EQ(plan.Entries[3], before->FreqPlansT[6].Entries[3]); // beyond the count: as it was
    // Only plan 6 may differ; every other terrestrial plan compares equal to the copy taken
    // before.
    for (std::size_t p = 0; p < TDatabase::PlanCount; ++p) {
        const TFreqPlan& a = db->FreqPlansT[p];
        const TFreqPlan& b = before->FreqPlansT[p];
        if (p != 6) {
            EXPECT_TRUE(a.Name == b.Name && a.Entries == b.Entries && a.EntryCount == b.EntryCount) << p;
        }
    }
    // The only touched entry is plan 6 of the terrestrial plans.
    ASSERT_EQ(r.touched.size(), 1u);
    EXPECT_EQ(r.touched[0].list, TListId::PlansT);
    EXPECT_EQ(r.touched[0].plan, 6);
    // Plan indices are reported 1-based (6 prints as "plan 7"), with the entry counts after and
    // before.
    EXPECT_EQ(ReportLines(TTextConstants(), r.report),
              std::vector<std::string>{"Terrestrial plan 7 \"de-Berlin\": 3 entries (5 before)"});

    // Regions of a cables.xml; the plan's name as given.
    const std::string cables = R"(<cables>
<cable name="Net A"><transponder frequency="113000" symbol_rate="6900000" modulation="3"/></cable>
<cable name="Net B"><transponder frequency="122000" symbol_rate="5217000"/><transponder frequency="130000" symbol_rate="6111000"/></cable>
</cables>)";
    // Of the two cables, only Net B is used; planName overrides the source's name.
    options.region = "Net B";
    options.planName = "My cable";
    ASSERT_TRUE(MergeTuning(*db, Read(cables), options).ok());
    // `options.plan` is still 6, so the cable table replaces cable plan 6.
    const TFreqPlan& c = db->FreqPlansC[6];
    ASSERT_EQ(c.EntryCount, 2);
    EXPECT_EQ(NameToStr(c.Name), "My cable");
    EXPECT_EQ(NameToStr(c.Entries[0].Name), "122 MHz");
    // The bandwidth codes come from the symbol rates: 5217000 is expected as 0 and 6111000 as 2.
    EXPECT_EQ(std::tie(c.Entries[0].Frequency, c.Entries[0].Bandwidth, c.Entries[1].Bandwidth),
              std::make_tuple(std::uint32_t{122000}, std::uint8_t{0}, std::uint8_t{2}));
}

struct RefusalCase {
    const char* what;
    std::string source;
    const char* name;
    TMergeOptions options;
    std::string message;
};

// Builds 151 cable entries, one more than the 150 a plan holds.
TEST(TuningMerge, RefusalsChangeNothing) {
    std::string longTable;
    for (int i = 0; i < 151; ++i)
        longTable +=
            "[CHANNEL]\nDELIVERY_SYSTEM = DVBC/ANNEX_A\nFREQUENCY = " + std::to_string(100000000 + i * 1000000) +
            "\nSYMBOL_RATE = 6900000\n";
    // Two terrestrial regions, so a region has to be chosen before anything can be merged.
    const std::string regions =
        R"(<locations><terrestrial name="A"><transponder centre_frequency="474000000" bandwidth="0"/></terrestrial>
<terrestrial name="B"/></locations>)";
    // A DVBv5 satellite table with no position; "dvbs-table" gives none in its name either.
    const std::string dvbSat = "[CHANNEL]\nDELIVERY_SYSTEM = DVBS\nFREQUENCY = 12551500\nPOLARIZATION = VERTICAL\n"
                               "SYMBOL_RATE = 22000000\n";
    TMergeOptions plan;
    plan.plan = 0;
    // Plan 0 is chosen, but region C is not in the file.
    TMergeOptions regionC = plan;
    regionC.region = "C";
    // The "no plan" case uses the same 151-entry table as the first, yet is refused for the
    // missing plan, so that check is made before the length check. Plans print as 1 to 30.
    const std::vector<RefusalCase> cases = {
        {"151 entries", longTable, "cable.conf", plan,
         "The table \"cable\" holds 151 entries; a plan holds at most 150. Nothing was changed."},
        {"no region chosen", regions, "terrestrial.xml", plan,
         "terrestrial.xml holds several regions; choose one of: \"A\", \"B\""},
        {"unknown region", regions, "terrestrial.xml", regionC,
         "terrestrial.xml has no region \"C\"; its regions are: \"A\", \"B\""},
        {"no plan",
         longTable,
         "cable.conf",
         {},
         "cable.conf holds a terrestrial or cable table; choose the plan (1 to 30) it replaces."},
        {"no position",
         dvbSat,
         "dvbs-table",
         {},
         "dvbs-table gives no orbital position; name one (for example 28.2E). Nothing was changed."},
        {"nothing usable",
         "[CHANNEL]\nDELIVERY_SYSTEM = ATSC\n",
         "x.conf",
         {},
         "x.conf holds no satellite, transponder, channel or plan entry the meter can use."},
    };
    // Each case merges into a fresh copy of one random store and compares it with the original, so
    // even a partial change before the refusal would fail IdenticalStore.
    const auto db = RandomDb(7).Make();
    for (const RefusalCase& c : cases) {
        auto copy = CopyDb(*db);
        const TMergeResult r = MergeTuning(*copy, Read(c.source, c.name), c.options);
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(RefusalText(TTextConstants(), *r.refusal), c.message) << c.what;
        EXPECT_TRUE(r.touched.empty()) << c.what;
        EXPECT_TRUE(IdenticalStore(*copy, *db)) << c.what;
    }
}

// Fills to one below TPCapacity, then asks for two new transponders: 4999 stored plus 2 needed is
// 5001, and the list holds 5000.
TEST(TuningMerge, CapacityRefusalNamesTheListAndBothCountsAndChangesNothing) {
    auto db = NewDb();
    const int sat = AddSat(*db, "Astra", 192);
    while (db->TPCount < TDatabase::TPCapacity - 1)
        AddTp(*db, sat, static_cast<std::uint16_t>(10000 + db->TPCount), 0);
    const auto before = CopyDb(*db);
    const std::string two = SatellitesXml(Tp(20000000, kH) + Tp(20100000, kH));
    const TMergeResult r = MergeTuning(*db, Read(two), {});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(RefusalText(TTextConstants(), *r.refusal),
              "Transponders: the import needs 5001, the list holds at most 5000. Nothing was changed.");
    EXPECT_TRUE(IdenticalStore(*db, *before));

    // Pruning makes room: the count that matters is the one after the merge.
    TMergeOptions prune;
    prune.prune = true;
    ASSERT_TRUE(MergeTuning(*db, Read(two), prune).ok());
    EXPECT_EQ(db->TPCount, 2);

    auto full = NewDb();
    // Each satellite is at its index in tenths (0 to 247), so the source's -300 (30.0W) matches
    // none of them and needs slot 249.
    while (full->SatCount < TDatabase::SatCapacity)
        AddSat(*full, "x", full->SatCount);
    // A <sat> with no transponders still needs a satellite slot.
    const TMergeResult sats = MergeTuning(*full, Read(SatellitesXml("", -300)), {});
    ASSERT_FALSE(sats.ok());
    EXPECT_EQ(RefusalText(TTextConstants(), *sats.refusal),
              "Satellites: the import needs 249, the list holds at most 248. Nothing was changed.");
}

TEST(TuningMerge, DvbV5SatelliteTablesTakeTheGivenPositionOrTheFileName) {
    const std::string table = "[CHANNEL]\nDELIVERY_SYSTEM = DVBS2\nFREQUENCY = 11493750\nPOLARIZATION = VERTICAL\n"
                              "SYMBOL_RATE = 22000000\n";
    auto db = NewDb();
    // Astra 2 at 28.2E is index 0 and Astra 1 at 19.2E index 1; the file name points at 19.2E.
    AddSat(*db, "Astra 2", 282);
    AddSat(*db, "Astra 1", 192);
    TMergeOptions at282;
    // A given position wins over the one in the file name, so the transponder goes to Astra 2.
    at282.position = 282;
    const TMergeResult given = MergeTuning(*db, Read(table, "S-Astra-19.2E"), at282);
    ASSERT_TRUE(given.ok());
    EXPECT_EQ(Transponders(*db, 0), std::vector<std::string>{"11494V22000"});
    // 11493750 kHz is not a whole MHz, so the report records one rounding.
    EXPECT_EQ(given.report.rounded.size(), 1u);

    // With no position given, 19.2E is read from "S-Astra-19.2E" and Astra 1 receives the record.
    const TMergeResult named = MergeTuning(*db, Read(table, "S-Astra-19.2E"), {});
    ASSERT_TRUE(named.ok());
    EXPECT_EQ(Transponders(*db, 1), std::vector<std::string>{"11494V22000"});
    EXPECT_EQ(ReportLines(TTextConstants(), named.report),
              (std::vector<std::string>{"Astra 1 (19.2E): 1 added, 0 updated, 0 removed",
                                        "line 1: 11493750 kHz stored as 11494 MHz"}));

    // 0.8W is not stored, so a satellite named after the file is added at index 2; a west position
    // is expected as the bare tenths, 8.
    const TMergeResult added = MergeTuning(*db, Read(table, "S-Thor-0.8W"), {});
    ASSERT_TRUE(added.ok());
    EXPECT_EQ(NameToStr(db->SatList[2].Name), "S-Thor-0.8W");
    EXPECT_EQ(db->SatList[2].Orbit, 8);
}

// A real-sized satellites.xml into the example database: every source transponder once on its satellite,
// no stored transponder duplicated, every stored channel still on its transponder.
TEST(TuningMerge, RealSizedSatellitesXmlLandsOncePerTransponder) {
    constexpr int kSatellites = 40;
    constexpr int kTransponders = 3000;
    auto db = NewDb();
    BuildSampleDatabase(*db);
    const auto before = CopyDb(*db);
    // The generated list covers kSatellites positions with kTransponders transponders in all.
    const TTuningSet set = Read(tuning_lists::SatellitesXml(kSatellites, kTransponders));
    const TMergeResult r = MergeTuning(*db, set, {});
    ASSERT_TRUE(r.ok());
    int added = 0;
    for (const TSatelliteReport& s : r.report.satellites)
        added += s.tpAdded;
    EXPECT_EQ(db->TPCount, before->TPCount + added);
    // Only 32 satellites are expected to be added, so 8 of the generated positions are already in
    // the sample database.
    EXPECT_EQ(db->SatCount, before->SatCount + kSatellites - 8);

    // Maps each signed position to its index; a failed emplace means two stored satellites share a
    // position.
    std::map<int, int> satAt;
    for (int i = 0; i < db->SatCount; ++i) {
        const std::uint16_t orbit = db->SatList[static_cast<std::size_t>(i)].Orbit;
        const int tenths = static_cast<int>(OrbitTenths(orbit));
        ASSERT_TRUE(satAt.emplace(OrbitEast(orbit) ? tenths : -tenths, i).second) << "two satellites at one place";
    }
    // The count per satellite, MHz and polarity shows whether a source transponder landed twice or
    // not at all.
    std::map<std::tuple<int, int, int>, int> stored; // satellite, MHz, polarity -> how many
    for (std::size_t i = 0; i < db->TPCount; ++i)
        ++stored[{db->TPList[i].SatIndex, db->TPList[i].Frequency, db->TPList[i].Polarity}];
    int checked = 0;
    for (const TSatellite& sat : set.satellites) {
        // `at` throws if a source position has no stored satellite.
        const int index = satAt.at(*sat.position);
        for (const TTransponder& tp : sat.transponders) {
            const int polarity = tp.polarization == TPolarization::Horizontal ? 1 : 0;
            // The source frequency is rounded as the merge does, (kHz+500)/1000, and the count
            // must be exactly 1: present, and not duplicated.
            EXPECT_EQ((stored[{index, static_cast<int>((tp.frequencyKHz + 500) / 1000), polarity}]), 1)
                << tp.frequencyKHz << " on " << *sat.position;
            ++checked;
        }
    }
    // All kTransponders source transponders were visited.
    EXPECT_EQ(checked, kTransponders);
    // The stored records stay where they were (matched ones with the source's frequency), their channels
    // with them.
    for (std::size_t i = 0; i < before->TPCount; ++i) {
        // Records that were stored before keep their index, satellite and polarity; a match may
        // only have moved the frequency, by at most 2 MHz.
        EXPECT_EQ(db->TPList[i].SatIndex, before->TPList[i].SatIndex);
        EXPECT_EQ(db->TPList[i].Polarity, before->TPList[i].Polarity);
        EXPECT_LE(std::abs(db->TPList[i].Frequency - before->TPList[i].Frequency), 2);
    }
    // No channel record changed by a byte, and none was added, since satellites.xml carries no
    // services.
    EXPECT_TRUE(std::equal(before->ChannelsS.begin(), before->ChannelsS.begin() + before->ChannelSCount,
                           db->ChannelsS.begin()));
    EXPECT_EQ(db->ChannelSCount, before->ChannelSCount);
}

// A channels.conf of thousands of lines: every satellite service with its SID, PIDs, radio and scrambled
// flags on the transponder of its frequency and polarity.
TEST(TuningMerge, RealSizedChannelsConfPutsEveryServiceOnItsTransponder) {
    constexpr int kSatellites = 40;
    constexpr int kLines = 3000;
    auto db = NewDb();
    BuildSampleDatabase(*db);
    // The new channels start at this count, which the SID lookup below relies on.
    const std::uint16_t channelsBefore = db->ChannelSCount;
    const TMergeResult r = MergeTuning(*db, Read(tuning_lists::ChannelsConf(kSatellites, kLines)), {});
    ASSERT_TRUE(r.ok());
    // No source line was skipped, so every line must have become a channel.
    EXPECT_TRUE(r.report.skipped.empty());
    // Each line adds one channel; none of the SIDs from 1000 up matched a stored channel.
    EXPECT_EQ(db->ChannelSCount, channelsBefore + kLines);
    std::map<std::uint16_t, const TChannelSRec*> bySid;
    for (std::size_t i = channelsBefore; i < db->ChannelSCount; ++i)
        bySid[db->ChannelsS[i].SID] = &db->ChannelsS[i];
    for (int i = 0; i < kLines; ++i) {
        // The generator's satellite and transponder for line i: for i = 245, s = 5 and t = 245 /
        // 240 = 1.
        const int s = i % kSatellites;
        const int t = i / (6 * kSatellites);
        // Line i carries SID 1000 + i, and `at` fails if that channel is missing.
        const TChannelSRec& c = *bySid.at(static_cast<std::uint16_t>(1000 + i));
        const TTPRec& tp = db->TPList[c.TPIndex];
        const TSATRec& sat = db->SatList[tp.SatIndex];
        const int position = static_cast<int>(OrbitTenths(sat.Orbit)) * (OrbitEast(sat.Orbit) ? 1 : -1);
        ASSERT_EQ(position, tuning_lists::Position(s)) << i;
        ASSERT_EQ(tp.Frequency, tuning_lists::FrequencyKHz(s, t) / 1000) << i;
        // Even transponder indices are horizontal, which is store polarity 1.
        ASSERT_EQ(tp.Polarity, t % 2 == 0 ? 1 : 0) << i;
        // Every fifth line is radio (no video or PCR PID); pids step by 10 from 100 and repeat
        // every 700 lines, so i = 712 gives 220.
        const bool radio = i % 5 == 4;
        const int pid = 100 + (i % 700) * 10;
        ASSERT_EQ(NameToStr(c.Name), "Service " + std::to_string(i)) << i;
        ASSERT_EQ(c.VideoPID, radio ? 0 : pid) << i;
        ASSERT_EQ(c.PCRPID, radio ? 0 : pid + 1) << i;
        ASSERT_EQ(c.AudioPID, pid + 2) << i;
        ASSERT_EQ(c.Radio, radio ? 1 : 0) << i;
        ASSERT_EQ(c.Scrambled, i % 3 == 0 ? 1 : 0) << i;
    }
}

TEST(TuningMerge, DryRunReportsWithoutChanging) {
    auto db = NewDb();
    BuildSampleDatabase(*db);
    const auto before = CopyDb(*db);
    // 11495500 rounds to 11496 MHz and stays apart from 11494, as in the matching cases.
    const TTuningSet set = Read(SatellitesXml(Tp(11494000, kH) + Tp(11495500, kH) + Tp(12000000, kV)));
    TMergeOptions dry;
    dry.dryRun = true;
    dry.prune = true;
    // Dry run with prune set, so removals are computed too, yet the store must stay byte for byte
    // the same.
    const TMergeResult preview = MergeTuning(*db, set, dry);
    ASSERT_TRUE(preview.ok());
    EXPECT_TRUE(IdenticalStore(*db, *before));
    dry.dryRun = false;
    const TMergeResult real = MergeTuning(*db, set, dry);
    ASSERT_TRUE(real.ok());
    // The same merge run for real must give the same report lines and touch the same lists in the
    // same order.
    EXPECT_EQ(ReportLines(TTextConstants(), preview.report), ReportLines(TTextConstants(), real.report));
    ASSERT_EQ(preview.touched.size(), real.touched.size());
    for (std::size_t i = 0; i < real.touched.size(); ++i)
        EXPECT_EQ(preview.touched[i].list, real.touched[i].list);
}

// What a preview lists: every transponder added, updated and removed with its values before and after, and
// which of the source's satellites make each stored one. A preview runs on a store it must not change, and a
// refusal for want of room still says what the import would do, so that the user can leave parts out.
TEST(TuningMerge, PreviewNamesEveryTransponderChangeAndTheSourcesOfEachSatellite) {
    auto db = NewDb();
    const int astra = AddSat(*db, "Astra", 192);
    // `gone` has no source match and its two channels would go with it; `kept` matches 11494 H
    // with a new symbol rate.
    const int gone = AddTp(*db, astra, 10700, 1);
    const int kept = AddTp(*db, astra, 11494, 1);
    AddTp(*db, astra, 11600, 0); // matched, and stays as it is
    AddChannel(*db, gone, 1, "gone 1");
    AddChannel(*db, gone, 2, "gone 2");
    // Two <sat> at 19.2E are one satellite; the one at 13.0E is new.
    const std::string xml = "<satellites>\n<sat name=\"A\" position=\"192\">\n" + Tp(11494000, kH, 22000000) +
                            Tp(12000000, kV) + "</sat>\n<sat name=\"Hot Bird\" position=\"130\">\n" + Tp(10719000, kV) +
                            "</sat>\n<sat name=\"A again\" position=\"192\">\n" + Tp(11600000, kV) +
                            "</sat>\n</satellites>";
    // Prune is on, so the unmatched 10700 shows up as a removal.
    TMergeOptions prune;
    prune.prune = true;
    // PreviewTuning takes a const store; the check after the call compares `db` with that copy.
    const std::unique_ptr<const TDatabase> before = CopyDb(*db);
    const TMergeResult r = PreviewTuning(*before, Read(xml), prune);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(IdenticalStore(*before, *db));
    ASSERT_EQ(r.report.satellites.size(), 2u);
    using K = TTransponderChange::Kind;
    const TSatelliteReport& a = r.report.satellites[0];
    // The indices of the <sat> elements, in source order, that fold into the stored Astra.
    EXPECT_EQ(a.sources, (std::vector<int>{0, 2}));
    // The matched one that stays as it is (11600 V) is not listed.
    EXPECT_EQ(a.changes, (std::vector<TTransponderChange>{
                             {K::Updated, 3, kept, 11494, 22000, 1, 11494, 27500, 0},
                             {K::Added, 4, -1, 12000, 27500, 0, 0, 0, 0},
                             {K::Removed, 0, gone, 10700, 27500, 1, 0, 0, 2},
                         }));
    const TSatelliteReport& hotbird = r.report.satellites[1];
    EXPECT_TRUE(hotbird.added);
    EXPECT_EQ(hotbird.sources, std::vector<int>{1});
    EXPECT_EQ(hotbird.changes, (std::vector<TTransponderChange>{{K::Added, 7, -1, 10719, 27500, 0, 0, 0, 0}}));

    // Fills the transponder list to capacity, with polarity 2 and no frequency that the xml names.
    while (db->TPCount < TDatabase::TPCapacity)
        AddTp(*db, astra, static_cast<std::uint16_t>(1000 + db->TPCount), 2);
    // Without prune there is no room for the two new transponders, yet the report below is still
    // filled in.
    const TMergeResult full = PreviewTuning(*db, Read(xml), {});
    ASSERT_FALSE(full.ok());
    EXPECT_EQ(full.refusal->reason, TextId::TuningOverCapacity);
    ASSERT_EQ(full.report.satellites.size(), 2u);
    // The refused preview still reports that Hot Bird would get one transponder, and it declares
    // nothing as touched.
    EXPECT_EQ(full.report.satellites[1].tpAdded, 1);
    EXPECT_TRUE(full.touched.empty());
}

TEST(TuningMerge, ExportedSatellitesXmlReadsBackToTheSameSatellitesAndTransponders) {
    auto db = NewDb();
    BuildSampleDatabase(*db);
    // Needs more than ten transponders for the round trip to say anything.
    ASSERT_GT(db->TPCount, 10);
    const TTuningSet exported = TuningSetFromDatabase(*db);
    const std::string xml = WriteSatellitesXml(exported);
    TTuningSet back = Read(xml, "satellites.xml");
    EXPECT_TRUE(back.skipped.empty());
    // The read records source line numbers, which are cleared so that only satellites and
    // transponders are compared.
    for (TSatellite& s : back.satellites) {
        s.line = 0;
        for (TTransponder& tp : s.transponders)
            tp.line = 0;
    }
    EXPECT_EQ(back.satellites, exported.satellites);

    // Brought back into the same store it changes nothing; into an empty one it gives the same lists.
    auto same = CopyDb(*db);
    // Merging the exported list back must match every record without changing a byte.
    const TMergeResult again = MergeTuning(*same, back, {});
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(IdenticalStore(*same, *db));
    auto empty = NewDb();
    ASSERT_TRUE(MergeTuning(*empty, back, {}).ok());
    // Into an empty store, the same list must produce satellites and transponders that export
    // exactly as the original.
    EXPECT_EQ(TuningSetFromDatabase(*empty).satellites, exported.satellites);
}

} // namespace
