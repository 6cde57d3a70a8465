#include "interchange/DatabaseDiff.h"

#include "interchange/DatabaseJson.h"
#include "interchange/Identity.h"
#include "interchange/NamedFields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace ix {

using namespace db;

// How two lists are compared
//
// A list is a sequence of records whose identity is not their position: inserting or deleting one shifts
// all those after it, and the editor can move a record to another position. So records of the old list A
// are first paired with records of the new list B, and only then compared:
//
//  1. Same content. A record of A is paired with a record of B whose every field is equal, the earliest
//     unpaired one; references are compared by what they point at (A's reference is translated through
//     the pairing of the list it points into, which was diffed before), so a channel whose transponder
//     only shifted is still the same channel.
//  2. Same identity. Of the rest, records with the same identifying fields are paired in order (a
//     transponder is its satellite, frequency and polarity; a satellite channel its transponder and
//     service id; see IdentityKey). These records changed. Channels are known as merging knows them
//     (Identity.h); the other lists keep stricter identities of their own, since a diff explains one
//     edit: a transponder retuned by 1 MHz is the same transponder changed, found in step 4, not a match.
//  3. Moves. The pairs are sorted by their position in A; the longest run of them whose positions in B
//     also increase kept their order. Every other pair is a record that was moved. This is the smallest
//     set of moves that explains the new order, and a shift caused by inserts or deletes is no move.
//  4. Same place. Of the records still unpaired, those lying between the same two records that kept their
//     order (in A and in B) are paired in order, the k-th of A with the k-th of B, when more than half of
//     their fields are equal: a record edited in several fields at once, its identity included, is
//     reported as changed, as diff(1) reports a changed line; an unrelated record that merely took the
//     place of a deleted one is reported as removed and added.
//
// Unpaired records of A were removed, of B added. Hashing makes steps 1 and 2 linear, step 3 is
// O(n log n), so lists of thousands of records compare in milliseconds.

namespace {

using named::TRefTarget;

// One field of a record, flattened: a run of integers becomes one field per element.
struct TField {
    enum class Kind : std::uint8_t { Int, Ref, Name, Bytes };
    Kind kind = Kind::Int;
    const char* key = "";
    int index = -1; // the element of a run of integers
    std::int64_t value = 0;
    TRefTarget target = TRefTarget::LNB;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

using TFields = std::vector<TField>;

class FieldCollector {
public:
    explicit FieldCollector(TFields& out)
        : m_out(out) {
        m_out.clear();
    }
    template <class T>
    void Int(const char* key, const T& v) {
        m_out.push_back({TField::Kind::Int, key, -1, static_cast<std::int64_t>(v)});
    }
    template <class T>
    void Ref(const char* key, const T& v, TRefTarget target) {
        m_out.push_back({TField::Kind::Ref, key, -1, static_cast<std::int64_t>(v), target});
    }
    void Name(const char* key, const TName& n) {
        m_out.push_back({TField::Kind::Name, key, -1, 0, TRefTarget::LNB, n.data(), n.size()});
    }
    template <class T, std::size_t N>
    void Ints(const char* key, const std::array<T, N>& values) {
        for (std::size_t i = 0; i < N; ++i)
            m_out.push_back({TField::Kind::Int, key, static_cast<int>(i), static_cast<std::int64_t>(values[i])});
    }
    template <std::size_t N>
    void Hex(const char* key, const std::array<std::uint8_t, N>& bytes) {
        m_out.push_back({TField::Kind::Bytes, key, -1, 0, TRefTarget::LNB, bytes.data(), N});
    }

private:
    TFields& m_out;
};

std::size_t TargetIndex(TRefTarget t) {
    return static_cast<std::size_t>(t);
}

std::string NameText(const std::uint8_t* bytes) {
    const std::size_t n = static_cast<std::size_t>(std::find(bytes, bytes + 16, std::uint8_t{0}) - bytes);
    std::string out;
    AppendJsonString(out, std::string_view(reinterpret_cast<const char*>(bytes), n));
    return out;
}

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 0xF]);
    }
    return out;
}

