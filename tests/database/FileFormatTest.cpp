/*
 * Tests the database file format: exact record sizes, the byte image of an empty store, byte-exact
 * round trips of random and full stores, and the errors a damaged file yields. MarkerOffsetsStream
 * is driven by layout::Walk over a store to find where each section's one-byte marker lands in
 * that store's image, so tests can read or damage bytes at known places. RefusedCases builds
 * damaged images from one good image. The refusal test parses each image into an unrelated store
 * and checks that the first fault is reported and the store is left unchanged.
 */
#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "database/FileLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace db;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Offsets of each section's marker in the file image of a store, found by walking the layout.
class MarkerOffsetsStream {
public:
    // One entry per Section call, in walk order, so at[k] is the marker of layout::Sections[k].
    std::vector<std::size_t> offsets;
    std::size_t pos = 0;
    // The two signature bytes come before the first marker.
    void Signature() { pos += 2; }
    void Section(int) {
        offsets.push_back(pos);
        pos += 1;
    }
    // Sizes come from the store's current counts, so the offsets match only the image serialized
    // from this same store.
    template <class T, std::size_t N, class Count, class F>
    void List(int, std::array<T, N>&, Count& count, F) {
        // The count field is as wide as the Count type, followed by count records of the visitor's
        // record size.
        pos += sizeof(Count) + count * layout::RecordSize<T, F>();
    }
    template <class F>
    void Plan(int, TFreqPlan& plan, F) {
        pos += layout::PlanHeaderSize + plan.EntryCount * layout::RecordSize<TFreqEntry, F>();
    }
    // A fixed block's length is measured by running its writer against a Sizer rather than a real
    // stream.
    template <class Fn>
    void Block(Fn fn) {
        layout::Sizer s;
        fn(s);
        pos += s.n;
    }
};

std::vector<std::size_t> MarkerOffsets(TDatabase& db) {
    MarkerOffsetsStream s;
    layout::Walk(s, db);
    return s.offsets;
}

TEST(FileFormat, RecordSizesMatchTheDocumentedLayout) {
    using namespace layout;
    // Checked at compile time; SUCCEED only gives the test a visible pass.
    static_assert(RecordSize<TLNBRec, VisitRecord>() == 30);
    static_assert(RecordSize<TSATRec, VisitRecord>() == 22);
    static_assert(RecordSize<TTPRec, VisitRecord>() == 22);
    static_assert(RecordSize<TChannelSRec, VisitRecord>() == 31);
    static_assert(RecordSize<TSpectRec<1200>, VisitRecord>() == 1241);
    static_assert(RecordSize<TSpectRec<600>, VisitRecord>() == 641);
    static_assert(RecordSize<TSettingsS, VisitRecord>() == 126);
    static_assert(RecordSize<TFreqEntry, VisitEntryT>() == 24);
    static_assert(RecordSize<TFreqEntry, VisitEntryC>() == 23);
    static_assert(RecordSize<TChannelTRec, VisitRecord>() == 50);
    static_assert(RecordSize<TSettingsT, VisitRecord>() == 30);
    static_assert(RecordSize<TChannelCRec, VisitRecord>() == 48);
    static_assert(RecordSize<TSettingsC, VisitRecord>() == 30);
    static_assert(RecordSize<TSettingsGeneral, VisitRecord>() == 12);
    SUCCEED();
}

TEST(FileFormat, EmptyStoreIsTheMinimalFile) {
    auto db = NewDb();
    const Bytes image = SerializeDatabase(*db);
    ASSERT_EQ(image.size(), kEmptyDatabaseFileSize);

    // The signature, then each section marker with zeroed counts; every resize below appends
    // zeros, because all fixed blocks of a new store are zero.
    Bytes expected = {0xA0, 0x24, 'E', 0, 'F', 0, 'G', 0, 0, 'H', 0, 0, 'I'};
    expected.resize(expected.size() + 20184);
    expected.push_back('K');
    expected.resize(expected.size() + 126);
    expected.push_back('L');
    expected.resize(expected.size() + 30 * 18);
    expected.insert(expected.end(), {'M', 0, 0, 'N'});
    expected.resize(expected.size() + 30);
    expected.push_back('O');
    expected.resize(expected.size() + 30 * 18);
    expected.insert(expected.end(), {'P', 0, 0, 'Q'});
    expected.resize(expected.size() + 30);
    expected.push_back('R');
    expected.resize(expected.size() + 12);
    EXPECT_EQ(image, expected);
}

