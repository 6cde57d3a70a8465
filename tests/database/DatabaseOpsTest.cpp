/*
 * Checks the store operations of DatabaseOps against a plain reference and against hand-built
 * cases: cascading deletes, multi-deletes, moves, block and step reorders, inserts into full
 * lists, and name and Latin-1 conversions. The reference namespace redoes each operation one
 * record and one shift at a time, and the randomized tests run both sides on copies of one store
 * from Sample and compare the results. OneAtATime turns a whole reorder into single moves, so the
 * Reorder functions are checked against MoveSatellite, MoveTP and MoveChannelS. Transponders name
 * satellites through SatIndex and channels name transponders through TPIndex, and most assertions
 * check that those links survive.
 */
#include "database/DatabaseOps.h"
#include "TestStores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace db;

namespace {

// A plain transcription of the documented step-by-step algorithms, kept here as the reference that the
// single-pass store operations must match exactly.
namespace reference {

// Shifts every record after p down one slot and lowers the count, and the slot that was last keeps
// its old contents. p must be below count, since nothing here checks it. Example: with count 5 and
// p 1, it copies 2 to 1, 3 to 2 and 4 to 3, leaving count 4.
template <class T, std::size_t N, class Count>
void Remove(std::array<T, N>& list, Count& count, std::size_t p) {
    for (std::size_t i = p + 1; i < count; ++i)
        list[i - 1] = list[i];
    count = static_cast<Count>(count - 1);
}

// Positions at or beyond the count are ignored, so a delete past the end changes nothing.
void DeleteChannelS(TDatabase& db, std::size_t p) {
    if (p >= db.ChannelSCount)
        return;
    Remove(db.ChannelsS, db.ChannelSCount, p);
}

// Removes every channel on transponder p, then the transponder itself. References above p are
// lowered by one so they keep naming the same record, and this includes references that already
// point past the count. Example: with p 2, a channel's TPIndex 5 becomes 4.
void DeleteTP(TDatabase& db, std::size_t p) {
    if (p >= db.TPCount)
        return;
    std::size_t i = 0;
    while (i < db.ChannelSCount) {
        // i is not advanced after a delete, because the next channel has just moved into slot i.
        if (db.ChannelsS[i].TPIndex == p) {
            reference::DeleteChannelS(db, i);
        } else {
            if (db.ChannelsS[i].TPIndex > p)
                --db.ChannelsS[i].TPIndex;
            ++i;
        }
    }
    // The transponder goes last, after every reference to it is gone and the higher ones are
    // renumbered.
    Remove(db.TPList, db.TPCount, p);
}

// The same cascade one level up. Each transponder of satellite p is deleted through DeleteTP,
// which also removes its channels and renumbers the rest, and satellite indices above p drop by
// one; i again stays put after a delete.
void DeleteSatellite(TDatabase& db, std::size_t p) {
    if (p >= db.SatCount)
        return;
    std::size_t i = 0;
    while (i < db.TPCount) {
        if (db.TPList[i].SatIndex == p) {
            reference::DeleteTP(db, i);
        } else {
            if (db.TPList[i].SatIndex > p)
                --db.TPList[i].SatIndex;
            ++i;
        }
    }
    Remove(db.SatList, db.SatCount, p);
}

// Deletes the selected positions in the order given. The selection is taken by value because every
// later position above a removed one is lowered to keep naming the same record. Example: {5, 2, 3}
// on six records removes 5, then 2, then the old 3, which is now at 2, leaving 0, 1, 4.
template <class T, std::size_t N, class Count>
void MultiDelete(std::array<T, N>& list, Count& count, std::vector<int> l) {
    for (std::size_t k = 0; k < l.size(); ++k) {
        const int b = l[k];
        Remove(list, count, static_cast<std::size_t>(b));
        for (std::size_t j = k + 1; j < l.size(); ++j) {
            if (l[j] > b)
                --l[j];
        }
    }
}

// The dialog's move with its temporary marker value (255 for satellites, 65535 for transponders).
void MoveSatellite(TDatabase& db, std::size_t e, std::size_t n) {
    // The moved satellite's transponders first get the marker 255, so the shifting below cannot
    // mistake them for those of satellites in between; the marked ones get n at the end. Example
    // with e 5 and n 1: references to 4, 3, 2, 1 become 5, 4, 3, 2 in turn, then 255 becomes 1.
    for (std::size_t t = 0; t < db.TPCount; ++t) {
        if (db.TPList[t].SatIndex == e)
            db.TPList[t].SatIndex = 255;
    }
    const TSATRec copy = db.SatList[e];
    // Moving toward the top: records n to e-1 slide one place down the list and their references
    // follow one step at a time. The walk goes from e toward n so that a reference just renumbered
    // is not met again by the next step.
    if (n < e) {
        for (std::size_t pos = e; pos > n; --pos) {
            db.SatList[pos] = db.SatList[pos - 1];
            for (std::size_t t = 0; t < db.TPCount; ++t) {
                if (db.TPList[t].SatIndex == pos - 1)
                    db.TPList[t].SatIndex = static_cast<std::uint8_t>(pos);
            }
        }
    } else {
        // Moving toward the end: records e+1 to n slide up one place, walking from e toward n for
        // the same reason.
        for (std::size_t pos = e; pos < n; ++pos) {
            db.SatList[pos] = db.SatList[pos + 1];
            for (std::size_t t = 0; t < db.TPCount; ++t) {
                if (db.TPList[t].SatIndex == pos + 1)
                    db.TPList[t].SatIndex = static_cast<std::uint8_t>(pos);
            }
        }
    }
    db.SatList[n] = copy;
    // The marker can only be replaced now, because n was a live index during the shifts.
    for (std::size_t t = 0; t < db.TPCount; ++t) {
        if (db.TPList[t].SatIndex == 255)
            db.TPList[t].SatIndex = static_cast<std::uint8_t>(n);
    }
}

// The same marker move for transponders, with 65535 in the channels' TPIndex as the marker.
void MoveTP(TDatabase& db, std::size_t e, std::size_t n) {
    for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
        if (db.ChannelsS[c].TPIndex == e)
            db.ChannelsS[c].TPIndex = 65535;
    }
    const TTPRec copy = db.TPList[e];
    if (n < e) {
        for (std::size_t pos = e; pos > n; --pos) {
            db.TPList[pos] = db.TPList[pos - 1];
            for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
                if (db.ChannelsS[c].TPIndex == pos - 1)
                    db.ChannelsS[c].TPIndex = static_cast<std::uint16_t>(pos);
            }
        }
    } else {
        for (std::size_t pos = e; pos < n; ++pos) {
            db.TPList[pos] = db.TPList[pos + 1];
            for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
                if (db.ChannelsS[c].TPIndex == pos + 1)
                    db.ChannelsS[c].TPIndex = static_cast<std::uint16_t>(pos);
            }
        }
    }
    db.TPList[n] = copy;
    for (std::size_t c = 0; c < db.ChannelSCount; ++c) {
        if (db.ChannelsS[c].TPIndex == 65535)
            db.ChannelsS[c].TPIndex = static_cast<std::uint16_t>(n);
    }
}

