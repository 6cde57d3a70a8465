// db6 update and db6 export --satellites-xml as commands: exit codes, the report on standard output,
// refusals on standard error with nothing written.

#include "Db6Runner.h"
#include "database/DatabaseFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sys/stat.h>

using namespace db;

namespace {

// Reads the named file of the runner's folder into a store on the heap. A failed read is recorded
// with the file name, but the store is returned either way, so the calling test goes on.
std::unique_ptr<TDatabase> Load(const Db6Runner& r, const std::string& name) {
    auto db = std::make_unique<TDatabase>();
    EXPECT_TRUE(ReadDatabase(r.In(name).string(), *db).ok()) << name;
    return db;
}

// Every channel as "frequency polarity SID name": where each channel is, whatever the list positions.
std::multiset<std::string> ChannelPlaces(const TDatabase& db) {
    std::multiset<std::string> places;
    for (std::size_t i = 0; i < db.ChannelSCount; ++i) {
        const TChannelSRec& c = db.ChannelsS[i];
        const TTPRec& tp = db.TPList[c.TPIndex];
        // Each key starts with the transponder's satellite index, so the prefix "0 10729 1 " used
        // below means satellite 0, 10729 MHz, polarity 1. A multiset keeps channels that share all
        // five values as separate entries.
        places.insert(std::to_string(tp.SatIndex) + " " + std::to_string(tp.Frequency) + " " +
                      std::to_string(tp.Polarity) + " " + std::to_string(c.SID) + " " + NameToStr(c.Name));
    }
    return places;
}

TEST(UpdateCommand, MergesAndReports) {
    Db6Runner r;
    ASSERT_EQ(r.Run("sample s.db6").code, 0);
    // One transponder of the example's Astra 19.2E (10729 H) moved by 1.5 MHz, one new, one of a new satellite.
    r.Write("satellites.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<satellites>
	<sat name="19.2E Astra 1KR/1L/1M/1N" flags="1" position="192">
		<transponder frequency="10730500" symbol_rate="22000000" polarization="0" fec_inner="3" system="0" modulation="1"/>
		<transponder frequency="12603000" symbol_rate="22000000" polarization="0" fec_inner="5" system="0" modulation="1"/>
	</sat>
	<sat name="9.0E Eutelsat 9B" flags="1" position="90">
		<transponder frequency="11727000" symbol_rate="27500000" polarization="1"/>
	</sat>
</satellites>
)");
    const Db6Runner::Result result = r.Run("update s.db6 satellites.xml out.db6");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Astra 19.2E (19.2E): 1 added, 1 updated, 0 removed\n"
                          "9.0E Eutelsat 9 (9.0E) is added as satellite 9.\n"
                          "9.0E Eutelsat 9 (9.0E): 1 added, 0 updated, 0 removed\n"
                          "line 4: 10730500 kHz stored as 10731 MHz\n");
    const auto before = Load(r, "s.db6");
    const auto after = Load(r, "out.db6");
    // Two transponders are new, 12603 on Astra and 11727 on the new satellite; the moved one is
    // updated in place, not added.
    EXPECT_EQ(after->TPCount, before->TPCount + 2);
    // Index 0 is the updated transponder: 10730500 kHz becomes 10731 and a symbol rate of 22000000
    // becomes 22000.
    EXPECT_EQ(after->TPList[0].Frequency, 10731);
    EXPECT_EQ(after->TPList[0].SymbolRate, 22000);
    // The moved transponder kept its channels.
    std::multiset<std::string> expected = ChannelPlaces(*before);
    std::multiset<std::string> moved;
    // Rewrites the expected key of every channel on that transponder: substr(10) drops exactly the
    // ten characters of "0 10729 1 " and keeps SID and name. The rewritten keys are collected
    // apart and added after the loop, so the loop walks only the original keys.
    for (auto it = expected.begin(); it != expected.end();) {
        if (it->rfind("0 10729 1 ", 0) == 0) {
            moved.insert("0 10731 1 " + it->substr(10));
            it = expected.erase(it);
        } else {
            ++it;
        }
    }
    // Without channels on the moved transponder, the comparison below would prove nothing.
    ASSERT_FALSE(moved.empty());
    expected.insert(moved.begin(), moved.end());
    EXPECT_EQ(ChannelPlaces(*after), expected);
}

TEST(UpdateCommand, TerrestrialTableReplacesTheGivenPlan) {
    Db6Runner r;
    ASSERT_EQ(r.Run("sample s.db6").code, 0);
    r.Write("de-Berlin", "[CH21]\n\tDELIVERY_SYSTEM = DVBT\n\tFREQUENCY = 474000000\n\tBANDWIDTH_HZ = 8000000\n\n"
                         "[CH5]\n\tDELIVERY_SYSTEM = DVBT2\n\tFREQUENCY = 177500000\n\tBANDWIDTH_HZ = 7000000\n");
    // --plan counts from 1, so plan 7 is FreqPlansT[6].
    const Db6Runner::Result result = r.Run("update s.db6 de-Berlin out.db6 --plan 7");
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "Terrestrial plan 7 \"de-Berlin\": 2 entries (0 before)\n");
    const auto db = Load(r, "out.db6");
    const TFreqPlan& plan = db->FreqPlansT[6];
    ASSERT_EQ(plan.EntryCount, 2);
    EXPECT_EQ(NameToStr(plan.Entries[0].Name), "CH21");
    // Frequencies are given in Hz and stored in kHz, so 474000000 becomes 474000. The 8 MHz
    // bandwidth is stored as code 4, and the 7 MHz one below as code 3.
    EXPECT_EQ(plan.Entries[0].Frequency, 474000u);
    EXPECT_EQ(plan.Entries[0].Bandwidth, 4);
    EXPECT_EQ(NameToStr(plan.Entries[1].Name), "CH5");
    EXPECT_EQ(plan.Entries[1].Frequency, 177500u);
    EXPECT_EQ(plan.Entries[1].Bandwidth, 3);
}

