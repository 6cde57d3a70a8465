#include "interchange/TransponderMatch.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace ix {

// The rule read literally is a greedy walk over every pair within reach, sorted by (same MHz first,
// distance, a, b), each pair taken when both of its records are still free. Lists where many records
// share one frequency would make that walk quadratic, so records of `b` with equal keys are kept as one
// group: the walk only ever takes a group's earliest free record (any other choice would come later in
// the pair order), so a group is a queue and the candidates are (a, group) pairs, a handful per record.

namespace {

std::uint32_t WholeMHz(std::uint32_t kHz) {
    return (kHz + 500) / 1000;
}

} // namespace

std::vector<int> MatchTransponders(std::span<const TTransponderKey> a, std::span<const TTransponderKey> b) {
    std::vector<int> aToB(a.size(), -1);
    if (a.empty() || b.empty())
        return aToB;

    const auto keyOf = [](const TTransponderKey& k) { return std::pair{k.polarity, k.frequencyKHz}; };
    std::vector<int> byKey(b.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(), [&](int x, int y) {
        return keyOf(b[static_cast<std::size_t>(x)]) < keyOf(b[static_cast<std::size_t>(y)]);
    });
    struct TGroup {
        TTransponderKey key;
        std::size_t next; // the earliest free member, an index into byKey
        std::size_t end;
    };
    std::vector<TGroup> groups;
    for (std::size_t k = 0; k < byKey.size(); ++k) {
        const TTransponderKey& key = b[static_cast<std::size_t>(byKey[k])];
        if (groups.empty() || keyOf(groups.back().key) != keyOf(key))
            groups.push_back({key, k, k});
        groups.back().end = k + 1;
    }

    struct TCandidate {
        bool otherMHz; // false sorts first
        std::uint32_t distance;
        std::size_t a;
        std::size_t group;
    };
    std::vector<TCandidate> candidates;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TTransponderKey& k = a[i];
        const std::uint32_t low = k.frequencyKHz > kTransponderMatchKHz ? k.frequencyKHz - kTransponderMatchKHz : 0;
        auto g = std::lower_bound(groups.begin(), groups.end(), std::pair{k.polarity, low},
                                  [&](const TGroup& x, const auto& v) { return keyOf(x.key) < v; });
        for (; g != groups.end() && g->key.polarity == k.polarity &&
               g->key.frequencyKHz <= std::uint64_t{k.frequencyKHz} + kTransponderMatchKHz;
             ++g) {
            const std::uint32_t f = g->key.frequencyKHz;
            const std::uint32_t distance = f > k.frequencyKHz ? f - k.frequencyKHz : k.frequencyKHz - f;
            candidates.push_back(
                {WholeMHz(f) != WholeMHz(k.frequencyKHz), distance, i, static_cast<std::size_t>(g - groups.begin())});
        }
    }
    const auto rank = [](const TCandidate& c) { return std::tie(c.otherMHz, c.distance, c.a); };
    std::sort(candidates.begin(), candidates.end(),
              [&](const TCandidate& x, const TCandidate& y) { return rank(x) < rank(y); });

    // Equally ranked candidates of one record are its pairs at the same distance on both sides: it takes
    // the earliest free record of either group.
    for (std::size_t c = 0; c < candidates.size();) {
        std::size_t end = c + 1;
        while (end < candidates.size() && rank(candidates[end]) == rank(candidates[c]))
            ++end;
        const std::size_t i = candidates[c].a;
        if (aToB[i] < 0) {
            TGroup* best = nullptr;
            for (std::size_t k = c; k < end; ++k) {
                TGroup& g = groups[candidates[k].group];
                if (g.next < g.end && (!best || byKey[g.next] < byKey[best->next]))
                    best = &g;
            }
            if (best)
                aToB[i] = byKey[best->next++];
        }
        c = end;
    }
    return aToB;
}

} // namespace ix
