/*
 * Writes a grid's filter tree as a JSON .flt document and reads it back, stopping at the first
 * problem found. FilterToFlt wraps the root in a document with format and version, and ToJson
 * turns nodes into objects that name columns by key and operators by fixed names. ReadFlt checks
 * the JSON syntax, the format, the version and that the root is a group, then FromJson rebuilds
 * the tree recursively, recording in the shared TFltRead where it stopped and why. FltProblemText
 * turns that record into a message, and WriteFilterFile and ReadFilterFile move the bytes through
 * the database file helpers.
 */
#include "widgets/FilterFile.h"

#include "database/FileIo.h"
#include "database/FileRead.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace widgets {

using namespace db;

namespace {

const QString kFormat = QStringLiteral("ztq-filter");
// ReadFlt accepts only a JSON number exactly equal to this.
constexpr int kVersion = 1;
// Indented output up to 256 KiB is kept; anything larger is written compact.
constexpr qsizetype kIndentedUpTo = 256 * 1024;

// Indexed by the TFilterOperator value, so this order must follow the enum. The names are what
// files contain, so renaming one makes older files unreadable.
constexpr std::array<const char*, kFilterOperatorCount> kOperatorNames = {
    "equal",   "notEqual", "less",       "lessEqual", "greater", "greaterEqual", "like",
    "notLike", "between",  "notBetween", "in",        "notIn",   "blank",        "notBlank",
};
// Indexed by the TFilterBoolOperator value, in the enum's order.
constexpr std::array<const char*, kFilterBoolOperatorCount> kGroupNames = {"and", "or", "notAnd", "notOr"};

// A column without a key is written and found under its caption.
QString KeyOf(const TGridColumn& column) {
    return column.key.isEmpty() ? column.caption : column.key;
}

QJsonObject ToJson(const TFilterNode& node, const std::vector<TGridColumn>& columns) {
    QJsonObject o;
    if (node.group) {
        o[QStringLiteral("group")] = QLatin1String(kGroupNames[static_cast<std::size_t>(node.boolOperator)]);
        QJsonArray items;
        for (const TFilterNode& child : node.children) {
            // A condition whose column is out of range is left out of the file. This is what makes
            // columns.at below safe for children, and FilterToFlt wraps a bare condition root in a
            // group so it passes this check too.
            if (child.group || (child.column >= 0 && child.column < static_cast<int>(columns.size())))
                items.append(ToJson(child, columns));
        }
        o[QStringLiteral("items")] = items;
        return o;
    }
    const TGridColumn& column = columns.at(static_cast<std::size_t>(node.column));
    o[QStringLiteral("column")] = KeyOf(column);
    o[QStringLiteral("operator")] = QLatin1String(kOperatorNames[static_cast<std::size_t>(node.op)]);
    QJsonArray values;
    // Only a number column with a non-pattern operator writes JSON numbers. A like pattern on a
    // number column stays text.
    const bool numbers = column.Numeric() && !FilterTakesPattern(node.op);
    for (const QVariant& v : node.values)
        values.append(numbers ? QJsonValue(v.toDouble()) : QJsonValue(v.toString()));
    o[QStringLiteral("values")] = values;
    return o;
}

// An exact match on the key (or caption for keyless columns) comes first. Only then is the caption
// tried without regard to case, so "frequency" finds the column captioned "Frequency" when no key
// equals it.
int ColumnOf(const QString& key, const std::vector<TGridColumn>& columns) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (KeyOf(columns[c]) == key)
            return static_cast<int>(c);
    }
    for (std::size_t c = 0; c < columns.size(); ++c) { // written by hand with the caption on screen
        if (columns[c].caption.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(c);
    }
    return -1;
}

// Case-sensitive lookup that returns -1 for an unknown name. A value that is not a string reads as
// an empty text, which no name matches.
template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    }
    return -1;
}

// A JSON value as the message quotes it: texts as they are, anything else as JSON.
QString Quoted(const QJsonValue& v) {
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (v.isNull())
        return QStringLiteral("null");
    // QJsonDocument serializes only arrays and objects, so the value is wrapped in a one-element
    // array. mid then strips the brackets, and the text is cut to 80 characters.
    QJsonArray wrapper{v};
    const QByteArray json = QJsonDocument(wrapper).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2)).left(80);
}