// "channel 112" or "channel 112 "Das Erste HD"": the record's number and, when it has one, its name.
std::string Label(std::string_view noun, std::size_t position, const TFields& fields) {
    std::string out = std::string(noun) + " " + std::to_string(position + 1);
    for (const TField& f : fields) {
        if (f.kind == TField::Kind::Name && (std::strcmp(f.key, "Name") == 0 || std::strcmp(f.key, "Network") == 0)) {
            if (f.bytes[0] != 0)
                out += " " + NameText(f.bytes);
            break;
        }
    }
    return out;
}

class Differ {
public:
    Differ(const TDatabase& a, const TDatabase& b, std::vector<std::string>& out, TDiffCounts* counts = nullptr)
        : m_a(a)
        , m_b(b)
        , m_out(out)
        , m_counts(counts) {
        m_countA = {a.LNBCount, a.SatCount, a.TPCount};
        m_countB = {b.LNBCount, b.SatCount, b.TPCount};
    }

    template <class T, std::size_t N, class Count>
    void List(const char* key, const std::array<T, N>& listA, const Count& countA, const char* noun, const char*) {
        const auto& listB = InB(listA);
        const Count& countB = InB(countA);
        std::vector<int> aToB =
            DiffList(ListOf(key), key, noun, std::span(listA.data(), countA), std::span(listB.data(), countB),
                     [](FieldCollector& c, const T& r) { named::Fields(c, r); });
        // Later lists refer into these three by position.
        if constexpr (std::is_same_v<T, TLNBRec>)
            m_aToB[TargetIndex(TRefTarget::LNB)] = std::move(aToB);
        else if constexpr (std::is_same_v<T, TSATRec>)
            m_aToB[TargetIndex(TRefTarget::Satellite)] = std::move(aToB);
        else if constexpr (std::is_same_v<T, TTPRec>)
            m_aToB[TargetIndex(TRefTarget::Transponder)] = std::move(aToB);
    }

    template <class Slot, std::size_t N>
    void Slots(const char* key, const std::array<Slot, N>& slotsA) {
        const auto& slotsB = InB(slotsA);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < N; ++i) {
            Collect(slotsA[i], m_fa);
            Collect(slotsB[i], m_fb);
            if (std::string changes = Changes(m_fa, m_fb); !changes.empty())
                lines.push_back("slot " + std::to_string(i + 1) + ": " + changes);
        }
        Section(key, lines.size() == 1 ? "1 changed" : std::to_string(lines.size()) + " changed", lines);
        Count(TListId::Settings, 0, 0, lines.size());
    }

    template <class B>
    void Block(const char* key, const B& blockA) {
        Collect(blockA, m_fa);
        Collect(InB(blockA), m_fb);
        if (std::string changes = Changes(m_fa, m_fb); !changes.empty()) {
            m_out.push_back(std::string(key) + ": " + changes);
            Count(TListId::Settings, 0, 0, 1);
        }
    }

    void Plans(const char* key, const std::array<TFreqPlan, TDatabase::PlanCount>& plansA, named::TBand band) {
        const auto& plansB = InB(plansA);
        for (std::size_t p = 0; p < plansA.size(); ++p) {
            const TFreqPlan& pa = plansA[p];
            const TFreqPlan& pb = plansB[p];
            TFields ha;
            TFields hb;
            {
                FieldCollector ca(ha);
                named::PlanHeaderFields(ca, pa);
                FieldCollector cb(hb);
                named::PlanHeaderFields(cb, pb);
            }
            std::vector<std::string> header;
            if (std::string changes = Changes(ha, hb); !changes.empty()) {
                header.push_back(changes);
                Count(ListOf(key), 0, 0, 1);
            }
            DiffList(
                ListOf(key), std::string(key) + " " + Label("plan", p, hb), "entry",
                std::span(pa.Entries.data(), pa.EntryCount), std::span(pb.Entries.data(), pb.EntryCount),
                [band](FieldCollector& c, const TFreqEntry& e) { named::EntryFields(c, e, band); }, header);
        }
    }

