#pragma once

// Rows of a spreadsheet inserted into a list as one step of the editor: the paste of the clipboard and the
// import of a CSV file. Here rather than with the other edit functions because the store knows no table.

#include "database/Edit.h"
#include "interchange/TableImport.h"

#include <string>

namespace ix {

using namespace db;

// Inserts the records `read` holds (which must be ok) after record `after` of its list (-1: before the
// first; the count: at the end). Labelled "paste N", or "import NAME" when `source` names a file. The new
// records have the focus and are selected, after the step and after a redo.
TEdit PasteEdit(const TDatabase& db, const TTableRead& read, int after, const std::string& source = {});

} // namespace ix
