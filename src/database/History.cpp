#include "database/History.h"

#include <algorithm>
#include <cstring>

namespace db {

namespace {

// The store is plain bytes; a region names a member (or an element of one) by its place in them.
class TRegions {
public:
    explicit TRegions(const TDatabase& db)
        : m_base(reinterpret_cast<const std::uint8_t*>(&db)) {}

    template <class T>
    void Add(const T& member) {
        m_regions.push_back(
            {static_cast<std::size_t>(reinterpret_cast<const std::uint8_t*>(&member) - m_base), sizeof(T)});
    }

    // One record of a list, the record and the count, or the whole list with its count.
    template <class Array, class Count>
    void List(const Array& list, const Count& count, const TTouched& t) {
        const bool one = t.record >= 0 && static_cast<std::size_t>(t.record) < list.size();
        if (t.kind == TTouched::Kind::Record && one) {
            Add(list[static_cast<std::size_t>(t.record)]);
        } else if (t.kind == TTouched::Kind::Appended && one) {
            Add(list[static_cast<std::size_t>(t.record)]);
            Add(count);
        } else {
            Add(list);
            Add(count);
        }
    }

    void Plans(const TPlans& plans, int plan) {
        if (plan >= 0 && static_cast<std::size_t>(plan) < plans.size())
            Add(plans[static_cast<std::size_t>(plan)]);
        else
            Add(plans);
    }