// A plain rotation for lists that nothing references. When e equals n neither loop runs and the
// record is written back in place.
template <class T, std::size_t N>
void Move(std::array<T, N>& list, std::size_t e, std::size_t n) {
    const T copy = list[e];
    if (n < e) {
        for (std::size_t pos = e; pos > n; --pos)
            list[pos] = list[pos - 1];
    } else {
        for (std::size_t pos = e; pos < n; ++pos)
            list[pos] = list[pos + 1];
    }
    list[n] = copy;
}

} // namespace reference

// Satellites own few transponders each in real files; make random stores look like that, with some
// references at or beyond the counts, as a loaded file may hold (but none holding the move markers).
std::unique_ptr<TDatabase> Sample(std::uint32_t seed, int stalePercent = 5) {
    RandomDb rnd(seed);
    RandomDbOptions o;
    o.maxSat = 20;
    o.maxTP = 120;
    o.maxChannelS = 300;
    // A stalePercent of 0 gives a store in which every reference is in range.
    o.staleRefPercent = stalePercent;
    auto db = rnd.Make(o);
    // Clamping keeps any reference from equalling 255, which the reference algorithm would attach
    // to the moved satellite. Stale values stay stale, so 255 becomes 254.
    for (auto& tp : db->TPList)
        tp.SatIndex = std::min<std::uint8_t>(tp.SatIndex, 254);
    // The same for the transponder marker 65535 in the channels.
    for (auto& c : db->ChannelsS)
        c.TPIndex = std::min<std::uint16_t>(c.TPIndex, 65534);
    return db;
}

