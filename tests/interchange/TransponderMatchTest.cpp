// The one-to-one transponder match: the rule's cases one by one, and the fast matcher against the rule
// read literally (every pair within reach, sorted, taken greedily) on lists crowded with near twins.

#include "interchange/TransponderMatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>

using namespace ix;

namespace {

using Keys = std::vector<TTransponderKey>;

// Horizontal transponders at whole MHz.
Keys H(std::initializer_list<std::uint32_t> mhz) {
    Keys keys;
    for (const std::uint32_t f : mhz)
        keys.push_back({1, f * 1000});
    return keys;
}

struct Case {
    const char* what;
    Keys a;
    Keys b;
    std::vector<int> expected;
};

TEST(TransponderMatch, FollowsTheRule) {
    const std::vector<Case> table = {
        {"same frequency", H({11494}), H({11494}), {0}},
        {"closest within 2 MHz", H({11494}), H({11497, 11496, 11493}), {2}},
        {"2 MHz is still one transponder", H({11494}), H({11496}), {0}},
        {"3 MHz is another", H({11494}), H({11497}), {-1}},
        {"other polarity", {{0, 11494000}}, H({11494}), {-1}},
        {"empty side", H({11494}), {}, {-1}},
        // One to one: the closest pair first, whatever the list order.
        {"closest pair before list order", H({11494, 11496}), H({11496}), {-1, 0}},
        {"each record taken once", H({11493, 11495}), H({11494, 11496}), {0, 1}},
        {"equally close: the earlier of a", H({11494, 11496}), H({11495}), {0, -1}},
        {"equally close: the earlier of b", H({11495}), H({11496, 11494}), {0}},
        {"twins pair in order", H({11494, 11494, 11494}), H({11494, 11494}), {0, 1, -1}},
        {"a shuffled copy pairs with itself",
         H({10744, 10745, 11494, 10743}),
         H({11494, 10743, 10745, 10744}),
         {3, 2, 0, 1}},
        // Same whole MHz wins over a closer frequency in another MHz (kHz from a tuning list).
        {"same MHz before closer", {{1, 11494500}}, {{1, 11494000}, {1, 11495400}}, {1}},
    };
    for (const Case& row : table) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(MatchTransponders(row.a, row.b), row.expected);
    }
}

// The rule as written, quadratic.
std::vector<int> Literal(const Keys& a, const Keys& b) {
    struct Pair {
        bool otherMHz;
        std::uint32_t distance;
        std::size_t i, j;
    };
    std::vector<Pair> pairs;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            const std::uint32_t fa = a[i].frequencyKHz;
            const std::uint32_t fb = b[j].frequencyKHz;
            const std::uint32_t d = fa > fb ? fa - fb : fb - fa;
            if (a[i].polarity == b[j].polarity && d <= 2000)
                pairs.push_back({(fa + 500) / 1000 != (fb + 500) / 1000, d, i, j});
        }
    }
    std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) {
        return std::tie(x.otherMHz, x.distance, x.i, x.j) < std::tie(y.otherMHz, y.distance, y.i, y.j);
    });
    std::vector<int> aToB(a.size(), -1);
    std::vector<bool> taken(b.size(), false);
    for (const Pair& p : pairs) {
        if (aToB[p.i] < 0 && !taken[p.j]) {
            aToB[p.i] = static_cast<int>(p.j);
            taken[p.j] = true;
        }
    }
    return aToB;
}

TEST(TransponderMatch, AgreesWithTheLiteralRuleOnCrowdedLists) {
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Few polarities and a narrow band: many twins and near twins, some at odd kHz.
        const auto make = [&](std::size_t n) {
            Keys keys;
            for (std::size_t k = 0; k < n; ++k) {
                const std::uint32_t kHz = 11490000 + (rng() % 9) * 1000 + (rng() % 4 == 0 ? rng() % 1000 : 0);
                keys.push_back({static_cast<std::uint8_t>(rng() % 2), kHz});
            }
            return keys;
        };
        const Keys a = make(rng() % 25);
        const Keys b = make(rng() % 25);
        EXPECT_EQ(MatchTransponders(a, b), Literal(a, b));
    }
}

} // namespace