    // Sorted, with overlapping and touching ranges merged: each byte is swapped exactly once.
    std::vector<TRegion> Take() {
        std::sort(m_regions.begin(), m_regions.end(),
                  [](const TRegion& a, const TRegion& b) { return a.offset < b.offset; });
        std::vector<TRegion> merged;
        for (const TRegion& r : m_regions) {
            if (!merged.empty() && r.offset <= merged.back().offset + merged.back().size) {
                const std::size_t end = std::max(merged.back().offset + merged.back().size, r.offset + r.size);
                merged.back().size = end - merged.back().offset;
            } else {
                merged.push_back(r);
            }
        }
        return merged;
    }

private:
    const std::uint8_t* m_base;
    std::vector<TRegion> m_regions;
};

const TDatabase& LayoutOnly() {
    // Offsets are the same for every store; this one only lends its addresses.
    static const auto* store = new TDatabase;
    return *store;
}

std::uint8_t* StoreBytes(TDatabase& db) {
    return reinterpret_cast<std::uint8_t*>(&db);
}

const std::uint8_t* StoreBytes(const TDatabase& db) {
    return reinterpret_cast<const std::uint8_t*>(&db);
}

} // namespace

std::vector<TRegion> RegionsOf(std::span<const TTouched> touched) {
    const TDatabase& db = LayoutOnly();
    TRegions regions(db);
    for (const TTouched& t : touched) {
        // Moving or removing satellites rewrites the transponders' SatIndex, and moving or removing
        // transponders the channels' TPIndex: those bytes change with them.
        const bool renumbers = t.kind == TTouched::Kind::Reordered || t.kind == TTouched::Kind::Changed;
        if (renumbers && t.list == TListId::Satellites)
            regions.Add(db.TPList);
        if (renumbers && t.list == TListId::Transponders)
            regions.Add(db.ChannelsS);
        switch (t.list) {
        case TListId::LNBs:
            regions.List(db.LNBList, db.LNBCount, t);
            break;
        case TListId::Satellites:
            regions.List(db.SatList, db.SatCount, t);
            break;
        case TListId::Transponders:
            regions.List(db.TPList, db.TPCount, t);
            break;
        case TListId::ChannelsS:
            regions.List(db.ChannelsS, db.ChannelSCount, t);
            break;
        case TListId::ChannelsT:
            regions.List(db.ChannelsT, db.ChannelTCount, t);
            break;
        case TListId::ChannelsC:
            regions.List(db.ChannelsC, db.ChannelCCount, t);
            break;
        case TListId::PlansT:
            regions.Plans(db.FreqPlansT, t.plan);
            break;
        case TListId::PlansC:
            regions.Plans(db.FreqPlansC, t.plan);
            break;
        case TListId::Settings:
            // The spectrum slots the meter keeps beside its settings are part of them here: no command
            // edits them, but replacing the whole store does.
            regions.Add(db.SpectList1);
            regions.Add(db.SpectList2);
            regions.Add(db.SpectList3);
            regions.Add(db.SettingsS);
            regions.Add(db.SettingsT);
            regions.Add(db.SettingsC);
            regions.Add(db.SettingsGeneral);
            break;
        }
    }
    return regions.Take();
}

bool DiffersOnlyIn(const TDatabase& before, const TDatabase& after, std::span<const TRegion> regions) {
    std::size_t at = 0;
    const auto same = [&](std::size_t from, std::size_t to) {
        return to <= from || std::memcmp(StoreBytes(before) + from, StoreBytes(after) + from, to - from) == 0;
    };
    for (const TRegion& r : regions) {
        if (!same(at, r.offset))
            return false;
        at = r.offset + r.size;
    }
    return same(at, sizeof(TDatabase));
}

THistory::TStep THistory::Capture(const TDatabase& db, const TEdit& edit) {
    TStep step;
    step.serial = m_nextSerial++;
    step.label = edit.label;
    step.touched = edit.touched;
    step.regions = RegionsOf(edit.touched);
    std::size_t size = 0;
    for (const TRegion& r : step.regions)
        size += r.size;
    step.bytes.reserve(size);
    for (const TRegion& r : step.regions)
        step.bytes.insert(step.bytes.end(), StoreBytes(db) + r.offset, StoreBytes(db) + r.offset + r.size);

    // Where the focus goes: the record the change touched, or, undone, the record it took away (a deleted
    // record comes back where it was; an appended one is gone, so its neighbour).
    step.focusList = edit.focus.kind != TFocus::Kind::None ? edit.focus.list
                     : edit.touched.empty()                ? TListId::LNBs
                                                           : edit.touched.front().list;
    for (const TTouched& t : edit.touched) {
        if (t.list != step.focusList)
            continue;
        if (step.plan < 0)
            step.plan = t.plan;
        if (step.redoFocus < 0 && (t.kind == TTouched::Kind::Record || t.kind == TTouched::Kind::Appended)) {
            step.redoFocus = t.record;
            step.undoFocus = t.kind == TTouched::Kind::Record ? t.record : std::max(0, t.record - 1);
        }
    }
    if (edit.focus.kind == TFocus::Kind::Record)
        step.redoFocus = edit.focus.record;
    if (edit.undoFocus >= 0)
        step.undoFocus = edit.undoFocus;
    if (step.redoFocus < 0)
        step.redoFocus = step.undoFocus;
    step.undoSelect = edit.undoSelect;
    step.redoSelect = edit.redoSelect;
    return step;
}

bool THistory::Changed(const TDatabase& db, const TStep& step) {
    auto kept = step.bytes.begin();
    for (const TRegion& r : step.regions) {
        if (!std::equal(StoreBytes(db) + r.offset, StoreBytes(db) + r.offset + r.size, kept))
            return true;
        kept += static_cast<std::ptrdiff_t>(r.size);
    }
    return false;
}

void THistory::Commit(TStep step) {
    for (const TStep& s : m_redo)
        m_bytes -= s.bytes.size();
    m_redo.clear();
    m_bytes += step.bytes.size();
    m_undo.push_back(std::move(step));
    Trim();
}

void THistory::Widen(const TDatabase& db, const TEdit& edit) {
    if (m_undo.empty())
        return;
    TStep& step = m_undo.back();
    std::vector<TTouched> touched = step.touched;
    touched.insert(touched.end(), edit.touched.begin(), edit.touched.end());
    std::vector<TRegion> regions = RegionsOf(touched);
    // Every byte of the widened regions: from the step where it held it, otherwise from the store.
    std::vector<std::uint8_t> bytes;
    std::size_t size = 0;
    for (const TRegion& r : regions)
        size += r.size;
    bytes.reserve(size);
    std::size_t old = 0;    // the step's region at or after the byte being copied
    std::size_t oldPos = 0; // where that region's bytes start in step.bytes
    for (const TRegion& r : regions) {
        for (std::size_t at = r.offset; at < r.offset + r.size;) {
            while (old < step.regions.size() && step.regions[old].offset + step.regions[old].size <= at) {
                oldPos += step.regions[old].size;
                ++old;
            }
            const std::size_t end = r.offset + r.size;
            if (old < step.regions.size() && step.regions[old].offset <= at) {
                const TRegion& o = step.regions[old];
                const std::size_t until = std::min(end, o.offset + o.size);
                const auto from = step.bytes.begin() + static_cast<std::ptrdiff_t>(oldPos + (at - o.offset));
                bytes.insert(bytes.end(), from, from + static_cast<std::ptrdiff_t>(until - at));
                at = until;
            } else {
                const std::size_t until = old < step.regions.size() ? std::min(end, step.regions[old].offset) : end;
                bytes.insert(bytes.end(), StoreBytes(db) + at, StoreBytes(db) + until);
                at = until;
            }
        }
    }
    m_bytes += bytes.size();
    m_bytes -= step.bytes.size();
    step.touched = std::move(touched);
    step.regions = std::move(regions);
    step.bytes = std::move(bytes);
    if (edit.focus.kind == TFocus::Kind::Record)
        step.redoFocus = edit.focus.record;
    Trim();
}

void THistory::Swap(TDatabase& db, TStep& step) {
    auto kept = step.bytes.begin();
    for (const TRegion& r : step.regions) {
        std::swap_ranges(StoreBytes(db) + r.offset, StoreBytes(db) + r.offset + r.size, kept);
        kept += static_cast<std::ptrdiff_t>(r.size);
    }
}

const THistory::TStep* THistory::Undo(TDatabase& db) {
    if (m_undo.empty())
        return nullptr;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    Swap(db, m_redo.back());
    return &m_redo.back();
}

const THistory::TStep* THistory::Redo(TDatabase& db) {
    if (m_redo.empty())
        return nullptr;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    Swap(db, m_undo.back());
    return &m_undo.back();
}

void THistory::Clear() {
    m_undo.clear();
    m_redo.clear();
    m_bytes = 0;
    // Serials go on: a state of the store before the clear is never mistaken for one after it.
    m_base = m_nextSerial++;
    m_dropped = 0;
}

void THistory::Trim() {
    // The newest step stays whatever its size: an undo of the last change is always possible.
    while (m_undo.size() > 1 && (m_undo.size() > kMaxSteps || m_bytes > kMaxBytes)) {
        m_bytes -= m_undo.front().bytes.size();
        m_base = m_undo.front().serial; // with no step left to undo, the store is as it left it
        m_undo.pop_front();
        ++m_dropped;
    }
}

} // namespace db