TEST(CascadingDelete, MatchesTheStepByStepAlgorithmOnRandomStores) {
    // Each seed draws one store and one delete. The store is copied so that the fast and the
    // reference operation start from identical data.
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        auto fast = Sample(seed);
        auto slow = CopyDb(*fast);
        // A second generator with the same seed picks the operation and position, separate from
        // the one inside Sample.
        RandomDb pick(seed);
        const std::size_t what = pick.Below(3);
        // Positions slightly beyond the counts too: those must change nothing.
        if (what == 0) {
            const std::size_t p = pick.Below(fast->SatCount + 2u);
            DeleteSatellite(*fast, p);
            reference::DeleteSatellite(*slow, p);
        } else if (what == 1) {
            const std::size_t p = pick.Below(fast->TPCount + 2u);
            DeleteTP(*fast, p);
            reference::DeleteTP(*slow, p);
        } else {
            const std::size_t p = pick.Below(fast->ChannelSCount + 2u);
            DeleteChannelS(*fast, p);
            reference::DeleteChannelS(*slow, p);
        }
        ASSERT_TRUE(SameDatabase(*fast, *slow)) << "seed " << seed << " op " << what;
    }
}

TEST(CascadingDelete, SatelliteWithTwoTranspondersKeepsEveryOtherReference) {
    // Satellite 2 of 5 owns transponders 4 and 7, each with two channels.
    auto db = NewDb();
    db->SatCount = 5;
    db->TPCount = 10;
    // Satellite 2 sits at transponders 4 and 7, and every other satellite also owns two
    // transponders.
    const std::array<std::uint8_t, 10> sats = {0, 1, 3, 4, 2, 0, 1, 2, 3, 4};
    for (std::size_t t = 0; t < 10; ++t) {
        db->TPList[t].SatIndex = sats[t];
        db->TPList[t].Frequency = static_cast<std::uint16_t>(11000 + t);
    }
    db->ChannelSCount = 20;
    // Transponder t carries channels 2t and 2t + 1.
    for (std::size_t c = 0; c < 20; ++c)
        db->ChannelsS[c].TPIndex = static_cast<std::uint16_t>(c / 2);

    DeleteSatellite(*db, 2);

    // Two transponders and their four channels go with the satellite: 10 - 2 and 20 - 4.
    EXPECT_EQ(db->SatCount, 4);
    ASSERT_EQ(db->TPCount, 8);
    ASSERT_EQ(db->ChannelSCount, 16);
    // Every surviving channel still names the transponder with the same frequency as before.
    for (std::size_t c = 0; c < 16; ++c) {
        // Survivors 0-7 were on transponders 0-3. Survivors 8-11 were channels 10-13 on
        // transponders 5-6, and survivors 12-15 were channels 16-19 on transponders 8-9. So c 8
        // maps to old transponder 5 and c 12 to old transponder 8.
        const std::size_t oldTP = c < 8 ? c / 2 : (c < 12 ? c / 2 + 1 : c / 2 + 2);
        EXPECT_EQ(db->TPList[db->ChannelsS[c].TPIndex].Frequency, 11000 + oldTP) << c;
    }
    EXPECT_EQ(db->TPList[2].SatIndex, 2); // was 3
    EXPECT_EQ(db->TPList[7].SatIndex, 3); // was 4
    // The channel that was on transponder 9 is now on transponder 7.
    EXPECT_EQ(db->ChannelsS[15].TPIndex, 7);
}

