// The compare panel's copy and order as editing steps: each alters nothing but what it declares (or an undo
// would give back only part of it), and is the copy or the order itself.

#include "interchange/CompareEdits.h"
#include "TestStores.h"
#include "database/History.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace ix;

// Another file as a colleague's would be: this one's records, some changed so that they are other records,
// some of its own.
std::shared_ptr<TDatabase> Colleagues(RandomDb& rnd, const TDatabase& db) {
    // Starts from a full copy, so every list keeps its length and only values change. Each
    // transponder, satellite channel and satellite then gets its own draw, which decides whether
    // it is altered.
    std::shared_ptr<TDatabase> other = CopyDb(db);
    for (std::size_t t = 0; t < other->TPCount; ++t) {
        // The cast keeps the sum in 16 bits, so a frequency within 7 of 65535 wraps round to a
        // small one.
        if (rnd.Below(4) == 0)
            other->TPList[t].Frequency = static_cast<std::uint16_t>(other->TPList[t].Frequency + 7);
    }
    for (std::size_t c = 0; c < other->ChannelSCount; ++c) {
        if (rnd.Below(3) == 0)
            other->ChannelsS[c].SID = static_cast<std::uint16_t>(rnd.Below(65536));
    }
    for (std::size_t s = 0; s < other->SatCount; ++s) {
        if (rnd.Below(5) == 0)
            other->SatList[s].Orbit = static_cast<std::uint16_t>(rnd.Below(1800));
    }
    return other;
}

TEST(CopyRecordsEdit, AltersOnlyWhatItDeclaresAndIsTheCopy) {
    int copied = 0;
    // Six seeds of ten rounds each make 60 random choices; the final check needs more than 20 of
    // them to have copied something.
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.staleRefPercent = 5;
        o.maxSat = 30;
        auto db = rnd.Make(o);
        for (int round = 0; round < 10; ++round) {
            // The other file is a second random store from the same generator and options, which
            // Colleagues then alters further.
            const std::shared_ptr<const TDatabase> other = Colleagues(rnd, *rnd.Make(o));
            const TListId lists[] = {TListId::Satellites, TListId::Transponders, TListId::ChannelsS,
                                     TListId::ChannelsT,  TListId::PlansT,       TListId::ChannelsC};
            // One of six lists is picked, with one to six positions below 40. These may repeat or
            // lie past the end of the chosen list, and the step must treat them as CopyRecords
            // does.
            TRecordSelection chosen{lists[rnd.Below(6)], {}};
            for (std::size_t n = 1 + rnd.Below(6); n > 0; --n)
                chosen.records.push_back(static_cast<int>(rnd.Below(40)));
            const bool contents = chosen.list == TListId::Satellites;
            const TCopyEdit step = CopyRecordsEdit(*db, other, {chosen}, contents);
            auto direct = CopyDb(*db);
            // The same copy is done directly on a separate copy of the store, with the same
            // contents flag. The step's preview and its mutation are both measured against it.
            const TDatabaseMergeResult result = CopyRecords(*direct, *other, std::span(&chosen, 1), {contents, false});
            ASSERT_EQ(step.preview.ok(), result.ok());
            EXPECT_EQ(step.preview.report.added, result.report.added);
            const auto before = CopyDb(*db);
            step.edit.mutate(*db);
            // The mutation may change only the regions its touched list declares.
            ASSERT_TRUE(DiffersOnlyIn(*before, *db, RegionsOf(step.edit.touched))) << "seed " << seed;
            if (!step.preview.ok() || AddedCount(step.preview.report) == 0) {
                EXPECT_TRUE(IdenticalStore(*db, *before)); // a refusal or nothing to bring: no change
                continue;
            }
            ++copied;
            // Where something was added, running the step must leave exactly what the direct copy
            // left.
            ASSERT_TRUE(IdenticalStore(*db, *direct)) << "seed " << seed << ", round " << round;
            const int added = AddedCount(step.preview.report);
            // The label counts what was added. One record gives the singular wording, and three
            // give "copy 3 records from the other file".
            EXPECT_EQ(LabelText(TTextConstants(), step.edit.label),
                      added == 1 ? "copy a record from the other file"
                                 : "copy " + std::to_string(added) + " records from the other file");
        }
    }
    EXPECT_GT(copied, 20); // most choices bring something: the checks above ran on real copies
}

