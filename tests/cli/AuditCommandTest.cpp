// db6 audit and db6 clean as a script runs them: exit codes, the lines they print, and that clean gives back
// exactly the database the errors were planted in.

#include "Db6Runner.h"
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/SampleDatabase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace db;

namespace {

// Splits on newlines with getline, so a final newline adds no empty line and empty text gives no
// lines at all; the tests count printed lines with it.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// True when any line begins with `start`; the tests match the fixed columns at the front of a line
// and leave the free text after them unchecked.
bool HasLineStarting(const std::string& text, const std::string& start) {
    for (const std::string& line : Lines(text)) {
        if (line.starts_with(start))
            return true;
    }
    return false;
}

// The example database with four errors planted: a duplicate of transponder `kTP` carrying one of its
// channels, a copy of a channel, a channel on no transponder and a transponder on no satellite.
class PlantedSample : public ::testing::Test {
protected:
    // Index of the transponder that gets duplicated; No(kTP) is its 1-based number in the tool's
    // output.
    static constexpr std::size_t kTP = 5;

    void SetUp() override {
        // The file the tool writes here is what clean must reproduce byte for byte, while
        // BuildSampleDatabase builds the same example in memory for the errors to be planted into.
        ASSERT_EQ(m_run.Run("sample sample.db6").code, 0);
        auto db = NewDb();
        BuildSampleDatabase(*db);
        // Counts taken before planting: the duplicate transponder lands at index m_tps and the
        // lost one at m_tps + 1, the copied channel at m_channels and the orphan at m_channels +
        // 1.
        m_tps = db->TPCount;
        m_channels = db->ChannelSCount;
        // Finds the first channel on transponder kTP; the loop has no bound, so the example must
        // hold such a channel.
        while (db->ChannelsS[m_moved].TPIndex != kTP)
            ++m_moved;

        // The copy keeps the original's other fields but gets a different symbol rate and network,
        // and audit still reports it as a duplicate transponder.
        TTPRec duplicate = db->TPList[kTP];
        duplicate.SymbolRate = 30000;
        duplicate.Network = NameOf("OTHER NET");
        db->TPList[db->TPCount++] = duplicate;
        // Putting one channel on the copy means clean must move that channel back before the
        // duplicate can go.
        db->ChannelsS[m_moved].TPIndex = static_cast<std::uint16_t>(m_tps);
        db->ChannelsS[db->ChannelSCount++] = db->ChannelsS[3];
        TChannelSRec orphan = db->ChannelsS[0];
        // A transponder index of 4999 makes audit report this channel as on no transponder; SID
        // 999 keeps it from matching the channel it was copied from.
        orphan.TPIndex = 4999;
        orphan.SID = 999;
        db->ChannelsS[db->ChannelSCount++] = orphan;
        TTPRec lost = db->TPList[0];
        // A satellite index of 200 makes audit report this transponder as on no satellite.
        lost.SatIndex = 200;
        db->TPList[db->TPCount++] = lost;
        ASSERT_TRUE(WriteDatabase(m_run.In("planted.db6").string(), *db).ok());
    }

    // Turns a 0-based index into the 1-based number the tool prints: index 0 becomes "1", index
    // m_tps becomes m_tps + 1.
    static std::string No(std::size_t position) { return std::to_string(position + 1); }