TEST(CascadingDelete, LastRecordAndPositionsBeyondTheCount) {
    auto db = Sample(5, 0);
    // Counts are set by hand: no transponders, three satellites and four channels, so every
    // channel reference now points past the empty transponder list.
    db->SatCount = 3;
    db->TPCount = 0;
    db->ChannelSCount = 4;
    auto before = CopyDb(*db);
    // Each position equals its list's count, so all three calls must leave the store untouched.
    DeleteChannelS(*db, 4);
    DeleteTP(*db, 0);
    DeleteSatellite(*db, 3);
    EXPECT_TRUE(IdenticalStore(*db, *before));

    // Deleting the last channel only lowers the count; comparing the whole array shows that slot 3
    // keeps its old record.
    DeleteChannelS(*db, 3);
    EXPECT_EQ(db->ChannelSCount, 3);
    EXPECT_TRUE(std::equal(db->ChannelsS.begin(), db->ChannelsS.end(), before->ChannelsS.begin()));
}

TEST(MultiDelete, MatchesTheStepByStepAlgorithmForAnySelectionOrder) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        RandomDb rnd(seed);
        auto fast = Sample(seed);
        auto slow = CopyDb(*fast);
        // A random subset of channel positions in random order, so the fast delete must equal
        // removing them one by one in that order.
        std::vector<int> all(fast->ChannelSCount);
        std::iota(all.begin(), all.end(), 0);
        std::shuffle(all.begin(), all.end(), std::mt19937(seed));
        all.resize(rnd.UpTo(all.size()));

        DeleteChannelsS(*fast, all);
        reference::MultiDelete(slow->ChannelsS, slow->ChannelSCount, all);

        // The same for the entries of one cable frequency plan.
        std::vector<int> plan(fast->FreqPlansC[3].EntryCount);
        std::iota(plan.begin(), plan.end(), 0);
        std::shuffle(plan.begin(), plan.end(), std::mt19937(seed + 7));
        plan.resize(rnd.UpTo(plan.size()));
        DeletePlanEntries(fast->FreqPlansC[3], plan);
        reference::MultiDelete(slow->FreqPlansC[3].Entries, slow->FreqPlansC[3].EntryCount, plan);
        ASSERT_TRUE(SameDatabase(*fast, *slow)) << "seed " << seed;
    }
}

TEST(MultiDelete, RemovesExactlyTheSelectedRecords) {
    auto db = NewDb();
    db->ChannelTCount = 6;
    for (std::size_t i = 0; i < 6; ++i)
        db->ChannelsT[i].Frequency = static_cast<std::uint32_t>(i);
    // The selection is unsorted; the records with frequencies 0, 1 and 4 must remain.
    const std::vector<int> selection = {5, 2, 3};
    DeleteChannelsT(*db, selection);
    ASSERT_EQ(db->ChannelTCount, 3);
    EXPECT_EQ(db->ChannelsT[0].Frequency, 0u);
    EXPECT_EQ(db->ChannelsT[1].Frequency, 1u);
    EXPECT_EQ(db->ChannelsT[2].Frequency, 4u);

    // Plan A..F with B and E selected becomes A C D F, whichever comes first.
    for (const std::vector<int>& sel : {std::vector<int>{1, 4}, std::vector<int>{4, 1}}) {
        TFreqPlan plan{};
        plan.EntryCount = 6;
        for (std::size_t i = 0; i < 6; ++i)
            plan.Entries[i].Name = NameOf(std::string(1, static_cast<char>('A' + i)).c_str());
        DeletePlanEntries(plan, sel);
        ASSERT_EQ(plan.EntryCount, 4);
        std::string names;
        for (std::size_t i = 0; i < plan.EntryCount; ++i)
            names += NameToStr(plan.Entries[i].Name);
        EXPECT_EQ(names, "ACDF");
    }
}

