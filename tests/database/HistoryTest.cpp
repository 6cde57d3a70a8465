#include "database/History.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/Lists.h"

#include <gtest/gtest.h>

#include <functional>

using namespace db;

// Most steps here have no focus to name, and leave the last fields of `TEdit` to their defaults.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// A random change of the kinds the editor makes, declared the way the editor declares it.
TEdit RandomEdit(RandomDb& rnd, const TDatabase& db) {
    const auto pick = [&](std::size_t count) { return static_cast<int>(rnd.Below(std::max<std::size_t>(count, 1))); };
    switch (rnd.Below(12)) {
    case 0:
        return {"insert satellite", {TTouched::Appended(TListId::Satellites, db.SatCount)}, [](TDatabase& d) {
                    InsertSatellite(d);
                }};
    case 1: {
        const int s = pick(db.SatCount);
        return {"delete satellite",
                {TTouched::Changed(TListId::Satellites), TTouched::Changed(TListId::Transponders),
                 TTouched::Changed(TListId::ChannelsS)},
                [s](TDatabase& d) { DeleteSatellite(d, static_cast<std::size_t>(s)); }};
    }
    case 2: {
        const int t = pick(db.TPCount);
        return {"delete transponder",
                {TTouched::Changed(TListId::Transponders), TTouched::Changed(TListId::ChannelsS)},
                [t](TDatabase& d) { DeleteTP(d, static_cast<std::size_t>(t)); }};
    }
    case 3: {
        std::vector<int> doomed;
        for (std::size_t k = 0, n = rnd.UpTo(20); k < n; ++k)
            doomed.push_back(pick(db.ChannelSCount));
        return {"delete channels", {TTouched::Changed(TListId::ChannelsS)}, [doomed](TDatabase& d) {
                    DeleteChannelsS(d, doomed);
                }};
    }
    case 4: {
        const int from = pick(db.SatCount), to = pick(db.SatCount);
        return {"move satellite",
                {TTouched::Record(TListId::Satellites, to), TTouched::Reordered(TListId::Satellites)},
                [from, to](TDatabase& d) {
                    MoveSatellite(d, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
                }};
    }
    case 5: {
        const int from = pick(db.TPCount), to = pick(db.TPCount);
        return {"move transponder",
                {TTouched::Record(TListId::Transponders, to), TTouched::Reordered(TListId::Transponders)},
                [from, to](TDatabase& d) { MoveTP(d, static_cast<std::size_t>(from), static_cast<std::size_t>(to)); }};
    }
    case 6: {
        const int c = pick(db.ChannelSCount);
        const std::uint16_t pid = static_cast<std::uint16_t>(rnd.Next());
        return {"edit channel", {TTouched::Record(TListId::ChannelsS, c)}, [c, pid](TDatabase& d) {
                    d.ChannelsS[static_cast<std::size_t>(c)].AudioPID = pid;
                }};
    }
    case 7: {
        const int p = pick(TDatabase::PlanCount);
        TName name{};
        rnd.Name(name);
        return {"rename plan", {TTouched::Name(TListId::PlansT, p)}, [p, name](TDatabase& d) {
                    d.FreqPlansT[static_cast<std::size_t>(p)].Name = name;
                }};
    }
    case 8: {
        const int p = pick(TDatabase::PlanCount);
        return {"insert plan entry",
                {TTouched::Appended(TListId::PlansC, db.FreqPlansC[static_cast<std::size_t>(p)].EntryCount, p)},
                [p](TDatabase& d) { InsertPlanEntry(d.FreqPlansC[static_cast<std::size_t>(p)]); }};
    }
    case 9: {
        const int p = pick(TDatabase::PlanCount);
        const int e = pick(db.FreqPlansT[static_cast<std::size_t>(p)].EntryCount);
        return {"delete plan entry", {TTouched::Changed(TListId::PlansT, p)}, [p, e](TDatabase& d) {
                    DeletePlanEntries(d.FreqPlansT[static_cast<std::size_t>(p)], std::vector<int>{e});
                }};
    }
    case 10: {
        const std::uint8_t volume = static_cast<std::uint8_t>(rnd.Below(21));
        return {"change device settings", {TTouched::Changed(TListId::Settings)}, [volume](TDatabase& d) {
                    d.SettingsGeneral.Volume = volume;
                }};
    }
    default: {
        const int from = pick(db.ChannelTCount), to = pick(db.ChannelTCount);
        return {"move channel",
                {TTouched::Record(TListId::ChannelsT, to), TTouched::Reordered(TListId::ChannelsT)},
                [from, to](TDatabase& d) {
                    MoveChannelT(d, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
                }};
    }
    }
}

void Apply(THistory& history, TDatabase& db, const TEdit& edit) {
    const auto before = CopyDb(db);
    history.Push(db, edit);
    edit.mutate(db);
    ASSERT_TRUE(DiffersOnlyIn(*before, db, history.NextUndo()->regions)) << edit.label;
}

} // namespace

TEST(History, UndoAllAndRedoAllGiveBackEveryByte) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.staleRefPercent = 5;
        auto db = rnd.Make(o); // stale slots and kept bytes all random
        const auto start = CopyDb(*db);
        THistory history;
        for (int step = 0; step < 200; ++step)
            Apply(history, *db, RandomEdit(rnd, *db));
        const auto end = CopyDb(*db);
        while (history.Undo(*db)) {
        }
        EXPECT_TRUE(IdenticalStore(*db, *start)) << "seed " << seed;
        EXPECT_EQ(history.UndoCount(), 0u);
        while (history.Redo(*db)) {
        }
        EXPECT_TRUE(IdenticalStore(*db, *end)) << "seed " << seed;
    }
}