    Db6Runner m_run;
    std::size_t m_tps = 0;
    std::size_t m_channels = 0;
    std::size_t m_moved = 0; // the channel on the duplicate
};

TEST_F(PlantedSample, TheExampleAuditsClean) {
    const Db6Runner::Result r = m_run.Run("audit sample.db6");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// Each output line is tab-separated: list, 1-based position, kind, then free text. If the example
// had 10 transponders, the lost one would be printed as
// "TPList\t12\ttransponder-on-no-satellite\tTransponder 12".
TEST_F(PlantedSample, AuditNamesEachPlantedErrorAndExitsOne) {
    const Db6Runner::Result r = m_run.Run("audit planted.db6");
    EXPECT_EQ(r.code, 1) << r.err;
    // Exactly one line per planted error, no more.
    EXPECT_EQ(Lines(r.out).size(), 4u) << r.out;
    EXPECT_TRUE(HasLineStarting(r.out, "TPList\t" + No(m_tps + 1) + "\ttransponder-on-no-satellite\tTransponder " +
                                           No(m_tps + 1)))
        << r.out;
    EXPECT_TRUE(HasLineStarting(r.out, "ChannelsS\t" + No(m_channels + 1) + "\tchannel-on-no-transponder\t")) << r.out;
    EXPECT_TRUE(HasLineStarting(r.out, "TPList\t" + No(m_tps) + "\tduplicate-transponder\t")) << r.out;
    EXPECT_TRUE(HasLineStarting(r.out, "ChannelsS\t" + No(m_channels) + "\tduplicate-channel-s\t")) << r.out;
}

TEST_F(PlantedSample, CleanGivesBackTheExampleExactly) {
    const Db6Runner::Result r = m_run.Run("clean planted.db6 clean.db6");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Five lines in all; the two checked here are moving the channel back and removing the
    // duplicate transponder.
    EXPECT_EQ(Lines(r.out).size(), 5u) << r.out;
    EXPECT_TRUE(
        HasLineStarting(r.out, "ChannelsS\t" + No(m_moved) + "\tduplicate-transponder\tmoved channel " + No(m_moved)))
        << r.out;
    // The channel goes back to the original transponder kTP, not to the copy.
    EXPECT_NE(r.out.find(" to transponder " + No(kTP) + " ("), std::string::npos) << r.out;
    EXPECT_TRUE(HasLineStarting(r.out, "TPList\t" + No(m_tps) + "\tduplicate-transponder\tremoved transponder"))
        << r.out;
    // Byte equality with the sample file shows that clean removes every planted record and also
    // restores the moved channel's transponder index.
    EXPECT_EQ(m_run.Read("clean.db6"), m_run.Read("sample.db6"));

    // A silent audit with exit 0 shows that clean left nothing for it to find.
    const Db6Runner::Result again = m_run.Run("audit clean.db6");
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(again.out, "");
}

TEST_F(PlantedSample, CleanOnlyFixesTheKindsAskedAndSaysWhatIsLeft) {
    // --only takes a comma-separated list of kinds; the two duplicates are outside it and stay in
    // the output file.
    const Db6Runner::Result r =
        m_run.Run("clean --only channel-on-no-transponder,transponder-on-no-satellite planted.db6 part.db6");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).size(), 2u) << r.out;
    // Clean still exits 0 when errors remain, but it says on standard error how many are left and
    // which command lists them.
    EXPECT_EQ(r.err, "db6: 2 errors are left that clean did not fix; db6 audit part.db6 lists them\n");
    const Db6Runner::Result audit = m_run.Run("audit part.db6");
    // The two duplicates are still in part.db6, so its audit exits 1 with two lines.
    EXPECT_EQ(audit.code, 1);
    EXPECT_EQ(Lines(audit.out).size(), 2u) << audit.out;
}

TEST_F(PlantedSample, RefusalsWriteNothing) {
    struct Refusal {
        const char* args;
        int code;
        const char* message;
    };
    const std::vector<Refusal> table = {
        {"clean --only duplicates planted.db6 out.db6", 1,
         "db6: unknown kind 'duplicates'; db6 --help lists the kinds clean fixes\n"},
        {"clean --only possible-duplicate-transponder planted.db6 out.db6", 1,
         "db6: possible-duplicate-transponder is only reported; clean has nothing to fix it with\n"},
        {"clean missing.db6 out.db6", 1, "missing.db6: File not found\n"},
        {"audit missing.db6", 2, "missing.db6: File not found\n"},
    };
    // Snapshot of the working directory; each refusal must leave it exactly so, with no output
    // file and no temporary file.
    const std::set<std::string> files = m_run.Files();
    for (const Refusal& refusal : table) {
        SCOPED_TRACE(refusal.args);
        const Db6Runner::Result r = m_run.Run(refusal.args);
        // A missing input file gives exit 1 from clean but 2 from audit, where exit 1 means that
        // errors were found.
        EXPECT_EQ(r.code, refusal.code);
        EXPECT_EQ(r.err, refusal.message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(m_run.Files(), files);
    }
    // Audit takes one file; a second one is refused with exit 2.
    EXPECT_EQ(m_run.Run("audit planted.db6 sample.db6").code, 2);
}

} // namespace
