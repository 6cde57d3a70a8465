/*
 * Puts a database's satellites, transponders and channel lists in the order of another database,
 * and words the result. Matching is done once, file → reference, so bToA walks the reference in
 * its order and aToB marks the file's unmatched records. Each chosen list gets a new-to-old
 * permutation, which ReorderList applies only when some record moves.
 */
#include "interchange/DatabaseMerge.h"
#include "interchange/Identity.h"

#include <algorithm>

namespace ix {

TOrderResult OrderLike(TDatabase& file, const TDatabase& reference, std::span<const TListId> lists) {
    // Matched once, before anything moves: every order is one of positions within its own list, which
    // reordering another list does not change (it only rewrites references into it).
    const TDatabaseMatch match = MatchDatabases(file, reference);
    TOrderResult result;
    for (const TListId list : kOrderedLists) {
        if (!lists.empty() && std::find(lists.begin(), lists.end(), list) == lists.end())
            continue;
        const TListMatch& m = match[list];
        // For example, file [A,B,C] and reference [C,A] give bToA [2,0], and then B, unmatched, is
        // appended: the order is [2,0,1], with 3 moved and 1 lacking.
        std::vector<std::size_t> order; // new position → old
        order.reserve(m.aToB.size());
        for (const int i : m.bToA) {
            if (i >= 0)
                order.push_back(static_cast<std::size_t>(i));
        }
        const std::size_t matched = order.size();
        for (std::size_t i = 0; i < m.aToB.size(); ++i) {
            if (m.aToB[i] < 0)
                order.push_back(i);
        }
        TOrderReport& report = result.lists.emplace_back();
        report.list = list;
        report.count = static_cast<int>(order.size());
        report.lacking = static_cast<int>(order.size() - matched);
        // Counts positions whose record changes. A list already in the reference's order gets 0
        // and is neither reordered nor reported as touched.
        for (std::size_t k = 0; k < order.size(); ++k)
            report.moved += order[k] != k;
        if (report.moved > 0) {
            ReorderList(file, list, -1, order);
            result.touched.push_back(TTouched::Reordered(list));
        }
    }
    return result;
}

std::vector<std::string> OrderReportLines(const TTextConstants& texts, const TOrderResult& result) {
    std::vector<std::string> lines;
    for (const TOrderReport& r : result.lists) {
        const std::string name = texts.Text(ListNameText(r.list));
        const std::string moved = std::to_string(r.moved);
        const std::string count = std::to_string(r.count);
        // The lacking count appears only when some records have no match in the reference.
        lines.push_back(r.lacking == 0
                            ? texts.Format(TextId::OrderMoved, {name, moved, count})
                            : texts.Format(TextId::OrderMovedLacking, {name, moved, count, std::to_string(r.lacking)}));
    }
    return lines;
}

} // namespace ix
