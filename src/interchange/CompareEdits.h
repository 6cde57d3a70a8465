#pragma once

// The compare-and-copy panel's changes as steps of the editor: copying records of the other file into this
// one, and putting this one in the other's order. The other file is shared with the step's function, which
// the session may run again (redo) long after the panel opened another file.

#include "database/Edit.h"
#include "interchange/DatabaseMerge.h"

#include <memory>
#include <optional>
#include <vector>

namespace ix {

using namespace db;

struct TCopyEdit {
    // The dry run on the store as it is: what would come, or the list that would overflow.
    TDatabaseMergeResult preview;
    // Runs the copy; labelled by the number of records (and plans) it brings. Only of use when the preview
    // is ok and brings something.
    TEdit edit;
};

// The records `selection` chooses in `other` copied into `db`, with what they refer to; a satellite or a
// transponder with its contents when `withContents`. The edit declares the lists the dry run says the copy
// touches, and must run on the store the dry run saw.
TCopyEdit CopyRecordsEdit(const TDatabase& db, std::shared_ptr<const TDatabase> other,
                          std::vector<TRecordSelection> selection, bool withContents);

// How many records (plans counted as one each) a copy brings.
int AddedCount(const TDatabaseMergeReport& report);

// `db`'s lists (some of kOrderedLists; empty: all) put in the order of `reference`; nothing (nullopt) when
// every record already stands where the reference puts it.
std::optional<TEdit> OrderLikeEdit(const TDatabase& db, std::shared_ptr<const TDatabase> reference,
                                   std::vector<TListId> lists);

} // namespace ix
