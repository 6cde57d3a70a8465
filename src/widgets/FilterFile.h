#pragma once

// The filter builder's files (*.flt): a filter expression as JSON, its columns named by their keys so that
// a file stays valid when the captions are translated, and serves any grid that has those columns.
//
//   {"format": "ztq-filter", "version": 1,
//    "root": {"group": "and", "items": [
//        {"column": "Satellite", "operator": "equal", "values": ["Astra 19.2E"]},
//        {"column": "Frequency", "operator": "between", "values": [10700, 11700]}]}}
//
// A group is {"group": "and" | "or" | "notAnd" | "notOr", "items": [...]}, a condition is
// {"column": key, "operator": name, "values": [...]} with the operators equal, notEqual, less, lessEqual,
// greater, greaterEqual, like, notLike, between, notBetween, in, notIn, blank, notBlank. Values are JSON
// numbers on number columns (like / notLike take texts) and texts on text columns.

#include "widgets/FilterExpression.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace widgets {

QByteArray FilterToFlt(const TFilterNode& root, const std::vector<TGridColumn>& columns);

// Why a file gives no filter for a grid.
enum class TFltProblem {
    None,
    Unreadable,      // the file could not be read
    Truncated,       // the JSON ends before it is complete
    NotJson,         // the JSON breaks at `offset`
    NotAFilter,      // another format, or a root that is no group
    Malformed,       // the item at `where` is neither a group nor a condition
    Version,         // `name` is the version the file gives
    UnknownColumn,   // `name` is the column the file names
    UnknownOperator, // `name` is the operator or group operator the file names
    ValueCount,      // `column` with `op` takes FilterValueCount(op) values, the file gives `given`
    BadValue,        // `name` is a value `column` with `op` cannot compare
    TooDeep,         // groups nested deeper than kFltMaxDepth
};
inline constexpr int kFltMaxDepth = 32;

struct TFltRead {
    std::optional<TFilterNode> filter; // set exactly when `problem` is None
    TFltProblem problem = TFltProblem::None;
    QString name;
    QString where;
    qint64 offset = 0;
    int column = -1;
    TFilterOperator op = TFilterOperator::Equal;
    int given = 0;
};

// A filter over these columns, or what keeps the data from being one: not JSON, another format or version,
// an unknown column or operator, the wrong number or kind of values, nesting deeper than any builder makes.
TFltRead ReadFlt(const QByteArray& data, const std::vector<TGridColumn>& columns);
std::optional<TFilterNode> FilterFromFlt(const QByteArray& data, const std::vector<TGridColumn>& columns);
// The reason in the user's words, empty for a filter (and for a file that could not be read, whose reason
// is the file layer's).
QString FltProblemText(const TFltRead& read, const std::vector<TGridColumn>& columns, const TFilterTexts& texts);

// Written beside the target and renamed over it, as the database is; the message (naming the file and the
// reason) on failure, empty on success.
QString WriteFilterFile(const QString& path, const TFilterNode& root, const std::vector<TGridColumn>& columns);
// Unreadable, with the file layer's message naming the file and the reason in `name`, when the file cannot be
// read (no regular file, larger than a filter can be, an I/O error); otherwise what ReadFlt makes of it.
TFltRead ReadFilterFile(const QString& path, const std::vector<TGridColumn>& columns);

} // namespace widgets