// Every one of the SatCapacity slots holds a satellite at its own eastern orbit s. The other
// file's only satellite sits at 900 west and matches none of them, so copying it needs one slot
// more than the list holds.
TEST(CopyRecordsEdit, AFullListRefusesAndChangesNothing) {
    auto db = NewDb();
    db->LNBCount = 1;
    db->LNBList[0] = {NameOf("UNIVERSAL"), 11700, 9750, 10600};
    db->SatCount = TDatabase::SatCapacity;
    for (std::size_t s = 0; s < db->SatCount; ++s)
        db->SatList[s].Orbit = MakeOrbit(static_cast<int>(s), true);
    auto other = CopyDb(*db);
    other->SatCount = 1;
    other->SatList[0].Orbit = MakeOrbit(900, false);
    // A refused step still comes back as an edit: its touched list is empty, and running it leaves
    // the store as it was.
    const TCopyEdit step = CopyRecordsEdit(*db, std::move(other), {{TListId::Satellites, {0}}}, true);
    ASSERT_FALSE(step.preview.ok());
    EXPECT_EQ(step.preview.refusal->list, TListId::Satellites);
    EXPECT_TRUE(step.edit.touched.empty());
    const auto before = CopyDb(*db);
    step.edit.mutate(*db);
    EXPECT_TRUE(IdenticalStore(*db, *before));
}

TEST(OrderLikeEdit, IsTheOrderAndNothingWhenAlreadyInIt) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        RandomDb rnd(seed);
        RandomDbOptions o;
        o.staleRefPercent = 5;
        auto db = rnd.Make(o);
        // The reference: the same records, satellites and channels shuffled.
        std::shared_ptr<TDatabase> reference = CopyDb(*db);
        // The permutation of satellite positions is drawn from the same generator, so each seed
        // repeats it.
        std::vector<std::size_t> sats(reference->SatCount);
        std::iota(sats.begin(), sats.end(), std::size_t{0});
        // Each position, from the top down, swaps with one drawn by Below(i), shuffling sats in
        // place.
        for (std::size_t i = sats.size(); i > 1; --i)
            std::swap(sats[i - 1], sats[rnd.Below(i)]);
        // The plan argument is -1, as the satellite list is not a plan.
        ReorderList(*reference, TListId::Satellites, -1, sats);
        // Two requests are made: satellite channels alone, which the satellite shuffle may leave
        // in order, and an empty list of lists.
        for (const std::vector<TListId>& lists : {std::vector<TListId>{TListId::ChannelsS}, std::vector<TListId>{}}) {
            const std::optional<TEdit> step = OrderLikeEdit(*db, reference, lists);
            auto direct = CopyDb(*db);
            // Whether the direct ordering moved anything decides whether the step should exist at
            // all. No move means no edit, not an empty one.
            const bool moves = !OrderLike(*direct, *reference, lists).touched.empty();
            ASSERT_EQ(step.has_value(), moves) << "seed " << seed;
            if (!step)
                continue;
            EXPECT_EQ(LabelText(TTextConstants(), step->label), "apply the other file's order");
            auto applied = CopyDb(*db);
            step->mutate(*applied);
            // The step keeps to its declared regions and ends in the same store as the direct
            // ordering.
            ASSERT_TRUE(DiffersOnlyIn(*db, *applied, RegionsOf(step->touched)));
            ASSERT_TRUE(IdenticalStore(*applied, *direct));
            // In the reference's order now: nothing more to do.
            EXPECT_FALSE(OrderLikeEdit(*applied, reference, lists));
        }
    }
}

} // namespace