TEST(Move, MatchesTheMarkerAlgorithmOnValidReferences) {
    for (std::uint32_t seed = 1; seed <= 150; ++seed) {
        // With no stale references every link is in range for both algorithms. e and n are drawn
        // independently and may be equal.
        auto fast = Sample(seed, 0);
        auto slow = CopyDb(*fast);
        RandomDb pick(seed);
        if (fast->SatCount > 0) {
            const std::size_t e = pick.Below(fast->SatCount), n = pick.Below(fast->SatCount);
            MoveSatellite(*fast, e, n);
            reference::MoveSatellite(*slow, e, n);
        }
        if (fast->TPCount > 0) {
            const std::size_t e = pick.Below(fast->TPCount), n = pick.Below(fast->TPCount);
            MoveTP(*fast, e, n);
            reference::MoveTP(*slow, e, n);
        }
        if (fast->ChannelSCount > 0) {
            const std::size_t e = pick.Below(fast->ChannelSCount), n = pick.Below(fast->ChannelSCount);
            MoveChannelS(*fast, e, n);
            reference::Move(slow->ChannelsS, e, n);
        }
        ASSERT_TRUE(SameDatabase(*fast, *slow)) << "seed " << seed;
    }
}

TEST(Move, NamedCasesKeepEveryDependentOnItsRecord) {
    auto db = NewDb();
    db->SatCount = 8;
    // Transponder t is on satellite t % 8 and channel c is on transponder c % 16 with SID c, so
    // each satellite carries two transponders and four channels.
    for (std::size_t s = 0; s < 8; ++s)
        db->SatList[s].Name = NameOf(("SAT" + std::to_string(s)).c_str());
    db->TPCount = 16;
    for (std::size_t t = 0; t < 16; ++t) {
        db->TPList[t].SatIndex = static_cast<std::uint8_t>(t % 8);
        db->TPList[t].Frequency = static_cast<std::uint16_t>(10000 + t);
    }
    db->ChannelSCount = 32;
    for (std::size_t c = 0; c < 32; ++c) {
        db->ChannelsS[c].TPIndex = static_cast<std::uint16_t>(c % 16);
        db->ChannelsS[c].SID = static_cast<std::uint16_t>(c);
    }
    // What every channel names (satellite name, transponder frequency), keyed by its SID.
    auto named = [&] {
        std::vector<std::pair<std::string, int>> v(32);
        for (std::size_t c = 0; c < db->ChannelSCount; ++c) {
            const TTPRec& tp = db->TPList[db->ChannelsS[c].TPIndex];
            v[db->ChannelsS[c].SID] = {NameToStr(db->SatList[tp.SatIndex].Name), tp.Frequency};
        }
        return v;
    };
    const auto before = named();

    // The quoted numbers are the dialog's 1-based ones. SAT5 lands at index 1 and SATs 1 to 4
    // slide to indices 2 to 5.
    MoveSatellite(*db, 5, 1); // "No" 6 to "No" 2
    EXPECT_EQ(NameToStr(db->SatList[1].Name), "SAT5");
    EXPECT_EQ(NameToStr(db->SatList[2].Name), "SAT1");
    EXPECT_EQ(NameToStr(db->SatList[6].Name), "SAT6");
    // Transponder 9 goes to the top and pushes 0 to 8 down one, so 10008 ends at index 9.
    MoveTP(*db, 9, 0); // "No" 10 to "No" 1
    EXPECT_EQ(db->TPList[0].Frequency, 10009);
    EXPECT_EQ(db->TPList[9].Frequency, 10008);
    MoveChannelS(*db, 0, 2); // "No" 1 to "No" 3
    EXPECT_EQ(db->ChannelsS[0].SID, 1);
    EXPECT_EQ(db->ChannelsS[1].SID, 2);
    EXPECT_EQ(db->ChannelsS[2].SID, 0);
    // The lists are reordered, but each channel must still reach the same satellite name and
    // frequency.
    EXPECT_EQ(named(), before);

    // This is the longest downward move, crossing every other satellite.
    MoveSatellite(*db, 0, 7); // the first to the last place
    EXPECT_EQ(named(), before);
}