// Nested paths read like "root/items/2/items/0". A failing child returns nullopt without touching
// `read`, so the deepest problem and its path are what remain.
std::optional<TFilterNode> FromJson(const QJsonValue& value, const std::vector<TGridColumn>& columns, int depth,
                                    const QString& where, TFltRead& read) {
    const auto fail = [&read](TFltProblem problem) -> std::optional<TFilterNode> {
        read.problem = problem;
        return std::nullopt;
    };
    // The root has depth 0, so a node kFltMaxDepth levels below it is still accepted.
    if (depth > kFltMaxDepth)
        return fail(TFltProblem::TooDeep);
    // Set before any check, so a Malformed result names the node being read.
    read.where = where;
    if (!value.isObject())
        return fail(TFltProblem::Malformed);
    const QJsonObject o = value.toObject();
    if (o.contains(QStringLiteral("group"))) {
        const QJsonValue name = o.value(QStringLiteral("group"));
        const int op = IndexOf(kGroupNames, name.toString());
        if (op < 0) {
            read.name = Quoted(name);
            return fail(TFltProblem::UnknownOperator);
        }
        const QJsonValue items = o.value(QStringLiteral("items"));
        // A missing "items" gives an empty group, which stands for no condition.
        if (!(items.isArray() || items.isUndefined()))
            return fail(TFltProblem::Malformed);
        TFilterNode group = TFilterNode::Group(static_cast<TFilterBoolOperator>(op));
        const QJsonArray list = items.toArray();
        group.children.reserve(static_cast<std::size_t>(list.size()));
        for (qsizetype i = 0; i < list.size(); ++i) {
            std::optional<TFilterNode> child =
                FromJson(list[i], columns, depth + 1, where + QStringLiteral("/items/") + QString::number(i), read);
            if (!child)
                return std::nullopt;
            group.children.push_back(std::move(*child));
        }
        return group;
    }
    // Any object without "group" is taken as a condition and must carry both "column" and
    // "operator".
    if (!o.contains(QStringLiteral("column")) || !o.contains(QStringLiteral("operator")))
        return fail(TFltProblem::Malformed);
    const QJsonValue key = o.value(QStringLiteral("column"));
    const int column = ColumnOf(key.toString(), columns);
    // A number or other non-string key is rejected as an unknown column, quoted as JSON.
    if (!key.isString() || column < 0) {
        read.name = Quoted(key);
        return fail(TFltProblem::UnknownColumn);
    }
    const QJsonValue opName = o.value(QStringLiteral("operator"));
    const int op = IndexOf(kOperatorNames, opName.toString());
    if (op < 0) {
        read.name = Quoted(opName);
        return fail(TFltProblem::UnknownOperator);
    }
    const QJsonValue values = o.value(QStringLiteral("values"));
    if (!(values.isArray() || values.isUndefined()))
        return fail(TFltProblem::Malformed);
    const auto filterOp = static_cast<TFilterOperator>(op);
    // Stored before the value checks so that ValueCount and BadValue messages can name the column
    // and operator.
    read.column = column;
    read.op = filterOp;
    const QJsonArray list = values.toArray();
    const int wanted = FilterValueCount(filterOp);
    // Between wants 2, so three values fail with given = 3. A list operator (-1) fails only when
    // its list is empty.
    if (wanted >= 0 ? list.size() != wanted : list.isEmpty()) {
        read.given = static_cast<int>(list.size());
        return fail(TFltProblem::ValueCount);
    }
    const TGridColumn& c = columns[static_cast<std::size_t>(column)];
    QVariantList parsed;
    for (const QJsonValue v : list) {
        // A number read as a number stays exactly that number; a text must read as one (files from before
        // numbers were written as numbers quote them).
        std::optional<QVariant> value;
        if (v.isDouble())
            value = c.Numeric() && !FilterTakesPattern(filterOp)
                        ? std::optional(QVariant(v.toDouble()))
                        : ParseFilterValue(c, filterOp, QString::number(v.toDouble(), 'g', 17));
        else if (v.isString())
            value = ParseFilterValue(c, filterOp, v.toString());
        // A value that is neither number nor text (bool, null, array, object) also ends up here.
        if (!value) {
            read.name = Quoted(v);
            return fail(TFltProblem::BadValue);
        }
        parsed << *value;
    }
    return TFilterNode::Condition(column, filterOp, parsed);
}

// Whether nothing but blanks follows `offset`: the JSON stopped because the data did.
bool EndsAt(const QByteArray& data, qint64 offset) {
    // A negative offset is clamped to 0, so the whole data is scanned.
    for (qint64 i = std::max<qint64>(offset, 0); i < data.size(); ++i) {
        const char c = data[i];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return false;
    }
    return true;
}

} // namespace

QByteArray FilterToFlt(const TFilterNode& root, const std::vector<TGridColumn>& columns) {
    QJsonObject doc;
    doc[QStringLiteral("format")] = kFormat;
    doc[QStringLiteral("version")] = kVersion;
    doc[QStringLiteral("root")] =
        ToJson(root.group ? root : TFilterNode::Group(TFilterBoolOperator::And, {root}), columns);
    // Indented, a file reads well by hand; a filter of thousands of conditions is written compact, so that it
    // stays well within the size a filter file may have (10,000 conditions take about 600 KB).
    const QJsonDocument json(doc);
    QByteArray indented = json.toJson(QJsonDocument::Indented);
    // The indented text is always built first, and the compact one only when that is too large.
    return indented.size() <= kIndentedUpTo ? indented : json.toJson(QJsonDocument::Compact);
}