TEST(History, InterleavedUndoRedoAndNewStepsFollowAReference) {
    RandomDb rnd(77);
    auto db = rnd.Make();
    THistory history;
    // states[k] is the store after k steps of the current branch.
    std::vector<std::unique_ptr<TDatabase>> states;
    states.push_back(CopyDb(*db));
    std::size_t at = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::size_t r = rnd.Below(10);
        if (r < 2 && at > 0) {
            ASSERT_TRUE(history.Undo(*db));
            --at;
        } else if (r < 4 && at + 1 < states.size()) {
            ASSERT_TRUE(history.Redo(*db));
            ++at;
        } else {
            Apply(history, *db, RandomEdit(rnd, *db));
            states.resize(at + 1); // a new step drops the redo branch
            states.push_back(CopyDb(*db));
            ++at;
            EXPECT_EQ(history.RedoCount(), 0u);
        }
        ASSERT_TRUE(IdenticalStore(*db, *states[at])) << "round " << round;
        if (states.size() > THistory::kMaxSteps + 1) { // the oldest steps are dropped
            states.erase(states.begin());
            --at;
        }
    }
}

TEST(History, StepsNameTheChangeAndTheRecordToFocus) {
    auto db = FixtureStore();
    THistory history;
    history.Push(*db, {"delete 3 channels",
                       {TTouched::Changed(TListId::ChannelsS)},
                       [](TDatabase&) {},
                       TFocus::SameRowOf(TListId::ChannelsS),
                       1});
    EXPECT_EQ(history.NextUndo()->label, "delete 3 channels");
    EXPECT_EQ(history.NextUndo()->undoFocus, 1); // where the first deleted channel comes back
    history.Push(*db, {"insert satellite",
                       {TTouched::Appended(TListId::Satellites, 2)},
                       [](TDatabase&) {},
                       TFocus::OnRecord(TListId::Satellites, 2)});
    EXPECT_EQ(history.NextUndo()->redoFocus, 2);
    EXPECT_EQ(history.NextUndo()->undoFocus, 1); // the inserted one is gone: its neighbour
    history.Push(*db, {"edit LNB", {TTouched::Record(TListId::LNBs, 1)}, [](TDatabase&) {}});
    EXPECT_EQ(history.NextUndo()->focusList, TListId::LNBs);
    EXPECT_EQ(history.NextUndo()->undoFocus, 1);
    EXPECT_EQ(history.NextUndo()->bytes.size(), sizeof(TLNBRec)); // one record: one record's bytes
}

TEST(History, KeepsAtLeastTwoHundredWorstCaseStepsWithinItsMemory) {
    RandomDbOptions full;
    full.full = true;
    auto db = RandomDb(3).Make(full);
    THistory history;
    const TEdit cascade{"delete satellite",
                        {TTouched::Changed(TListId::Satellites), TTouched::Changed(TListId::Transponders),
                         TTouched::Changed(TListId::ChannelsS)},
                        [](TDatabase&) {}};
    for (int i = 0; i < 200; ++i)
        history.Push(*db, cascade);
    EXPECT_EQ(history.UndoCount(), 200u);
    EXPECT_LE(history.Bytes(), THistory::kMaxBytes);
}