private:
    // The list a member of the store is counted in.
    static TListId ListOf(std::string_view key) {
        static constexpr std::pair<std::string_view, TListId> kLists[] = {
            {"LNBList", TListId::LNBs},        {"SatList", TListId::Satellites},  {"TPList", TListId::Transponders},
            {"ChannelsS", TListId::ChannelsS}, {"FreqPlansT", TListId::PlansT},   {"ChannelsT", TListId::ChannelsT},
            {"FreqPlansC", TListId::PlansC},   {"ChannelsC", TListId::ChannelsC},
        };
        for (const auto& [name, list] : kLists) {
            if (name == key)
                return list;
        }
        return TListId::Settings;
    }

    void Count(TListId list, std::size_t added, std::size_t removed, std::size_t changed) {
        if (!m_counts)
            return;
        TDiffCounts::TList& c = (*m_counts)[list];
        c.added += added;
        c.removed += removed;
        c.changed += changed;
    }

    // The member of `b` that sits where `memberOfA` sits in `a`: both are stores of the same type, so the
    // member walk over `a` names the matching member of `b` by its offset.
    template <class M>
    const M& InB(const M& memberOfA) const {
        const auto offset = reinterpret_cast<const char*>(&memberOfA) - reinterpret_cast<const char*>(&m_a);
        return *reinterpret_cast<const M*>(reinterpret_cast<const char*>(&m_b) + offset);
    }

    template <class R>
    static void Collect(const R& r, TFields& out) {
        FieldCollector c(out);
        named::Fields(c, r);
    }

    // References as comparable numbers: a reference of A as the position in B of the record it points at,
    // one of B as it is. A target that has no partner in B, and a reference past the end of its list,
    // become values that no valid reference of B can equal.
    std::int64_t RefInB(const TField& f, bool fromA) const { return RefInB(f.target, f.value, fromA); }
    std::int64_t RefInB(TRefTarget target, std::int64_t value, bool fromA) const {
        const std::size_t t = TargetIndex(target);
        const std::size_t count = fromA ? m_countA[t] : m_countB[t];
        if (static_cast<std::size_t>(value) >= count)
            return -1'000'000 - value; // past the end: equal only to the same stale value
        if (!fromA)
            return value;
        const std::vector<int>& map = m_aToB[t];
        const int inB = static_cast<std::size_t>(value) < map.size() ? map[static_cast<std::size_t>(value)] : -1;
        return inB >= 0 ? inB : -1 - value;
    }

    // The fields of a record as one string of bytes, references translated: equal strings mean equal
    // records. With `only`, just the fields of those keys.
    void Canon(std::string& out, const TFields& fields, bool fromA, std::span<const std::string_view> only = {}) const {
        out.clear();
        for (const TField& f : fields) {
            if (!only.empty() && std::find(only.begin(), only.end(), std::string_view(f.key)) == only.end())
                continue;
            if (f.kind == TField::Kind::Name || f.kind == TField::Kind::Bytes) {
                out.append(reinterpret_cast<const char*>(f.bytes), f.size);
                continue;
            }
            const std::int64_t v = f.kind == TField::Kind::Ref ? RefInB(f, fromA) : f.value;
            out.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    }

    std::string RefText(const TField& f, bool fromA) const {
        const TDatabase& db = fromA ? m_a : m_b;
        const auto v = static_cast<std::size_t>(f.value);
        const char* noun = named::RefTargetInfo(f.target).noun;
        TFields target;
        switch (f.target) {
        case TRefTarget::LNB:
            if (v >= db.LNBCount)
                break;
            Collect(db.LNBList[v], target);
            return Label(noun, v, target);
        case TRefTarget::Satellite:
            if (v >= db.SatCount)
                break;
            Collect(db.SatList[v], target);
            return Label(noun, v, target);
        case TRefTarget::Transponder:
            if (v >= db.TPCount)
                break;
            Collect(db.TPList[v], target);
            return Label(noun, v, target);
        }
        return std::string(noun) + " " + std::to_string(v + 1) + " (missing)";
    }

    // "AudioPID 5102 → 5106, Name "A" → "B"": every field that differs, or nothing.
    std::string Changes(const TFields& fa, const TFields& fb) const {
        std::string out;
        const auto add = [&out](const std::string& s) {
            if (!out.empty())
                out += ", ";
            out += s;
        };
        for (std::size_t i = 0; i < fa.size() && i < fb.size(); ++i) {
            const TField& x = fa[i];
            const TField& y = fb[i];
            std::string key = x.key;
            if (x.index >= 0)
                key += "[" + std::to_string(x.index) + "]";
            switch (x.kind) {
            case TField::Kind::Int:
                if (x.value != y.value)
                    add(key + " " + std::to_string(x.value) + " → " + std::to_string(y.value));
                break;
            case TField::Kind::Ref:
                if (RefInB(x, true) != RefInB(y, false)) // "transponder 3 "RAI" → 4 "RAI 2""
                    add(RefText(x, true) + " → " +
                        RefText(y, false).substr(std::strlen(named::RefTargetInfo(y.target).noun) + 1));
                break;
            case TField::Kind::Name:
                if (std::memcmp(x.bytes, y.bytes, x.size) == 0)
                    break;
                if (NameText(x.bytes) != NameText(y.bytes))
                    add(key + " " + NameText(x.bytes) + " → " + NameText(y.bytes));
                else // only the bytes after the name's end differ
                    add(key + "Bytes " + Hex(x.bytes, x.size) + " → " + Hex(y.bytes, y.size));
                break;
            case TField::Kind::Bytes: {
                std::size_t differ = 0;
                for (std::size_t k = 0; k < x.size; ++k)
                    differ += x.bytes[k] != y.bytes[k];
                if (differ > 0)
                    add(key + ": " + std::to_string(differ) + " of " + std::to_string(x.size) + " bytes differ");
                break;
            }
            }
        }
        return out;
    }

    void Section(std::string_view heading, const std::string& summary, const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        m_out.push_back(std::string(heading) + ": " + summary);
        for (const std::string& line : lines)
            m_out.push_back("  " + line);
    }

    // The key of step 2: records with equal keys are the same record.
    void IdentityKey(std::string& out, const TLNBRec&, const TFields& f, bool fromA) const {
        Canon(out, f, fromA, kByName);
    }
    void IdentityKey(std::string& out, const TSATRec&, const TFields& f, bool fromA) const {
        Canon(out, f, fromA, kByName);
    }
    void IdentityKey(std::string& out, const TTPRec&, const TFields& f, bool fromA) const {
        Canon(out, f, fromA, kTransponder);
    }
    void IdentityKey(std::string& out, const TFreqEntry&, const TFields& f, bool fromA) const {
        Canon(out, f, fromA, kByName);
    }
    void IdentityKey(std::string& out, const TChannelSRec& r, const TFields&, bool fromA) const {
        out.clear();
        ChannelSIdentity(out, r, RefInB(TRefTarget::Transponder, r.TPIndex, fromA));
    }
    void IdentityKey(std::string& out, const TBandChannelRec& r, const TFields&, bool) const {
        out.clear();
        BandChannelIdentity(out, r);
    }
    static constexpr const auto& kByName = identity::kByName;
    static constexpr const auto& kTransponder = identity::kTransponder;

    // Which pairs kept their order: a longest increasing run of B positions, taken in A order.
    static std::vector<bool> KeptOrder(const std::vector<int>& aToB) {
        std::vector<int> tails; // tails[k]: the A position ending the best run of length k + 1
        std::vector<int> before(aToB.size(), -1);
        for (std::size_t i = 0; i < aToB.size(); ++i) {
            if (aToB[i] < 0)
                continue;
            const auto pos = std::lower_bound(tails.begin(), tails.end(), aToB[i],
                                              [&](int a, int b) { return aToB[static_cast<std::size_t>(a)] < b; });
            if (pos != tails.begin())
                before[i] = *(pos - 1);
            if (pos == tails.end())
                tails.push_back(static_cast<int>(i));
            else
                *pos = static_cast<int>(i);
        }
        std::vector<bool> kept(aToB.size(), false);
        for (int i = tails.empty() ? -1 : tails.back(); i >= 0; i = before[static_cast<std::size_t>(i)])
            kept[static_cast<std::size_t>(i)] = true;
        return kept;
    }

    // Whether more than half of the fields of two records are equal.
    bool Similar(const TFields& x, const TFields& y) const {
        std::size_t equal = 0;
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
            switch (x[i].kind) {
            case TField::Kind::Int:
                equal += x[i].value == y[i].value;
                break;
            case TField::Kind::Ref:
                equal += RefInB(x[i], true) == RefInB(y[i], false);
                break;
            case TField::Kind::Name:
            case TField::Kind::Bytes:
                equal += std::memcmp(x[i].bytes, y[i].bytes, x[i].size) == 0;
                break;
            }
        }
        return 2 * equal > x.size();
    }

    // Pairs the remaining records that lie between the same two records of the kept order.
    void PairInPlace(const std::vector<bool>& kept, const std::vector<TFields>& fa, const std::vector<TFields>& fb,
                     std::vector<int>& aToB, std::vector<int>& bToA) const {
        // The gap of an unpaired record: how many kept records come before it, in A and in B. Unpaired
        // records are listed gap by gap, in order.
        std::vector<std::pair<int, std::size_t>> restA;
        std::vector<std::pair<int, std::size_t>> restB;
        int gap = 0;
        for (std::size_t i = 0; i < aToB.size(); ++i) {
            if (kept[i])
                ++gap;
            else if (aToB[i] < 0)
                restA.emplace_back(gap, i);
        }
        gap = 0;
        for (std::size_t j = 0; j < bToA.size(); ++j) {
            if (bToA[j] >= 0 && kept[static_cast<std::size_t>(bToA[j])])
                ++gap;
            else if (bToA[j] < 0)
                restB.emplace_back(gap, j);
        }
        // Walk both lists gap by gap; within a gap the k-th of A meets the k-th of B.
        std::size_t x = 0;
        std::size_t y = 0;
        while (x < restA.size() && y < restB.size()) {
            const auto [gapA, i] = restA[x];
            const auto [gapB, j] = restB[y];
            if (gapA < gapB) {
                ++x;
            } else if (gapB < gapA) {
                ++y;
            } else {
                if (Similar(fa[i], fb[j])) {
                    aToB[i] = static_cast<int>(j);
                    bToA[j] = static_cast<int>(i);
                }
                ++x;
                ++y;
            }
        }
    }

    template <class T, class FieldsFn>
    std::vector<int> DiffList(TListId list, const std::string& heading, std::string_view noun, std::span<const T> a,
                              std::span<const T> b, FieldsFn fields, std::vector<std::string> header = {}) {
        std::vector<TFields> fa(a.size());
        std::vector<TFields> fb(b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            FieldCollector c(fa[i]);
            fields(c, a[i]);
        }
        for (std::size_t j = 0; j < b.size(); ++j) {
            FieldCollector c(fb[j]);
            fields(c, b[j]);
        }

        std::vector<int> aToB(a.size(), -1);
        std::vector<int> bToA(b.size(), -1);
        std::vector<std::string> keysA(a.size());
        std::vector<std::string> keysB(b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            Canon(keysA[i], fa[i], true);
        for (std::size_t j = 0; j < b.size(); ++j)
            Canon(keysB[j], fb[j], false);
        PairByKey(keysA, keysB, aToB, bToA);
        for (std::size_t i = 0; i < a.size(); ++i)
            IdentityKey(keysA[i], a[i], fa[i], true);
        for (std::size_t j = 0; j < b.size(); ++j)
            IdentityKey(keysB[j], b[j], fb[j], false);
        PairByKey(keysA, keysB, aToB, bToA);
        const std::vector<bool> kept = KeptOrder(aToB);
        std::vector<int> afterMoves = aToB;
        PairInPlace(kept, fa, fb, aToB, bToA);

        std::vector<std::string> removed;
        std::vector<std::string> added;
        std::vector<std::pair<int, std::string>> moved;   // by position in B
        std::vector<std::pair<int, std::string>> changed; // by position in B
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (aToB[i] < 0) {
                removed.push_back(Label(noun, i, fa[i]) + " removed");
                continue;
            }
            const auto j = static_cast<std::size_t>(aToB[i]);
            const std::string changes = Changes(fa[i], fb[j]);
            const bool wasMoved = afterMoves[i] >= 0 && !kept[i];
            if (wasMoved) {
                moved.emplace_back(j, Label(noun, i, fa[i]) + " moved to " + std::to_string(j + 1) +
                                          (changes.empty() ? "" : "; " + changes));
            } else if (!changes.empty()) {
                std::string label = Label(noun, j, fb[j]);
                if (i != j)
                    label.insert(noun.size() + 1 + std::to_string(j + 1).size(),
                                 " (was " + std::to_string(i + 1) + ")");
                changed.emplace_back(j, label + ": " + changes);
            }
        }
        for (std::size_t j = 0; j < b.size(); ++j)
            if (bToA[j] < 0)
                added.push_back(Label(noun, j, fb[j]) + " added");
        std::sort(moved.begin(), moved.end());
        std::sort(changed.begin(), changed.end());
        Count(list, added.size(), removed.size(), moved.size() + changed.size());

        std::string summary;
        const auto count = [&summary](std::size_t n, const char* what) {
            if (n == 0)
                return;
            if (!summary.empty())
                summary += ", ";
            summary += std::to_string(n) + " " + what;
        };
        count(removed.size(), "removed");
        count(added.size(), "added");
        count(moved.size(), "moved");
        count(changed.size(), "changed");
        std::vector<std::string> lines = std::move(header);
        if (!lines.empty() && summary.empty())
            summary = "changed";
        lines.insert(lines.end(), removed.begin(), removed.end());
        lines.insert(lines.end(), added.begin(), added.end());
        for (auto& [_, line] : moved)
            lines.push_back(std::move(line));
        for (auto& [_, line] : changed)
            lines.push_back(std::move(line));
        Section(heading, summary, lines);
        return aToB;
    }

    const TDatabase& m_a;
    const TDatabase& m_b;
    std::vector<std::string>& m_out;
    TDiffCounts* m_counts;
    std::array<std::size_t, 3> m_countA{};
    std::array<std::size_t, 3> m_countB{};
    std::array<std::vector<int>, 3> m_aToB;
    TFields m_fa;
    TFields m_fb;
};

} // namespace