TFltRead ReadFlt(const QByteArray& data, const std::vector<TGridColumn>& columns) {
    TFltRead read;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        // A cut-off file breaks where it ends.
        const bool truncated = data.trimmed().isEmpty() || EndsAt(data, error.offset);
        read.problem = truncated ? TFltProblem::Truncated : TFltProblem::NotJson;
        read.offset = truncated ? data.size() : error.offset;
        return read;
    }
    const QJsonObject o = doc.object();
    // doc.object() of an array document is empty, and isObject rejects that case as well.
    if (!doc.isObject() || o.value(QStringLiteral("format")).toString() != kFormat) {
        read.problem = TFltProblem::NotAFilter;
        return read;
    }
    const QJsonValue version = o.value(QStringLiteral("version"));
    if (!version.isDouble() || version.toDouble() != kVersion) {
        read.problem = TFltProblem::Version;
        read.name = version.isString() ? u'"' + version.toString() + u'"' : Quoted(version);
        return read;
    }
    const QJsonValue root = o.value(QStringLiteral("root"));
    // Only a group is accepted as the root. A root condition is reported as not a filter, not as
    // malformed.
    if (!root.isObject() || !root.toObject().contains(QStringLiteral("group"))) {
        read.problem = TFltProblem::NotAFilter;
        return read;
    }
    read.filter = FromJson(root, columns, 0, QStringLiteral("root"), read);
    // A nullopt with no recorded problem is still reported, as Malformed.
    if (!read.filter && read.problem == TFltProblem::None)
        read.problem = TFltProblem::Malformed;
    return read;
}

// The problem record is dropped; callers get only the filter or nullopt.
std::optional<TFilterNode> FilterFromFlt(const QByteArray& data, const std::vector<TGridColumn>& columns) {
    return ReadFlt(data, columns).filter;
}

QString FltProblemText(const TFltRead& read, const std::vector<TGridColumn>& columns, const TFilterTexts& texts) {
    // The caption is empty when read.column is outside `columns`. read.op indexes texts.operators
    // directly.
    const auto condition = [&]() -> std::pair<QString, QString> {
        const QString column = read.column >= 0 && static_cast<std::size_t>(read.column) < columns.size()
                                   ? columns[static_cast<std::size_t>(read.column)].caption
                                   : QString();
        return {column, texts.operators[static_cast<std::size_t>(read.op)]};
    };
    switch (read.problem) {
    case TFltProblem::None:
    // Unreadable gets no text here; ReadFilterFile leaves the file layer's message in read.name.
    case TFltProblem::Unreadable:
        return {};
    case TFltProblem::Truncated:
        return texts.fltTruncated.arg(read.offset);
    case TFltProblem::NotJson:
        return texts.fltNotJson.arg(read.offset);
    case TFltProblem::NotAFilter:
        return texts.fltNotAFilter;
    case TFltProblem::Malformed:
        return texts.fltMalformed.arg(read.where);
    case TFltProblem::Version:
        return texts.fltVersion.arg(read.name, QString::number(kVersion));
    case TFltProblem::UnknownColumn:
        return texts.fltUnknownColumn.arg(read.name);
    case TFltProblem::UnknownOperator:
        return texts.fltUnknownOperator.arg(read.name);
    case TFltProblem::ValueCount: {
        const auto [column, op] = condition();
        const int wanted = FilterValueCount(read.op);
        // List operators have no fixed count, so their message names only the column and operator.
        if (wanted < 0)
            return texts.fltValueList.arg(column, op);
        return texts.fltValueCount.arg(column, op, QString::number(wanted), QString::number(read.given));
    }
    case TFltProblem::BadValue: {
        const auto [column, op] = condition();
        return texts.fltBadValue.arg(column, op, read.name);
    }
    case TFltProblem::TooDeep:
        return texts.fltTooDeep.arg(kFltMaxDepth);
    }
    // Reached only for a problem value outside the enum's cases.
    return {};
}

// Returns an empty text on success, otherwise the message of the failed write.
QString WriteFilterFile(const QString& path, const TFilterNode& root, const std::vector<TGridColumn>& columns) {
    // As the database is written: a pipe or device in its place is refused, never written into.
    const QByteArray data = FilterToFlt(root, columns);
    const TFileWrite written =
        ReplaceFile(QFile::encodeName(path).toStdString(),
                    {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
    return written.ok() ? QString() : QString::fromStdString(written.status.message);
}

TFltRead ReadFilterFile(const QString& path, const std::vector<TGridColumn>& columns) {
    std::vector<std::uint8_t> bytes;
    const TDbStatus read = ReadFileGuarded(QFile::encodeName(path).toStdString(), TFileKind::Filter, bytes);
    // A failed read skips parsing entirely. The result has no filter and carries the read's status
    // message as its name.
    if (!read.ok()) {
        TFltRead unreadable;
        unreadable.problem = TFltProblem::Unreadable;
        unreadable.name = QString::fromStdString(read.message);
        return unreadable;
    }
    // The bytes are copied into a QByteArray so that the shared parser can read them.
    return ReadFlt(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                   columns);
}

} // namespace widgets
