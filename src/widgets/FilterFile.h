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
// nullopt for anything that is not a filter over these columns: not JSON, another format, an unknown
// column or operator, the wrong number or kind of values, nesting deeper than any builder makes.
std::optional<TFilterNode> FilterFromFlt(const QByteArray& data, const std::vector<TGridColumn>& columns);

// Written beside the target and renamed over it, as the database is; the message (naming the file and the
// reason) on failure, empty on success.
QString WriteFilterFile(const QString& path, const TFilterNode& root, const std::vector<TGridColumn>& columns);
// nullopt when the file cannot be read or is not a filter over these columns. A file that cannot be read
// (no regular file, larger than a filter can be, an I/O error) sets `error` to the message naming it; a
// file that is read but is no filter over these columns leaves it empty.
std::optional<TFilterNode> ReadFilterFile(const QString& path, const std::vector<TGridColumn>& columns,
                                          QString* error = nullptr);

} // namespace widgets