TEST(FileFormat, FullStoreHasTheDocumentedSizeAndRoundTrips) {
    RandomDb rnd(7);
    RandomDbOptions full;
    full.full = true;
    auto db = rnd.Make(full);
    const Bytes image = SerializeDatabase(*db);
    // A store filled to every capacity must produce exactly the largest file.
    ASSERT_EQ(image.size(), kFullDatabaseFileSize);

    auto back = NewDb();
    ASSERT_TRUE(ParseDatabase(image, *back).ok());
    EXPECT_TRUE(SameDatabase(*db, *back, false));
    // Serializing the parsed store again must give the same bytes, not just equal fields.
    EXPECT_EQ(SerializeDatabase(*back), image);
}

TEST(FileFormat, WorkedByteExamples) {
    auto db = NewDb();
    TFreqEntry entry{};
    StrToName("21", entry.Name);
    entry.Frequency = 474000;
    entry.System = 1;
    entry.Bandwidth = 4;
    db->FreqPlansT[0].Entries[0] = entry;
    db->FreqPlansT[0].EntryCount = 1;
    db->FreqPlansC[0].Entries[0] = entry;
    db->FreqPlansC[0].EntryCount = 1;
    db->SatCount = 2;
    db->SatList[0].Orbit = 192 | 0x8000;
    db->SatList[1].Orbit = 300;

    const Bytes image = SerializeDatabase(*db);
    const auto at = MarkerOffsets(*db);
    const Bytes name21 = {0x32, 0x31, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes t = name21;
    // The frequency 474000 is 0x073B90 and appears least significant byte first as 0x90 0x3B 0x07
    // 0x00; the cable entry is one byte shorter than the terrestrial one (23 against 24).
    t.insert(t.end(), {0x00, 0x04, 0x90, 0x3B, 0x07, 0x00, 0x00, 0x01});
    Bytes c = name21;
    c.insert(c.end(), {0x00, 0x04, 0x90, 0x3B, 0x07, 0x00, 0x01});

    // The first entry of the first plan follows the section marker and the plan header.
    const std::size_t tEntry = at[6] + 1 + layout::PlanHeaderSize;
    const std::size_t cEntry = at[9] + 1 + layout::PlanHeaderSize;
    EXPECT_EQ(Bytes(image.begin() + static_cast<long>(tEntry), image.begin() + static_cast<long>(tEntry + 24)), t);
    EXPECT_EQ(Bytes(image.begin() + static_cast<long>(cEntry), image.begin() + static_cast<long>(cEntry + 23)), c);

    // at[1] + 2 skips the satellite marker and its one-byte count, and 20 reaches the orbit inside
    // the first 22-byte record. Orbit 192 | 0x8000 is 0x80C0, written as C0 80; the next record's
    // orbit, 300 = 0x012C, sits 22 bytes further as 2C 01.
    const std::size_t orbit0 = at[1] + 2 + 20;
    EXPECT_EQ(image[orbit0], 0xC0);
    EXPECT_EQ(image[orbit0 + 1], 0x80);
    EXPECT_EQ(image[orbit0 + 22], 0x2C);
    EXPECT_EQ(image[orbit0 + 23], 0x01);
}

TEST(FileFormat, RandomStoresRoundTripByteForByte) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.staleRefPercent = 10;
        auto db = rnd.Make(o);
        const Bytes image = SerializeDatabase(*db);
        // DatabaseFileSize must predict the image length without serializing it.
        ASSERT_EQ(image.size(), DatabaseFileSize(*db));

        RandomDb other(seed + 1000);
        auto back = other.Make(); // reading never clears first: start from unrelated contents
        ASSERT_TRUE(ParseDatabase(image, *back).ok()) << "seed " << seed;
        EXPECT_TRUE(SameDatabase(*db, *back, false)) << "seed " << seed;
        EXPECT_EQ(SerializeDatabase(*back), image) << "seed " << seed;
    }
}

