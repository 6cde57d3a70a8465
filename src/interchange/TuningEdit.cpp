#include "interchange/TuningEdit.h"

#include <memory>

namespace ix {

TTuningEdit TuningEdit(const TDatabase& db, TTuningSet set, TMergeOptions options) {
    TTuningEdit result{PreviewTuning(db, set, options), {}};
    options.dryRun = false;
    TEdit& edit = result.edit;
    edit.label = {TextId::EditImport, TextId::EditImport, 1, set.sourceName};
    if (!result.preview.ok()) {
        edit.mutate = [](TDatabase&) {};
        return result;
    }
    edit.touched = result.preview.touched;
    // The set is kept by the step's function, which the session may call after the caller's copy is gone.
    edit.mutate = [set = std::make_shared<const TTuningSet>(std::move(set)), options](TDatabase& store) {
        MergeTuning(store, *set, options);
    };
    return result;
}

} // namespace ix
