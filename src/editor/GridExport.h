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

// The visible columns, by index, in the order the header shows them.
std::vector<int> ShownColumns(const TGridView& grid);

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

// What an export writes, in the order the export dialog offers the types.
enum class TExportType { Xls, Xlsx, Csv, Pdf };
inline constexpr int kExportTypeCount = 4;

// The type an export writes for the dialog's answer `path` with the type `filter` chosen (its position in
// the offered types): a typed extension that names one of the types chooses that type whatever is chosen
// ("list.pdf" with the .xls type chosen is a PDF); otherwise the chosen type.
TExportType ExportTypeOf(const QString& path, int filter);
// The file name extension of a type, without the dot.
QString ExportExtension(TExportType type);
// `path` with the type's extension in place of the one it has ("list.txt" -> "list.pdf", "list" ->
// "list.pdf"); a name that has it already, in any case, stays. A leading dot starts a hidden file's name,
// not an extension.
QString WithExportExtension(const QString& path, TExportType type);
// The sheet format of a type other than PDF.
TSheetFormat SheetFormatOf(TExportType type);

// The file a save dialog's answer `chosen` names, as an absolute path: a relative answer is taken in the
// folder of the `proposal` it was given, not in the program's current folder.
QString ExportTargetPath(const QString& chosen, const QString& proposal);

} // namespace editor