TEST(FileFormat, AReadReplacesTheWholeStore) {
    // A store full of another database's bytes, and one freshly started: after reading the same file
    // both hold exactly the same, down to the slots beyond the counts and the cable plans' spare bytes.
    RandomDb rnd(7);
    auto db = rnd.Make();
    const Bytes image = SerializeDatabase(*db);
    auto used = RandomDb(8).Make({.full = true});
    auto fresh = NewDb();
    ASSERT_TRUE(ParseDatabase(image, *used).ok());
    ASSERT_TRUE(ParseDatabase(image, *fresh).ok());
    EXPECT_TRUE(IdenticalStore(*used, *fresh));
    // The slot just past the parsed count must be blank even though the used store had data there.
    EXPECT_EQ(used->ChannelsS[db->ChannelSCount].Name, TName{});
    EXPECT_EQ(used->FreqPlansC[0].Entries[0].EntrySpare, 0);
}

TEST(FileFormat, SixteenByteNamesSurviveUnchanged) {
    auto db = NewDb();
    db->LNBCount = 1;
    for (std::size_t i = 0; i < 16; ++i)
        db->LNBList[0].Name[i] = static_cast<std::uint8_t>(0xC0 + i);
    db->SatCount = 1;
    // The zero at index 1 ends the visible name, yet the bytes after it must still be kept.
    db->SatList[0].Name = {'A', 0, 'h', 'i', 'd', 'd', 'e', 'n', 0, 0, 0, 0, 0, 0, 0, 'x'};
    auto back = NewDb();
    ASSERT_TRUE(ParseDatabase(SerializeDatabase(*db), *back).ok());
    EXPECT_EQ(back->LNBList[0].Name, db->LNBList[0].Name);
    EXPECT_EQ(back->SatList[0].Name, db->SatList[0].Name);
    // A name with no zero byte fills all 16 bytes, and conversion must not cut it short.
    EXPECT_EQ(NameToStr(back->LNBList[0].Name).size(), 16u);
}

TEST(FileFormat, BytesAfterTheLastSectionAreIgnored) {
    RandomDb rnd(3);
    auto db = rnd.Make();
    Bytes image = SerializeDatabase(*db);
    // Trailing bytes after the last section, even one shaped like a marker, are not read.
    image.insert(image.end(), {1, 2, 3, 'X'});
    auto back = NewDb();
    ASSERT_TRUE(ParseDatabase(image, *back).ok());
    EXPECT_TRUE(SameDatabase(*db, *back, false));
}

struct RefusedCase {
    const char* what;
    Bytes image;
    TDbStatus::Kind kind;
    std::string message;
};