TEST(UpdateCommand, ExportedSatellitesXmlBringsNothingNew) {
    Db6Runner r;
    ASSERT_EQ(r.Run("sample s.db6").code, 0);
    const Db6Runner::Result exported = r.Run("export --satellites-xml s.db6 sat.xml");
    ASSERT_EQ(exported.code, 0) << exported.err;
    EXPECT_EQ(r.Read("sat.xml").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<satellites>\n", 0), 0u);
    // "-" as the output writes the same text to standard output.
    EXPECT_EQ(r.Run("export --satellites-xml s.db6 -").out, r.Read("sat.xml"));
    const Db6Runner::Result update = r.Run("update s.db6 sat.xml same.db6");
    ASSERT_EQ(update.code, 0) << update.err;
    EXPECT_EQ(update.out.find(" added, 1"), std::string::npos);
    // Updating from the store's own export must leave the store byte for byte as it was.
    EXPECT_EQ(r.Read("same.db6"), r.Read("s.db6"));
}

// One refused command: what labels the failure messages, args is the command line, and err is the
// whole expected standard error.
struct Refusal {
    const char* what;
    std::string source; // written as "src" unless empty
    std::string args;
    std::string err;
};

TEST(UpdateCommand, RefusalsExitOneAndWriteNothing) {
    const std::string dvbs = "[CHANNEL]\nDELIVERY_SYSTEM = DVBS\nFREQUENCY = 12551500\nPOLARIZATION = VERTICAL\n"
                             "SYMBOL_RATE = 22000000\n";
    const std::string regions = "<locations>\n<terrestrial name=\"A\"/>\n<terrestrial name=\"B\"/>\n</locations>\n";
    // The cases cover sources that lack a choice (orbital position, region), sources that cannot
    // be read or recognised, and option values out of range. Where an option supplies the missing
    // choice, a second line prefixed "db6:" names it.
    const std::vector<Refusal> cases = {
        {"no position", dvbs, "update s.db6 src out.db6",
         "src gives no orbital position; name one (for example 28.2E). Nothing was changed.\n"
         "db6: give it with --position POS\n"},
        {"malformed XML", "<satellites>\n<sat position=\"1\">\n<transponder frequency=\"1\n</satellites>\n",
         "update s.db6 src out.db6", "src, line 3: the XML is not well-formed (Error parsing element attribute).\n"},
        {"unknown format", "{\"TPList\": []}\n", "update s.db6 src out.db6",
         "src is not a satellites.xml, terrestrial.xml, cables.xml, DVBv5 scan table or VDR channels.conf.\n"},
        {"no region", regions, "update s.db6 src out.db6 --plan 2",
         "src holds several regions; choose one of: \"A\", \"B\"\ndb6: give it with --region NAME\n"},
        {"missing source", "", "update s.db6 nothing.xml out.db6", "nothing.xml cannot be read: File not found\n"},
        {"a FIFO", "", "update s.db6 fifo out.db6", "fifo is not a regular file.\n"},
        {"bad position", dvbs, "update s.db6 src out.db6 --position 181E",
         "db6: --position takes an orbital position such as 28.2E or 0.8W, not '181E'\n"},
        {"bad plan", dvbs, "update s.db6 src out.db6 --plan 31",
         "db6: --plan takes a plan's number, 1 to 30, not '31'\n"},
    };
    // Each case runs in a fresh folder that holds the sample and a FIFO named fifo, which the "a
    // FIFO" case names as its source. The file list taken before the run must be the same after
    // it, so a refusal leaves no output file behind.
    for (const Refusal& c : cases) {
        Db6Runner r;
        ASSERT_EQ(r.Run("sample s.db6").code, 0);
        if (!c.source.empty())
            r.Write("src", c.source);
        ASSERT_EQ(::mkfifo(r.In("fifo").c_str(), 0600), 0);
        const std::set<std::string> files = r.Files();
        const Db6Runner::Result result = r.Run(c.args);
        // Refusals exit with 1 and print nothing to standard output.
        EXPECT_EQ(result.code, 1) << c.what;
        EXPECT_EQ(result.err, c.err) << c.what;
        EXPECT_EQ(result.out, "") << c.what;
        EXPECT_EQ(r.Files(), files) << c.what;
    }
    Db6Runner r;
    // Too few arguments exit with 2, apart from the refusals' 1; this folder holds no s.db6
    // either.
    EXPECT_EQ(r.Run("update s.db6 src").code, 2);
}

} // namespace
