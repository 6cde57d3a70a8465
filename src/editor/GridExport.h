#pragma once

// A grid as a sheet: the column captions, then every row the grid shows, in the order and with the filter
// the user set, each cell the text the grid displays. What an export writes, and what a copy puts on the
// clipboard, is exactly what is on screen; a sheet file also learns which columns show numbers, so that
// spreadsheet programs get numbers (shown with the same text) where the grid shows them.
//
// Also the name and folder an export proposes.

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

// `name` with every character a file name cannot hold on this system or on Windows (where exported
// lists travel) replaced by "_": / \ : * ? " < > |, NUL and the other control characters.
QString SafeFileName(QString name);

// The path an export proposes for the file `name`: in `lastFolder` (where the user exported last) while it
// exists, else beside the database (`databasePath`, the file loaded last) while that folder exists, else
// in `home` (empty: the user's home folder). Never a relative path, which a file dialog would resolve in
// the program's folder.
QString ExportProposal(const QString& name, const QString& lastFolder, const QString& databasePath,
                       const QString& home = {});

// The file a save dialog's answer `chosen` names, as an absolute path: a relative answer is taken in the
// folder of the `proposal` it was given, not in the program's current folder.
QString ExportTargetPath(const QString& chosen, const QString& proposal);

} // namespace editor