TEST(Move, StaleReferencesAreNotAttachedToTheMovedRecord) {
    // A loaded file may hold the very values the marker algorithm would use; they must stay stale.
    auto db = NewDb();
    db->SatCount = 3;
    db->TPCount = 2;
    // 255 is both stale, with only three satellites, and the reference algorithm's marker.
    // Transponder 1 is the only valid link to satellite 0.
    db->TPList[0].SatIndex = 255;
    db->TPList[1].SatIndex = 0;
    db->ChannelSCount = 2;
    db->ChannelsS[0].TPIndex = 65535;
    db->ChannelsS[1].TPIndex = 1;
    // Satellite 0 moves to the end, and only transponder 1 follows it to 2.
    MoveSatellite(*db, 0, 2);
    EXPECT_EQ(db->TPList[0].SatIndex, 255);
    EXPECT_EQ(db->TPList[1].SatIndex, 2);
    // Transponder 1 moves to 0 and channel 1 follows it, while 65535 stays as it was.
    MoveTP(*db, 1, 0);
    EXPECT_EQ(db->ChannelsS[0].TPIndex, 65535);
    EXPECT_EQ(db->ChannelsS[1].TPIndex, 0);
}

TEST(Move, PlanEntriesAndBandChannels) {
    TFreqPlan plan{};
    plan.EntryCount = 10;
    for (std::size_t i = 0; i < 10; ++i)
        plan.Entries[i].Frequency = static_cast<std::uint32_t>(i + 1); // entry "No"
    auto order = [&] {
        std::vector<std::uint32_t> v;
        for (std::size_t i = 0; i < plan.EntryCount; ++i)
            v.push_back(plan.Entries[i].Frequency);
        return v;
    };
    // Entries 2 to 4 slide down one place to make room.
    MovePlanEntry(plan, 4, 1); // entry 5 to No 2
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{1, 5, 2, 3, 4, 6, 7, 8, 9, 10}));
    MovePlanEntry(plan, 1, 4); // back where it was
    // Moving toward the end slides entries 3 to 9 up one place.
    MovePlanEntry(plan, 1, 8); // entry 2 to No 9
    EXPECT_EQ(order(), (std::vector<std::uint32_t>{1, 3, 4, 5, 6, 7, 8, 9, 2, 10}));

    auto db = NewDb();
    db->ChannelCCount = 10;
    for (std::size_t i = 0; i < 10; ++i)
        db->ChannelsC[i].Frequency = static_cast<std::uint32_t>(i + 1);
    MoveChannelC(*db, 2, 9); // channel 3 to No 10
    EXPECT_EQ(db->ChannelsC[2].Frequency, 4u);
    EXPECT_EQ(db->ChannelsC[9].Frequency, 3u);
    // ChannelTCount is zero in a new store, so this is a move within an empty list.
    MoveChannelT(*db, 0, 0); // no change, no crash on an empty list either
    EXPECT_EQ(db->ChannelTCount, 0);
}

