#pragma once

// What the GUI tests share besides the stores: reading a grid as text and writing a store as a file.

#include "TestStores.h"
#include "database/DatabaseFile.h"
#include "widgets/GridView.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <vector>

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

// A window's title as the title bar shows it: the modified mark "*" where "[*]" stands, when modified.
inline QString ShownTitle(const QWidget& window) {
    QString title = window.windowTitle();
    title.replace(QStringLiteral("[*]"), window.isWindowModified() ? QStringLiteral("*") : QString());
    return title;
}

// Records in ascending order, whatever order they were selected in.
inline std::vector<int> Sorted(const QList<int>& records) {
    std::vector<int> v(records.begin(), records.end());
    std::sort(v.begin(), v.end());
    return v;
}
