// The check's fixes as the editor runs them: each edit declares every list its fixer alters (or its undo
// would give back only part of the store), runs as one step of the editing session, and is named by what it
// fixed.

#include "interchange/CheckEdits.h"
#include "TestStores.h"
#include "database/DatabaseOps.h"
#include "database/EditorSession.h"
#include "database/History.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace db;
using namespace ix;

namespace {

// A random store with references past the end (from RandomDb) and records copied over later ones, so that
// every kind of error with a fix is there, several times.
std::unique_ptr<TDatabase> StoreWithErrors(RandomDb& rnd) {
    RandomDbOptions o;
    o.staleRefPercent = 10;
    o.maxTP = 120;
    o.maxChannelS = 200;
    o.maxChannelTC = 60;
    auto db = rnd.Make(o);
    const auto copies = [&rnd](auto& list, std::size_t count) {
        for (std::size_t k = 0; count > 1 && k < 6; ++k) {
            const std::size_t from = rnd.Below(count - 1);
            list[from + 1 + rnd.Below(count - from - 1)] = list[from];
        }
    };
    copies(db->TPList, db->TPCount);
    copies(db->ChannelsS, db->ChannelSCount);
    copies(db->ChannelsT, db->ChannelTCount);
    copies(db->ChannelsC, db->ChannelCCount);
    return db;
}

// Every edit the panel can make on `db`: Fix all, Fix kind for each kind, Fix for each finding.
std::vector<TEdit> EveryFix(const TDatabase& db) {
    std::vector<TEdit> edits;
    if (std::optional<TEdit> all = FixAllEdit(db))
        edits.push_back(*all);
    for (const TCheckKindInfo& kind : CheckKinds()) {
        if (std::optional<TEdit> edit = FixKindEdit(db, kind.kind))
            edits.push_back(*edit);
    }
    for (const TFinding& f : CheckDatabase(db)) {
        if (std::optional<TEdit> edit = FixFindingEdit(db, f))
            edits.push_back(*edit);
    }
    return edits;
}

std::string Named(const TEdit& edit) {
    return LabelText(TTextConstants(), edit.label);
}

} // namespace

TEST(CheckEdits, EachAltersOnlyWhatItDeclaresAndUndoesToTheByte) {
    for (std::uint32_t seed = 1; seed <= 8; ++seed) {
        RandomDb rnd(seed);
        const auto planted = StoreWithErrors(rnd);
        const std::vector<TEdit> edits = EveryFix(*planted);
        ASSERT_GT(edits.size(), 5u) << "seed " << seed;
        for (const TEdit& edit : edits) {
            auto db = CopyDb(*planted);
            edit.mutate(*db);
            ASSERT_TRUE(DiffersOnlyIn(*planted, *db, RegionsOf(edit.touched)))
                << "seed " << seed << ": " << Named(edit);
            const auto fixed = CopyDb(*db);

            // Through the session: one step, undone to every byte and made again.
            auto store = CopyDb(*planted);
            TEditorSession session(*store);
            session.SetChecking(true);
            ASSERT_TRUE(session.Apply(edit)) << Named(edit);
            EXPECT_EQ(session.History().UndoCount(), 1u);
            EXPECT_TRUE(IdenticalStore(*store, *fixed)) << Named(edit);
            ASSERT_TRUE(session.Undo());
            EXPECT_TRUE(IdenticalStore(*store, *planted)) << Named(edit);
            ASSERT_TRUE(session.Redo());
            EXPECT_TRUE(IdenticalStore(*store, *fixed)) << Named(edit);
        }
        // Fixed, the store leaves no error with a fix, and so no edit to make.
        auto db = CopyDb(*planted);
        FixAllEdit(*planted)->mutate(*db);
        EXPECT_FALSE(FixAllEdit(*db)) << "seed " << seed;
        EXPECT_TRUE(EveryFix(*db).empty()) << "seed " << seed;
    }
}

TEST(CheckEdits, NamedByWhatTheyFixAndUndoneOntoTheRecordsTheyTook) {
    auto db = NewDb();
    db->LNBCount = 1;
    db->SatCount = 1;
    db->SatList[0] = {NameOf("Astra"), 3}; // on no LNB: an error without a fix
    db->TPCount = 4;
    db->TPList[0] = {0, NameOf("A"), 11494, 22000, 1};
    db->TPList[1] = {0, NameOf("B"), 11523, 22000, 1};
    db->TPList[2] = {0, NameOf("A2"), 11494, 27500, 1}; // repeats 0
    db->TPList[3] = {0, NameOf("B2"), 11523, 27500, 1}; // repeats 1
    db->ChannelSCount = 3;
    db->ChannelsS[0] = {{}, 0, 101, NameOf("One")};
    db->ChannelsS[1] = {{}, 2, 102, NameOf("Two")};
    db->ChannelsS[2] = {{}, 9, 103, NameOf("Lost")}; // on no transponder

    const TTextConstants texts;
    const std::vector<TFinding> findings = CheckDatabase(*db);
    struct Expected {
        std::optional<TEdit> edit;
        const char* label;
        std::vector<TListId> touched;
        TListId list;
        std::vector<int> undoSelect;
    };
    const TFinding* second = nullptr;
    for (const TFinding& f : findings) {
        if (f.kind == TCheckKind::DuplicateTransponder && f.record == 3)
            second = &f;
    }
    ASSERT_NE(second, nullptr);
    const Expected cases[] = {
        {FixAllEdit(*db),
         "fix 3 errors the check found",
         {TListId::Transponders, TListId::ChannelsS},
         TListId::ChannelsS,
         {2}},
        {FixKindEdit(*db, TCheckKind::DuplicateTransponder),
         "merge 2 duplicate transponders",
         {TListId::Transponders, TListId::ChannelsS},
         TListId::Transponders,
         {2, 3}},
        {FixFindingEdit(*db, *second),
         "merge duplicate transponder",
         {TListId::Transponders, TListId::ChannelsS}, // the channels' references are renumbered
         TListId::Transponders,
         {3}},
        {FixKindEdit(*db, TCheckKind::ChannelOnNoTransponder),
         "remove channel on no transponder",
         {TListId::ChannelsS},
         TListId::ChannelsS,
         {2}},
    };
    for (const Expected& c : cases) {
        ASSERT_TRUE(c.edit) << c.label;
        EXPECT_EQ(LabelText(texts, c.edit->label), c.label);
        std::vector<TListId> touched;
        for (const TTouched& t : c.edit->touched) {
            EXPECT_EQ(t.kind, TTouched::Kind::Changed);
            touched.push_back(t.list);
        }
        std::sort(touched.begin(), touched.end());
        EXPECT_EQ(touched, c.touched) << c.label;
        EXPECT_EQ(c.edit->focus.list, c.list) << c.label;
        EXPECT_EQ(c.edit->undoSelect, c.undoSelect) << c.label;
        EXPECT_EQ(c.edit->undoFocus, c.undoSelect.front()) << c.label;
    }

    // Nothing to make where a kind has no fix, or a finding no longer holds.
    EXPECT_FALSE(FixKindEdit(*db, TCheckKind::SatelliteOnNoLNB));
    EXPECT_FALSE(FixKindEdit(*db, TCheckKind::DuplicateChannelS));
    for (const TFinding& f : findings) {
        if (f.kind == TCheckKind::SatelliteOnNoLNB) {
            EXPECT_FALSE(FixFindingEdit(*db, f));
        }
    }
    TFinding gone = *second;
    db->TPList[3].Frequency = 12000;
    EXPECT_FALSE(FixFindingEdit(*db, gone));
}
