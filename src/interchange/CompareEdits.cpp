/*
 * Builds editor steps for the compare panel. Each builder runs its operation once on a copy of the
 * store as a dry run, and takes the touched lists and the label count from that preview. It stores
 * in mutate a closure that repeats the operation on the session's store. That closure holds the
 * other store through a shared_ptr, so it stays alive for a redo.
 */
#include "interchange/CompareEdits.h"

#include <numeric>

namespace ix {

int AddedCount(const TDatabaseMergeReport& report) {
    // Adds up the entries of report.added, starting from zero; an empty report gives 0.
    return std::accumulate(report.added.begin(), report.added.end(), 0);
}

TCopyEdit CopyRecordsEdit(const TDatabase& db, std::shared_ptr<const TDatabase> other,
                          std::vector<TRecordSelection> selection, bool withContents) {
    // A dry run needs a store to write into, though it writes nothing: a copy keeps the caller's const.
    auto scratch = std::make_unique<TDatabase>(db);
    // The trailing flag is true for this dry run; mutate passes false to make the real copy.
    TCopyEdit result{CopyRecords(*scratch, *other, selection, {withContents, true}), {}};
    TEdit& edit = result.edit;
    const int added = AddedCount(result.preview.report);
    edit.label = {TextId::EditCopyRecord, TextId::EditCopyRecords, added};
    // A failed or empty preview still gets a label and a mutate that does nothing, with no touched
    // lists; callers must check preview before running the step.
    if (!result.preview.ok() || added == 0) {
        edit.mutate = [](TDatabase&) {};
        return result;
    }
    edit.touched = result.preview.touched;
    // `other` and `selection` move into the closure, because the parameters are not used after
    // this point.
    edit.mutate = [other = std::move(other), selection = std::move(selection), withContents](TDatabase& store) {
        CopyRecords(store, *other, selection, {withContents, false});
    };
    return result;
}

std::optional<TEdit> OrderLikeEdit(const TDatabase& db, std::shared_ptr<const TDatabase> reference,
                                   std::vector<TListId> lists) {
    auto scratch = std::make_unique<TDatabase>(db);
    const TOrderResult preview = OrderLike(*scratch, *reference, lists);
    // No touched list means every record already stands in the reference's order.
    if (preview.touched.empty())
        return std::nullopt;
    TEdit edit;
    edit.label = {TextId::EditApplyOrder, TextId::EditApplyOrder, 1};
    edit.touched = preview.touched;
    edit.mutate = [reference = std::move(reference), lists = std::move(lists)](TDatabase& store) {
        OrderLike(store, *reference, lists);
    };
    return edit;
}

} // namespace ix
