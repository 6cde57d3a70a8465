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
constexpr int kVersion = 1;
constexpr int kMaxDepth = 32;

constexpr std::array<const char*, kFilterOperatorCount> kOperatorNames = {
    "equal",   "notEqual", "less",       "lessEqual", "greater", "greaterEqual", "like",
    "notLike", "between",  "notBetween", "in",        "notIn",   "blank",        "notBlank",
};
constexpr std::array<const char*, kFilterBoolOperatorCount> kGroupNames = {"and", "or", "notAnd", "notOr"};

QString KeyOf(const TGridColumn& column) {
    return column.key.isEmpty() ? column.caption : column.key;
}

QJsonObject ToJson(const TFilterNode& node, const std::vector<TGridColumn>& columns) {
    QJsonObject o;
    if (node.group) {
        o[QStringLiteral("group")] = QLatin1String(kGroupNames[static_cast<std::size_t>(node.boolOperator)]);
        QJsonArray items;
        for (const TFilterNode& child : node.children) {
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
    const bool numbers = column.Numeric() && !FilterTakesPattern(node.op);
    for (const QVariant& v : node.values)
        values.append(numbers ? QJsonValue(v.toDouble()) : QJsonValue(v.toString()));
    o[QStringLiteral("values")] = values;
    return o;
}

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

template <std::size_t N>
int IndexOf(const std::array<const char*, N>& names, const QString& name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return static_cast<int>(i);
    }
    return -1;
}

std::optional<TFilterNode> FromJson(const QJsonValue& value, const std::vector<TGridColumn>& columns, int depth) {
    if (!value.isObject() || depth > kMaxDepth)
        return std::nullopt;
    const QJsonObject o = value.toObject();
    if (o.contains(QStringLiteral("group"))) {
        const int op = IndexOf(kGroupNames, o.value(QStringLiteral("group")).toString());
        const QJsonValue items = o.value(QStringLiteral("items"));
        if (op < 0 || !(items.isArray() || items.isUndefined()))
            return std::nullopt;
        TFilterNode group = TFilterNode::Group(static_cast<TFilterBoolOperator>(op));
        for (const QJsonValue item : items.toArray()) {
            std::optional<TFilterNode> child = FromJson(item, columns, depth + 1);
            if (!child)
                return std::nullopt;
            group.children.push_back(std::move(*child));
        }
        return group;
    }
    const int column = ColumnOf(o.value(QStringLiteral("column")).toString(), columns);
    const int op = IndexOf(kOperatorNames, o.value(QStringLiteral("operator")).toString());
    const QJsonValue values = o.value(QStringLiteral("values"));
    if (column < 0 || op < 0 || !(values.isArray() || values.isUndefined()))
        return std::nullopt;
    const auto filterOp = static_cast<TFilterOperator>(op);
    const QJsonArray list = values.toArray();
    const int wanted = FilterValueCount(filterOp);
    if (wanted >= 0 ? list.size() != wanted : list.isEmpty())
        return std::nullopt;
    const TGridColumn& c = columns[static_cast<std::size_t>(column)];
    QVariantList parsed;
    for (const QJsonValue v : list) {
        QString text;
        if (v.isString())
            text = v.toString();
        else if (v.isDouble())
            text = QString::number(v.toDouble(), 'g', 17);
        else
            return std::nullopt;
        // A number read as a number stays exactly that number; a text must read as one.
        std::optional<QVariant> value = v.isDouble() && c.Numeric() && !FilterTakesPattern(filterOp)
                                            ? QVariant(v.toDouble())
                                            : ParseFilterValue(c, filterOp, text);
        if (!value)
            return std::nullopt;
        parsed << *value;
    }
    return TFilterNode::Condition(column, filterOp, parsed);
}

} // namespace

QByteArray FilterToFlt(const TFilterNode& root, const std::vector<TGridColumn>& columns) {
    QJsonObject doc;
    doc[QStringLiteral("format")] = kFormat;
    doc[QStringLiteral("version")] = kVersion;
    doc[QStringLiteral("root")] =
        ToJson(root.group ? root : TFilterNode::Group(TFilterBoolOperator::And, {root}), columns);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

std::optional<TFilterNode> FilterFromFlt(const QByteArray& data, const std::vector<TGridColumn>& columns) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != kFormat || o.value(QStringLiteral("version")).toInt(0) < 1 ||
        o.value(QStringLiteral("version")).toInt(0) > kVersion)
        return std::nullopt;
    std::optional<TFilterNode> root = FromJson(o.value(QStringLiteral("root")), columns, 0);
    if (!root || !root->group)
        return std::nullopt;
    return root;
}

QString WriteFilterFile(const QString& path, const TFilterNode& root, const std::vector<TGridColumn>& columns) {
    // As the database is written: a pipe or device in its place is refused, never written into.
    const QByteArray data = FilterToFlt(root, columns);
    const TFileWrite written =
        ReplaceFile(QFile::encodeName(path).toStdString(),
                    {reinterpret_cast<const std::uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())});
    return written.ok() ? QString() : QString::fromStdString(written.status.message);
}

std::optional<TFilterNode> ReadFilterFile(const QString& path, const std::vector<TGridColumn>& columns,
                                          QString* error) {
    std::vector<std::uint8_t> bytes;
    const TDbStatus read = ReadFileGuarded(QFile::encodeName(path).toStdString(), TFileKind::Filter, bytes);
    if (!read.ok()) {
        if (error)
            *error = QString::fromStdString(read.message);
        return std::nullopt;
    }
    return FilterFromFlt(QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                         columns);
}

} // namespace widgets
