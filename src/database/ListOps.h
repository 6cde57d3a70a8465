#pragma once

// Generic operations over one dense list of the store: an array and its count. Every list (satellites,
// transponders, channels, plan entries) goes through these, so shifting is written once.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace db {

// Removes `pos`; the following records move down one place. The slot that was last keeps its old contents.
template <class T, std::size_t N, class Count>
void RemoveAt(std::array<T, N>& list, Count& count, std::size_t pos) {
    if (pos >= count)
        return;
    std::copy(list.begin() + pos + 1, list.begin() + count, list.begin() + pos);
    count = static_cast<Count>(count - 1);
}

// Removes every listed position in one pass. The order of `positions` does not matter; positions at or
// beyond the count and repeated positions are ignored. Returns how many records were removed.
template <class T, std::size_t N, class Count>
std::size_t RemoveMany(std::array<T, N>& list, Count& count, std::span<const int> positions) {
    std::array<bool, N> doomed{};
    std::size_t first = count;
    for (const int p : positions) {
        if (p >= 0 && static_cast<std::size_t>(p) < count) {
            doomed[static_cast<std::size_t>(p)] = true;
            first = std::min(first, static_cast<std::size_t>(p));
        }
    }
    std::size_t w = first;
    for (std::size_t r = first; r < count; ++r) {
        if (!doomed[r])
            list[w++] = list[r];
    }
    const std::size_t removed = count - w;
    count = static_cast<Count>(w);
    return removed;
}

// Where a record at `pos` ends up when the record at `from` is moved to `to` and the records in between
// shift by one. Positions outside the shifted range (including stale references beyond the count) stay.
constexpr std::size_t MovedPosition(std::size_t pos, std::size_t from, std::size_t to) {
    if (pos == from)
        return to;
    if (from < to && pos > from && pos <= to)
        return pos - 1;
    if (to < from && pos >= to && pos < from)
        return pos + 1;
    return pos;
}

// Moves the record at `from` to `to`; the records in between shift by one. Returns false (and changes
// nothing) when either position is outside the list or both are the same.
template <class T, std::size_t N>
bool MoveTo(std::array<T, N>& list, std::size_t count, std::size_t from, std::size_t to) {
    if (from >= count || to >= count || from == to)
        return false;
    if (from < to)
        std::rotate(list.begin() + from, list.begin() + from + 1, list.begin() + to + 1);
    else
        std::rotate(list.begin() + to, list.begin() + from, list.begin() + from + 1);
    return true;
}

// Appends `record` unless the list is full; returns its position, or -1 when there is no room.
template <class T, std::size_t N, class Count>
int Append(std::array<T, N>& list, Count& count, const T& record) {
    if (count >= N)
        return -1;
    list[count] = record;
    count = static_cast<Count>(count + 1);
    return static_cast<int>(count) - 1;
}

} // namespace db