TEST(Insert, DefaultRecordsAndFullLists) {
    auto db = NewDb();
    db->ChannelsS[0].Scrambled = 7; // stale contents of the slot must not survive
    // The returned value is the new record's index, here 0 in an empty list, and the slot is
    // overwritten with DefaultChannelS.
    ASSERT_EQ(InsertChannelS(*db), 0);
    EXPECT_EQ(db->ChannelsS[0], DefaultChannelS());
    EXPECT_EQ(db->ChannelsS[0].AudioCodec, 1);

    ASSERT_EQ(InsertChannelT(*db), 0);
    const TChannelTRec& t = db->ChannelsT[0];
    EXPECT_EQ(t.Frequency, 100000u);
    EXPECT_EQ(t.Bandwidth, 2);
    EXPECT_EQ(t.AudioCodec, 1);
    EXPECT_EQ(t.System, 0);
    ASSERT_EQ(InsertChannelC(*db), 0);
    EXPECT_EQ(db->ChannelsC[0].Bandwidth, 2);

    TFreqPlan& plan = db->FreqPlansT[0];
    // The plan entry keeps the spare byte set here, while the name and the fields checked below
    // are reset.
    plan.Entries[0].EntrySpare = 0x5A;
    plan.Entries[0].Name = NameOf("OLD");
    ASSERT_EQ(InsertPlanEntry(plan), 0);
    EXPECT_EQ(plan.Entries[0].EntrySpare, 0x5A);
    EXPECT_EQ(plan.Entries[0].Name, TName{});
    EXPECT_EQ(plan.Entries[0].Frequency, 100000u);
    EXPECT_EQ(plan.Entries[0].AudioFreq, 55);
    EXPECT_EQ(plan.Entries[0].Bandwidth, 2);

    // With 247 satellites one more fits at index 247, and the next insert returns -1, so the test
    // treats 248 as the limit.
    db->SatCount = 247;
    EXPECT_EQ(InsertSatellite(*db), 247);
    auto before = CopyDb(*db);
    EXPECT_EQ(InsertSatellite(*db), -1);
    // The transponder, satellite-channel and terrestrial-channel lists and the plan are set to
    // counts the test expects to be full. Every insert must then fail with -1 and leave the store
    // as it was.
    db->TPCount = 5000;
    db->ChannelSCount = 5000;
    db->ChannelTCount = 1000;
    db->FreqPlansC[2].EntryCount = 150;
    before = CopyDb(*db);
    EXPECT_EQ(InsertTP(*db), -1);
    EXPECT_EQ(InsertChannelS(*db), -1);
    EXPECT_EQ(InsertChannelT(*db), -1);
    EXPECT_EQ(InsertPlanEntry(db->FreqPlansC[2]), -1);
    EXPECT_TRUE(IdenticalStore(*db, *before));
    // One cable channel was inserted above, so this one lands at index 1.
    EXPECT_EQ(InsertChannelC(*db), 1); // the cable list has its own capacity
}

TEST(Names, StrToNameAndNameToStr) {
    TName n{};
    // Filling the array with 0xEE shows which bytes StrToName writes.
    n.fill(0xEE);
    // Twenty characters are cut to fifteen, and byte 15 gets the terminating zero.
    StrToName("ABCDEFGHIJKLMNOPQRST", n);
    EXPECT_EQ(NameToStr(n), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(n[15], 0);

    TName full{};
    // With sixteen letters and no zero byte, NameToStr reads the whole array.
    for (std::size_t i = 0; i < 16; ++i)
        full[i] = static_cast<std::uint8_t>('a' + i);
    EXPECT_EQ(NameToStr(full), "abcdefghijklmnop");
    // A zero first byte ends the name, whatever follows.
    EXPECT_EQ(NameToStr(TName{0, 'x'}), "");

    EXPECT_EQ(Latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
    // A two-byte sequence maps back to its Latin-1 byte. A three-byte and a four-byte sequence
    // that Latin-1 cannot hold each become one '?'.
    EXPECT_EQ(Utf8ToLatin1("Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xBA"), "Caf\xE9 ? ?");
}

} // namespace

namespace {

// An order carried out the slow way: one "No" change at a time, as a user would in the dialogs.
template <class Move>
void OneAtATime(std::span<const std::size_t> order, Move move) {
    // order[i] is the original index of the record that must end at position i, and at[k] tracks
    // where original record k sits now. Positions below i are settled, so from is never below i.
    std::vector<std::size_t> at(order.size()); // current position of each original record
    std::iota(at.begin(), at.end(), std::size_t{0});
    // Example: order {2, 0, 1} moves record 2 from position 2 to 0, which pushes records 0 and 1
    // to 1 and 2; both are then already in place.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t from = at[order[i]];
        if (from != i)
            move(from, i);
        for (std::size_t& p : at) { // everything between shifted down by one
            if (p >= i && p < from)
                ++p;
        }
        at[order[i]] = i;
    }
}

} // namespace

