#pragma once

// What the GUI tests share besides the stores: reading a grid as text and writing a store as a file.

#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "widgets/GridView.h"

#include <QFile>
#include <QString>
#include <QStringList>

using namespace db;
using namespace widgets;

// The texts of one grid record, cell by cell.
inline QStringList RowTexts(const TGridView* grid, int record) {
    QStringList cells;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        cells << grid->DisplayText(record, c);
    return cells;
}

inline bool WriteStore(const QString& path, const TDatabase& db) {
    return WriteDatabase(QFile::encodeName(path).toStdString(), db).ok();
}
