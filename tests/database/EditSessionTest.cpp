// The edit functions and the editing session: every change alters only what it declares (so an undo gives
// back every byte), and the session knows when the store is back at what its file holds.

#include "RandomEdits.h"
#include "TestStores.h"
#include "database/EditorSession.h"
#include "database/History.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// What a listener heard.
struct TLog {
    std::vector<TChange> changes;
    void Listen(TEditorSession& session) {
        session.Listen([this](const TChange& c) { changes.push_back(c); });
    }
};

} // namespace

// Checked here with the edit functions themselves, in every build: a change that altered bytes it does not
// declare would be undone only in part.
TEST(EditFunctions, EveryKindAltersOnlyWhatItDeclares) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.staleRefPercent = 10;
        auto db = rnd.Make(o);
        for (int round = 0; round < 40; ++round) {
            for (int kind = 0; kind < kEditKinds; ++kind) {
                const TEdit edit = RandomEdit(rnd, *db, kind);
                const auto before = CopyDb(*db);
                edit.mutate(*db);
                ASSERT_TRUE(DiffersOnlyIn(*before, *db, RegionsOf(edit.touched)))
                    << "seed " << seed << ", kind " << kind << ": " << LabelText(TTextConstants(), edit.label);
            }
        }
    }
}

TEST(EditSession, UndoingBackToTheSavedStateMakesItUnmodified) {
    auto db = FixtureStore();
    TEditorSession session(*db);
    TLog log;
    log.Listen(session);
    ASSERT_TRUE(session.Read([](TDatabase& d) { d = *FixtureStore(); return TDbStatus::Ok(); }, true).ok());
    EXPECT_FALSE(session.IsModified()); // the working copy read at start is what its file holds

    ASSERT_TRUE(session.Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {0})));
    EXPECT_TRUE(session.IsModified());
    ASSERT_TRUE(session.Undo());
    EXPECT_FALSE(session.IsModified());
    ASSERT_TRUE(session.Redo());
    EXPECT_TRUE(session.IsModified());

    session.MarkClean(); // saved
    EXPECT_FALSE(session.IsModified());
    ASSERT_TRUE(session.Undo());
    EXPECT_TRUE(session.IsModified()); // the file holds the state after the delete
    ASSERT_TRUE(session.Redo());
    EXPECT_FALSE(session.IsModified());

    // A new step after undoing past the saved state: that state cannot come back.
    ASSERT_TRUE(session.Undo());
    ASSERT_TRUE(session.Apply(RenamePlanEdit(TListId::PlansT, 0, NameOf("NEW"))));
    ASSERT_TRUE(session.Undo());
    EXPECT_TRUE(session.IsModified());

    // A loaded file counts as modified until it is saved, also when everything is undone.
    ASSERT_TRUE(session.Read([](TDatabase& d) { d = *FixtureStore(); return TDbStatus::Ok(); }, false).ok());
    EXPECT_TRUE(session.IsModified());
    EXPECT_EQ(session.History().UndoCount(), 0u);
    ASSERT_TRUE(session.Apply(DeleteSatelliteEdit(0)));
    ASSERT_TRUE(session.Undo());
    EXPECT_TRUE(session.IsModified());
    EXPECT_EQ(log.changes.back().kind, TChange::Kind::Undo);
}

TEST(EditSession, AChangeThatChangesNothingMakesNoStep) {
    auto db = FixtureStore();
    TEditorSession session(*db);
    session.Read([](TDatabase& d) { d = *FixtureStore(); return TDbStatus::Ok(); }, true);
    TLog log;
    log.Listen(session);
    ASSERT_TRUE(session.Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {2})));
    ASSERT_TRUE(session.Undo()); // a redo branch that must survive the no-op below
    EXPECT_FALSE(session.Apply(LNBEdit(0, db->LNBList[0]))); // a dialog's OK without a change
    EXPECT_FALSE(session.Apply(SatelliteEdit(1, db->SatList[1], 1)));
    EXPECT_EQ(session.History().UndoCount(), 0u);
    EXPECT_EQ(session.History().RedoCount(), 1u);
    EXPECT_FALSE(session.IsModified());
    EXPECT_EQ(log.changes.size(), 2u); // the delete and its undo, nothing for the no-ops
}

