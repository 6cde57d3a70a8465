#pragma once

// The import of a tuning list as one step of the editor: the merge run by the editing session, which keeps
// what it touches for undo. Here rather than with the other edit functions because the store knows no
// tuning list.

#include "database/Edit.h"
#include "interchange/TuningMerge.h"

#include <string>

namespace ix {

using namespace db;

struct TTuningEdit {
    // The dry run on the store as it is: the report, or why nothing can change.
    TMergeResult preview;
    // Runs the merge; labelled "import NAME" after the source's file. Only of use when the preview is ok.
    TEdit edit;
};

// `set` merged into `db` with `options` (whose dryRun is ignored): the edit declares the lists the dry run
// says the merge touches, and must run on the store the dry run saw.
TTuningEdit TuningEdit(const TDatabase& db, TTuningSet set, TMergeOptions options);

} // namespace ix
