/*
 * Tests the undo history. Each edit goes through Apply, which captures, applies and commits it.
 * The tests then compare the store after undo and redo with saved copies or with byte
 * fingerprints. They also check the label and focus rows that a step records, and how many
 * worst-case steps fit under the history's byte limit.
 */
#include "database/History.h"
#include "RandomEdits.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/Lists.h"

#include <gtest/gtest.h>

#include <functional>

using namespace db;

namespace {

void Apply(THistory& history, TDatabase& db, const TEdit& edit) {
    // Capture sees the store before the edit runs, so the step holds what undo must restore;
    // Commit files it only after the mutation.
    THistory::TStep step = history.Capture(db, edit);
    edit.mutate(db);
    history.Commit(std::move(step));
}

// The store's bytes in one number: a branch of 250 states is compared without 250 copies of the store.
std::uint64_t Fingerprint(const TDatabase& db) {
    // Each byte is xored in and the result multiplied by a fixed constant, so a change in any byte
    // of the object, padding included, almost surely changes the value.
    std::uint64_t h = 1469598103934665603u;
    const auto* p = reinterpret_cast<const std::uint8_t*>(&db);
    for (std::size_t i = 0; i < sizeof(TDatabase); ++i)
        h = (h ^ p[i]) * 1099511628211u;
    return h;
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
        // Undo returns false once nothing is left, which ends the loop; Redo below works the same
        // way.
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
    std::vector<std::uint64_t> states{Fingerprint(*db)};
    std::size_t at = 0;
    for (int round = 0; round < 3000; ++round) {
        // Ten outcomes: 0 or 1 undo, 2 or 3 redo, the rest a new edit. A choice that is not
        // possible falls through to the next one. For example, r = 1 at the start of a branch
        // tries redo, and if there is nothing to redo it makes an edit.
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
            states.push_back(Fingerprint(*db));
            ++at;
            EXPECT_EQ(history.RedoCount(), 0u);
        }
        ASSERT_EQ(Fingerprint(*db), states[at]) << "round " << round;
        // Mirrors the history's limit. Once more than kMaxSteps steps would be kept, the reference
        // forgets its oldest state and every index moves down by one.
        if (states.size() > THistory::kMaxSteps + 1) { // the oldest steps are dropped
            states.erase(states.begin());
            --at;
        }
    }
    // The 3000 rounds are expected to reach the limit, so some steps must have been dropped.
    EXPECT_GT(history.Dropped(), 0u);
}

TEST(History, StepsNameTheChangeAndTheRecordToFocus) {
    auto db = MoveStore();
    THistory history;
    const TTextConstants english;
    Apply(history, *db, DeleteRecordsEdit(TListId::ChannelsS, -1, {3, 1, 2}));
    EXPECT_EQ(LabelText(english, history.NextUndo()->label), "delete 3 channels");
    EXPECT_EQ(history.NextUndo()->undoFocus, 1); // where the first deleted channel comes back
    // The selection comes back in ascending order, although the edit listed 3, 1, 2.
    EXPECT_EQ(history.NextUndo()->undoSelect, (std::vector<int>{1, 2, 3}));
    Apply(history, *db, DeleteRecordsEdit(TListId::ChannelsS, -1, {0}));
    EXPECT_EQ(LabelText(english, history.NextUndo()->label), "delete channel");
    Apply(history, *db, InsertEdit(*db, TListId::Satellites));
    EXPECT_EQ(history.NextUndo()->redoFocus, 8);
    EXPECT_EQ(history.NextUndo()->undoFocus, 7); // the inserted one is gone: its neighbour
    Apply(history, *db, LNBEdit(1, db->LNBList[0]));
    EXPECT_EQ(history.NextUndo()->focusList, TListId::LNBs);
    EXPECT_EQ(history.NextUndo()->undoFocus, 1);
    // LNBEdit copies record 0 into slot 1, which is why its step's focus is row 1.
    EXPECT_EQ(history.NextUndo()->bytes.size(), sizeof(TLNBRec)); // one record: one record's bytes
}

TEST(History, KeepsAtLeastTwoHundredWorstCaseStepsWithinItsMemory) {
    RandomDbOptions full;
    full.full = true;
    auto db = RandomDb(3).Make(full);
    THistory history;
    const TEdit cascade = DeleteSatelliteEdit(0);
    // The store is never mutated, so each of the 200 steps captures the same cascading satellite
    // delete on a full store.
    for (int i = 0; i < 200; ++i)
        history.Commit(history.Capture(*db, cascade));
    EXPECT_EQ(history.UndoCount(), 200u);
    EXPECT_EQ(history.Dropped(), 0u);
    EXPECT_LE(history.Bytes(), THistory::kMaxBytes);
}