TEST(EditSession, AnInsertAndItsDialogsOkAreOneStep) {
    auto db = MoveStore();
    const auto start = CopyDb(*db);
    TEditorSession session(*db);
    ASSERT_TRUE(session.Apply(InsertEdit(*db, TListId::Transponders)));
    const std::uint64_t insert = session.LastStep();
    const int index = db->TPCount - 1;
    TTPRec r = db->TPList[static_cast<std::size_t>(index)];
    r.Frequency = 11111;
    r.SatIndex = 3;
    // OK also moves the new record to position 2: the transponders after it shift, and channels follow.
    ASSERT_TRUE(session.Amend(insert, TransponderEdit(index, r, 2)));
    EXPECT_EQ(db->TPList[2].Frequency, 11111);
    const auto done = CopyDb(*db);
    EXPECT_EQ(session.History().UndoCount(), 1u);
    ASSERT_TRUE(session.Undo());
    EXPECT_TRUE(IdenticalStore(*db, *start)); // no blank record left behind
    ASSERT_TRUE(session.Redo());
    EXPECT_TRUE(IdenticalStore(*db, *done));

    // Once another step came in between, an OK is a step of its own.
    ASSERT_TRUE(session.Apply(InsertEdit(*db, TListId::Satellites)));
    const std::uint64_t sat = session.LastStep();
    ASSERT_TRUE(session.Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {0})));
    TSATRec s = db->SatList[db->SatCount - 1u];
    s.Orbit = 192;
    ASSERT_TRUE(session.Amend(sat, SatelliteEdit(db->SatCount - 1, s, db->SatCount - 1)));
    EXPECT_EQ(session.History().UndoCount(), 4u);
}

TEST(EditSession, UndoTellsWhereTheStepHappened) {
    auto db = MoveStore();
    TEditorSession session(*db);
    TLog log;
    log.Listen(session);
    ASSERT_TRUE(session.Apply(DeleteRecordsEdit(TListId::ChannelsS, -1, {9, 4, 30})));
    ASSERT_TRUE(session.Apply(RenamePlanEdit(TListId::PlansC, 7, NameOf("SEVEN"))));
    ASSERT_TRUE(session.Undo());
    EXPECT_EQ(log.changes.back().focus.list, TListId::PlansC);
    EXPECT_EQ(log.changes.back().plan, 7);
    ASSERT_TRUE(session.Undo());
    const TChange& undone = log.changes.back();
    EXPECT_EQ(undone.kind, TChange::Kind::Undo);
    EXPECT_EQ(undone.focus.list, TListId::ChannelsS);
    EXPECT_EQ(undone.focus.record, 4);
    EXPECT_EQ(undone.select, (std::vector<int>{4, 9, 30})); // every deleted channel comes back selected
    ASSERT_EQ(undone.touched.size(), 1u);
    EXPECT_EQ(undone.touched[0].kind, TTouched::Kind::Changed);
}

TEST(EditSession, DroppedStepsAreCountedAndTheOldSavedStateIsGone) {
    auto db = MoveStore();
    TEditorSession session(*db);
    session.Read([](TDatabase& d) { d = *MoveStore(); return TDbStatus::Ok(); }, true);
    for (std::size_t i = 0; i < THistory::kMaxSteps + 5; ++i) {
        TName name{};
        name[0] = static_cast<std::uint8_t>('A' + i % 26);
        name[1] = static_cast<std::uint8_t>('A' + i / 26);
        ASSERT_TRUE(session.Apply(RenamePlanEdit(TListId::PlansT, 0, name)));
    }
    EXPECT_EQ(session.History().Dropped(), 5u);
    while (session.Undo()) {
    }
    EXPECT_TRUE(session.IsModified()); // the steps back to the saved state are gone
}