std::vector<std::string> DiffDatabases(const TDatabase& a, const TDatabase& b) {
    std::vector<std::string> out;
    Differ differ(a, b, out);
    named::Members(differ, a);
    return out;
}

bool TDiffCounts::Empty() const {
    return std::all_of(lists.begin(), lists.end(),
                       [](const TList& l) { return l.added == 0 && l.removed == 0 && l.changed == 0; });
}

TDiffCounts CountDifferences(const TDatabase& a, const TDatabase& b) {
    std::vector<std::string> lines;
    TDiffCounts counts;
    Differ differ(a, b, lines, &counts);
    named::Members(differ, a);
    return counts;
}

std::string DiffSummary(const TTextConstants& texts, const TDiffCounts& counts) {
    if (counts.Empty())
        return texts.Text(TextId::DiffNone);
    // The kinds a person tells apart in one line; channels are channels, whichever band they are of.
    struct TKind {
        std::initializer_list<TListId> lists;
        TextId one;
        TextId many;
    };
    static const TKind kKinds[] = {
        {{TListId::LNBs}, TextId::DiffLNB, TextId::DiffLNBs},
        {{TListId::Satellites}, TextId::DiffSatellite, TextId::DiffSatellites},
        {{TListId::Transponders}, TextId::DiffTransponder, TextId::DiffTransponders},
        {{TListId::ChannelsS, TListId::ChannelsT, TListId::ChannelsC}, TextId::DiffChannel, TextId::DiffChannels},
        {{TListId::PlansT, TListId::PlansC}, TextId::DiffPlanEntry, TextId::DiffPlanEntries},
    };
    std::string line;
    const auto add = [&line](std::string part) {
        if (!line.empty())
            line += ", ";
        line += part;
    };
    const auto amount = [&texts](const char* sign, std::size_t n, const TKind& kind) {
        return sign + texts.Format(n == 1 ? kind.one : kind.many, {std::to_string(n)});
    };
    for (const bool adding : {true, false}) {
        for (const TKind& kind : kKinds) {
            std::size_t n = 0;
            for (const TListId list : kind.lists)
                n += adding ? counts[list].added : counts[list].removed;
            if (n > 0)
                add(amount(adding ? "+" : "\u2212", n, kind));
        }
    }
    std::size_t changed = 0;
    for (const TDiffCounts::TList& l : counts.lists)
        changed += l.changed;
    if (changed > 0)
        add(texts.Format(TextId::DiffChanged, {std::to_string(changed)}));
    return line;
}

} // namespace ix
