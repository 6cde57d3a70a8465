#pragma once

// What a grid column is to the grid: its caption, the kind of value it holds, its alignment and its display
// format. The filters read the same description to know whether a column compares numbers or text.

#include <QString>
#include <QVariant>
#include <Qt>

namespace widgets {

enum class TColumnKind { Integer, Float, Text };

struct TGridColumn {
    QString caption;
    TColumnKind kind = TColumnKind::Text;
    Qt::Alignment align = Qt::AlignLeft;
    QString displayFormat; // "0 MHz", "0.00 MHz"...; empty: the natural text of the value
    // What saved filters call the column. It stays when the caption is translated; empty: the first caption.
    QString key = {};

    bool Numeric() const { return kind != TColumnKind::Text; }
};

// A numeric cell's value, read directly for the types the grids keep (whole numbers and numbers): QVariant's
// general conversion costs about two hundred instructions, and sorting, filtering and fitting a column ask
// it of every cell.
inline double CellNumber(const QVariant& cell) {
    switch (cell.typeId()) {
    case QMetaType::LongLong:
        return static_cast<double>(*static_cast<const qlonglong*>(cell.constData()));
    case QMetaType::Double:
        return *static_cast<const double*>(cell.constData());
    default:
        return cell.toDouble();
    }
}

} // namespace widgets