std::vector<RefusedCase> RefusedCases() {
    RandomDb rnd(11);
    RandomDbOptions o;
    o.maxTP = 30;
    o.maxChannelS = 30;
    // Small random lists, with fixed counts set below, give a short image and known counts for the
    // cut cases.
    auto db = rnd.Make(o);
    db->LNBCount = 3;
    db->ChannelTCount = 5;
    db->FreqPlansC[4].EntryCount = 2;
    const Bytes good = SerializeDatabase(*db);
    const auto at = MarkerOffsets(*db);

    std::vector<RefusedCase> cases;
    cases.push_back({"empty file", {}, TDbStatus::Kind::Io, "Read beyond end of file"});
    cases.push_back({"one byte", {0xA0}, TDbStatus::Kind::Io, "Read beyond end of file"});
    cases.push_back({"A0 25", {0xA0, 0x25, 'E', 0}, TDbStatus::Kind::Format, "File Error, wrong file type."});
    cases.push_back({"bad signature only", {0x00, 0x24}, TDbStatus::Kind::Format, "File Error, wrong file type."});
    for (std::size_t k = 0; k < layout::Sections.size(); ++k) {
        Bytes bad = good;
        // A wrong marker letter is reported with the section's 1-based number and its name.
        bad[at[k]] = k == 4 ? 'J' : 'Z';
        cases.push_back({layout::Sections[k].name, bad, TDbStatus::Kind::Format,
                         "File Error. Section " + std::to_string(k + 1) + "-" + layout::Sections[k].name});
        // Cut off right before the marker: the marker is read first, so this is a short read.
        cases.push_back({"cut before marker", Bytes(good.begin(), good.begin() + static_cast<long>(at[k])),
                         TDbStatus::Kind::Io, "Read beyond end of file"});
    }
    // A bad marker wins over a truncation later in the file.
    Bytes badThenShort(good.begin(), good.begin() + static_cast<long>(at[8] + 5));
    // The image ends inside section 8, but the damaged marker of section 5 comes earlier, so the
    // format error is reported instead of a short read.
    badThenShort[at[5]] = 'Z';
    cases.push_back(
        {"bad marker before truncation", badThenShort, TDbStatus::Kind::Format, "File Error. Section 6-SETTINGS_S"});
    // Marker, a two-byte count, then 70 bytes: 20 bytes into the second 50-byte channel record,
    // which exists because ChannelTCount is 5.
    cases.push_back({"cut inside channels T", Bytes(good.begin(), good.begin() + static_cast<long>(at[7] + 3 + 70)),
                     TDbStatus::Kind::Io, "Read beyond end of file"});
    cases.push_back(
        {"cut one byte short", Bytes(good.begin(), good.end() - 1), TDbStatus::Kind::Io, "Read beyond end of file"});

    // Counts above the capacities are refused with the section's message.
    auto over = [&](std::size_t offset, std::initializer_list<std::uint8_t> count, int section) {
        Bytes bad = good;
        std::copy(count.begin(), count.end(), bad.begin() + static_cast<long>(offset));
        cases.push_back({"count over capacity", bad, TDbStatus::Kind::Format,
                         "File Error. Section " + std::to_string(section + 1) + "-" + layout::Sections[section].name});
    };
    // A one-byte count field; 35 is taken as above the LNB capacity.
    over(at[0] + 1, {35}, 0);
    over(at[1] + 1, {249}, 1);
    over(at[2] + 1, {0x89, 0x13}, 2); // 5001
    over(at[3] + 1, {0x89, 0x13}, 3);
    // Within a plan, the entry count lies 16 bytes into the plan header.
    over(at[6] + 1 + 16, {151}, 6);
    over(at[7] + 1, {0xE9, 0x03}, 7); // 1001
    over(at[9] + 1 + 16, {200}, 9);
    // 0xFFFF is the largest value a two-byte count can hold.
    over(at[10] + 1, {0xFF, 0xFF}, 10);
    return cases;
}

TEST(FileFormat, RefusedFilesReportTheFirstFaultAndLeaveTheStoreUnchanged) {
    for (const RefusedCase& c : RefusedCases()) {
        RandomDb rnd(99);
        // Each case parses into a store holding unrelated data, so any partial write before the
        // refusal would show up as a difference.
        auto db = rnd.Make();
        auto before = CopyDb(*db);
        const TDbStatus status = ParseDatabase(c.image, *db);
        EXPECT_EQ(status.kind, c.kind) << c.what;
        EXPECT_EQ(status.message, c.message) << c.what;
        EXPECT_TRUE(IdenticalStore(*db, *before)) << c.what;
    }
}

} // namespace
