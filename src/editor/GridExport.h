#pragma once

// A grid as a sheet of texts: the column captions, then every row the grid shows, in the order and with
// the filter the user set, each cell the text the grid displays. What an export writes, and what a copy
// puts on the clipboard, is exactly what is on screen.

#include "interchange/sheets/SheetWriter.h"

#include <QList>
#include <QString>
namespace widgets {
class TGridView;
} // namespace widgets

namespace editor {

using namespace ix;
using namespace widgets;

// `rows`: the visible rows to take (by position); all of them when empty.
TSheet SheetOf(const TGridView& grid, const QString& name, const QList<int>& rows = {});

} // namespace editor