TEST(Move, SeveralRecordsAtOnceEqualOneAtATime) {
    struct Case {
        const char* what;
        std::vector<int> positions;
        int before; // -1: a step up, -2: a step down, else the drop position
    };
    // Some positions, and the drop position 1000, can lie past the end of a list.
    const std::vector<Case> cases = {
        {"single record down", {3}, 9},
        {"block to the top", {5, 6, 7}, 0},
        {"block to the bottom", {0, 1}, 1000},
        {"scattered selection", {12, 2, 8, 30}, 5},
        {"onto itself", {4, 5}, 5},
        {"step up, first stays", {0, 3, 4, 9}, -1},
        {"step down, last stays", {2, 7, 39}, -2},
    };
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.maxSat = 40;
        o.maxTP = 60;
        // The store holds 5 percent stale references, so both paths must treat those alike too.
        o.staleRefPercent = 5;
        auto db = rnd.Make(o);
        // Counts are forced to the caps so that every position used by the cases, up to 39, exists
        // in the satellite and transponder lists.
        db->SatCount = 40;
        db->TPCount = 60; // transponders of many satellites: moving them crosses satellites
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " seed " + std::to_string(seed));
            for (int list = 0; list < 3; ++list) {
                // Each list starts from fresh copies, so one case does not affect the next.
                auto fast = CopyDb(*db);
                auto slow = CopyDb(*db);
                const std::size_t count = list == 0 ? db->SatCount : list == 1 ? db->TPCount : db->ChannelSCount;
                // A non-negative before builds a block move to that position; -1 and -2 build a
                // step of one place up or down.
                const std::vector<std::size_t> order =
                    c.before >= 0 ? BlockMoveOrder(count, c.positions, static_cast<std::size_t>(c.before))
                                  : StepMoveOrder(count, c.positions, c.before == -1 ? -1 : 1);
                if (list == 0) {
                    ReorderSatellites(*fast, order);
                    OneAtATime(order, [&](std::size_t f, std::size_t t) { MoveSatellite(*slow, f, t); });
                } else if (list == 1) {
                    ReorderTPs(*fast, order);
                    OneAtATime(order, [&](std::size_t f, std::size_t t) { MoveTP(*slow, f, t); });
                } else {
                    ReorderChannelsS(*fast, order);
                    OneAtATime(order, [&](std::size_t f, std::size_t t) { MoveChannelS(*slow, f, t); });
                }
                EXPECT_TRUE(IdenticalStore(*fast, *slow)) << "list " << list;
            }
        }
    }
}

TEST(Move, OrdersOfSeveralRecords) {
    using V = std::vector<std::size_t>;
    EXPECT_EQ(BlockMoveOrder(6, std::vector<int>{4, 1}, 0), (V{1, 4, 0, 2, 3, 5}));    // relative order kept
    EXPECT_EQ(BlockMoveOrder(6, std::vector<int>{0, 1}, 6), (V{2, 3, 4, 5, 0, 1}));    // to the end
    // Record 2 is placed before position 4, which puts it after 3.
    EXPECT_EQ(BlockMoveOrder(6, std::vector<int>{2, 9, 2}, 4), (V{0, 1, 3, 2, 4, 5})); // ignored: 9, the repeat
    // Records 2 and 3 each step up past 1, while record 0 stays put.
    EXPECT_EQ(StepMoveOrder(6, std::vector<int>{0, 2, 3}, -1), (V{0, 2, 3, 1, 4, 5})); // 0 cannot go up
    // Record 5 cannot move down and blocks 4, so nothing changes.
    EXPECT_EQ(StepMoveOrder(6, std::vector<int>{4, 5}, +1), (V{0, 1, 2, 3, 4, 5}));    // stopped at the end
    // Records 1 and 3 each swap with the record below them.
    EXPECT_EQ(StepMoveOrder(6, std::vector<int>{1, 3}, +1), (V{0, 2, 1, 4, 3, 5}));
    auto db = RandomDb(5).Make();
    db->SatCount = 3;
    const auto before = CopyDb(*db);
    ReorderSatellites(*db, V{0, 0, 1}); // not an order: nothing happens
    ReorderSatellites(*db, V{0, 1});    // nor one of the wrong size
    EXPECT_TRUE(IdenticalStore(*db, *before));
}
