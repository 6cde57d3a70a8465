#include "widgets/FilterExpression.h"

#include "widgets/NumberFormat.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace widgets {

namespace {

bool IsNegation(TFilterOperator op) {
    switch (op) {
    case TFilterOperator::NotEqual:
    case TFilterOperator::NotLike:
    case TFilterOperator::NotBetween:
    case TFilterOperator::NotInList:
    case TFilterOperator::IsNotNull:
        return true;
    default:
        return false;
    }
}

// The operator a negation negates; every other operator stands for itself.
TFilterOperator Positive(TFilterOperator op) {
    switch (op) {
    case TFilterOperator::NotEqual:
        return TFilterOperator::Equal;
    case TFilterOperator::NotLike:
        return TFilterOperator::Like;
    case TFilterOperator::NotBetween:
        return TFilterOperator::Between;
    case TFilterOperator::NotInList:
        return TFilterOperator::InList;
    case TFilterOperator::IsNotNull:
        return TFilterOperator::IsNull;
    default:
        return op;
    }
}

// Decimals of a display format "0.00 MHz" (2), "0 MHz" (0); -1 for the natural text of a number.
int FormatDecimals(const QString& format) {
    qsizetype i = 0;
    while (i < format.size() && (format[i] == u'0' || format[i] == u'#'))
        ++i;
    if (i == 0)
        return -1;
    int decimals = 0;
    if (i < format.size() && format[i] == u'.') {
        ++i;
        while (i < format.size() && format[i] == u'0') {
            ++decimals;
            ++i;
        }
    }
    return decimals;
}

// The unit after the number in a display format: "MHz" of "0.00 MHz".
QString FormatUnit(const QString& format) {
    qsizetype i = 0;
    while (i < format.size() && (format[i] == u'0' || format[i] == u'#' || format[i] == u'.'))
        ++i;
    return i == 0 ? QString() : format.mid(i).trimmed();
}

double Shown(double value, int decimals) {
    if (decimals < 0 || !std::isfinite(value))
        return value;
    static constexpr std::array<double, 16> kPow10 = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    decimals = std::min(decimals, 15);
    const double scale = kPow10[static_cast<std::size_t>(decimals)];
    const double scaled = value * scale;
    if (std::abs(scaled) > 9e15)
        return value;
    const double frac = scaled - std::floor(scaled);
    if (std::abs(frac - 0.5) < 1e-6) {
        // Near a tie the product may have rounded either way: the formatter decides, exactly as the grid
        // shows the value.
        std::array<char, 64> buffer{};
        const auto written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
        double shown = value;
        if (written.ec == std::errc{})
            std::from_chars(buffer.data(), written.ptr, shown);
        return shown;
    }
    // A whole number divided by a power of ten is the double nearest the decimal shown, the same double
    // that reading the shown text gives.
    return std::nearbyint(scaled) / scale;
}

const QString& TextOf(const QVariant& cell, QString& buffer) {
    if (cell.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(cell.constData());
    buffer = cell.toString();
    return buffer;
}

QString NotWord(const TFilterTexts& texts) {
    // "NOT AND" less "AND": the word a negated group starts with in the filter bar.
    const QString notAnd = texts.boolOperators[static_cast<std::size_t>(TFilterBoolOperator::NotAnd)];
    const QString andWord = texts.boolOperators[static_cast<std::size_t>(TFilterBoolOperator::And)];
    if (notAnd.endsWith(andWord) && notAnd.size() > andWord.size())
        return notAnd.left(notAnd.size() - andWord.size()).trimmed();
    return notAnd;
}

QString ConditionText(const TFilterNode& c, const std::vector<TGridColumn>& columns, const TFilterTexts& texts,
                      const QLocale& locale) {
    if (c.column < 0 || c.column >= static_cast<int>(columns.size()))
        return {};
    const TGridColumn& column = columns[static_cast<std::size_t>(c.column)];
    const auto value = [&](int i) {
        if (i >= c.values.size())
            return texts.nullString;
        const QString text = FilterValueText(column, c.values[i], locale);
        return text.isEmpty() ? texts.nullString : text;
    };
    static const std::array<const char*, 6> kSymbols = {"=", "<>", "<", "<=", ">", ">="};
    const int op = static_cast<int>(c.op);
    const QString opText = op < 6 ? QString::fromLatin1(kSymbols[static_cast<std::size_t>(op)])
                                  : texts.operators[static_cast<std::size_t>(op)];
    QString text = column.caption + u' ' + opText;
    switch (FilterValueCount(c.op)) {
    case 0:
        break;
    case 1:
        text += u' ' + value(0);
        break;
    case 2:
        text += u' ' + value(0) + u' ' + texts.boolOperators[0].toLower() + u' ' + value(1);
        break;
    default: {
        QStringList items;
        for (int i = 0; i < c.values.size(); ++i)
            items << value(i);
        text += QStringLiteral(" (") + items.join(QStringLiteral(", ")) + u')';
    }
    }
    return text;
}

struct TNodeText {
    QString text;
    // Several conditions joined by this operator, not yet in parentheses.
    std::optional<bool> joinedByOr;
};

TNodeText NodeText(const TFilterNode& node, const std::vector<TGridColumn>& columns, const TFilterTexts& texts,
                   const QLocale& locale) {
    if (!node.group)
        return {ConditionText(node, columns, texts, locale), std::nullopt};
    const bool any = node.boolOperator == TFilterBoolOperator::Or || node.boolOperator == TFilterBoolOperator::NotOr;
    std::vector<TNodeText> parts;
    for (const TFilterNode& child : node.children) {
        TNodeText part = NodeText(child, columns, texts, locale);
        if (!part.text.isEmpty())
            parts.push_back(std::move(part));
    }
    if (parts.empty())
        return {};
    if (parts.size() == 1 && node.boolOperator != TFilterBoolOperator::NotAnd &&
        node.boolOperator != TFilterBoolOperator::NotOr)
        return parts.front();
    // Parentheses only where the operator changes: "a AND (b OR c)", never "(a AND b) AND c".
    QStringList shown;
    for (const TNodeText& part : parts) {
        const bool wrap = parts.size() > 1 && part.joinedByOr && *part.joinedByOr != any;
        shown << (wrap ? u'(' + part.text + u')' : part.text);
    }
    const QString joined = shown.join(u' ' + texts.boolOperators[any ? 1 : 0] + u' ');
    if (node.boolOperator == TFilterBoolOperator::NotAnd || node.boolOperator == TFilterBoolOperator::NotOr)
        return {NotWord(texts) + QStringLiteral(" (") + joined + u')', std::nullopt};
    return {joined, parts.size() > 1 ? std::optional(any) : std::nullopt};
}

} // namespace

int FilterValueCount(TFilterOperator op) {
    switch (op) {
    case TFilterOperator::IsNull:
    case TFilterOperator::IsNotNull:
        return 0;
    case TFilterOperator::Between:
    case TFilterOperator::NotBetween:
        return 2;
    case TFilterOperator::InList:
    case TFilterOperator::NotInList:
        return -1;
    default:
        return 1;
    }
}

bool FilterTakesPattern(TFilterOperator op) {
    return op == TFilterOperator::Like || op == TFilterOperator::NotLike;
}

TFilterNode TFilterNode::Group(TFilterBoolOperator op, std::vector<TFilterNode> children) {
    TFilterNode n;
    n.group = true;
    n.boolOperator = op;
    n.children = std::move(children);
    return n;
}

TFilterNode TFilterNode::Condition(int column, TFilterOperator op, QVariantList values) {
    TFilterNode n;
    n.group = false;
    n.column = column;
    n.op = op;
    n.values = std::move(values);
    return n;
}

bool TFilterNode::IsEmpty() const {
    return group && std::all_of(children.begin(), children.end(), [](const TFilterNode& c) { return c.IsEmpty(); });
}

bool TFilterNode::References(int c) const {
    if (!group)
        return column == c;
    return std::any_of(children.begin(), children.end(), [c](const TFilterNode& n) { return n.References(c); });
}

bool TFilterNode::OnlyOn(int c) const {
    if (!group)
        return column == c;
    bool any = false;
    for (const TFilterNode& child : children) {
        if (child.IsEmpty())
            continue;
        if (!child.OnlyOn(c))
            return false;
        any = true;
    }
    return any;
}

bool TFilterNode::operator==(const TFilterNode& other) const {
    if (group != other.group)
        return false;
    if (group)
        return boolOperator == other.boolOperator && children == other.children;
    return column == other.column && op == other.op && values == other.values;
}

TFilterNode Pruned(const TFilterNode& root) {
    if (!root.group)
        return root;
    TFilterNode out = TFilterNode::Group(root.boolOperator);
    for (const TFilterNode& child : root.children) {
        if (!child.IsEmpty())
            out.children.push_back(Pruned(child));
    }
    return out;
}

TFilterNode WithoutColumn(const TFilterNode& root, int column) {
    if (!root.group)
        return root.column == column ? TFilterNode::Group(TFilterBoolOperator::And) : root;
    TFilterNode out = TFilterNode::Group(root.boolOperator);
    for (const TFilterNode& child : root.children) {
        TFilterNode kept = WithoutColumn(child, column);
        if (!kept.IsEmpty())
            out.children.push_back(std::move(kept));
    }
    return out;
}

TFilterNode WithColumnFilter(const TFilterNode& root, int column, TFilterNode filter) {
    TFilterNode rest = WithoutColumn(root, column);
    if (filter.IsEmpty())
        return rest;
    if (rest.IsEmpty())
        return TFilterNode::Group(TFilterBoolOperator::And, {std::move(filter)});
    if (rest.group && rest.boolOperator == TFilterBoolOperator::And) {
        rest.children.push_back(std::move(filter));
        return rest;
    }
    return TFilterNode::Group(TFilterBoolOperator::And, {std::move(rest), std::move(filter)});
}

std::optional<TFilterNode> ColumnFilterOf(const TFilterNode& root, int column) {
    if (!root.group || root.boolOperator != TFilterBoolOperator::And)
        return std::nullopt;
    std::optional<TFilterNode> found;
    for (const TFilterNode& child : root.children) {
        if (!child.References(column))
            continue;
        if (found || !child.OnlyOn(column))
            return std::nullopt;
        found = child;
    }
    return found;
}

double ShownNumber(const TGridColumn& column, double value) {
    return Shown(value, FormatDecimals(column.displayFormat));
}

QString FilterValueText(const TGridColumn& column, const QVariant& value, const QLocale& locale) {
    if (!value.isValid())
        return {};
    if (column.Numeric() && value.typeId() != QMetaType::QString)
        return FormatNumber(value.toDouble(), column.displayFormat, locale);
    return value.toString();
}

std::optional<QVariant> ParseFilterValue(const TGridColumn& column, TFilterOperator op, const QString& text) {
    if (!column.Numeric() || FilterTakesPattern(op))
        return QVariant(text);
    QString number = text.trimmed();
    const QString unit = FormatUnit(column.displayFormat);
    if (!unit.isEmpty() && number.endsWith(unit, Qt::CaseInsensitive))
        number = number.left(number.size() - unit.size()).trimmed();
    number.replace(u',', u'.');
    static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!kNumber.match(number).hasMatch())
        return std::nullopt;
    const QByteArray ascii = number.toLatin1();
    const char* begin = ascii.constData();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto parsed = std::from_chars(begin, ascii.constData() + ascii.size(), value);
    if (parsed.ec != std::errc{} || !std::isfinite(value))
        return std::nullopt;
    return QVariant(value);
}

QStringList SplitFilterValues(const QString& text) {
    QStringList values;
    for (const QString& part : text.split(u';')) {
        const QString value = part.trimmed();
        if (!value.isEmpty())
            values << value;
    }
    return values;
}

QString JoinFilterValues(const QStringList& texts) {
    return texts.join(QStringLiteral("; "));
}

std::optional<QVariantList> ParseConditionValues(const TGridColumn& column, TFilterOperator op, const QString& first,
                                                 const QString& second, int* badField) {
    const auto fail = [badField](int field) -> std::optional<QVariantList> {
        if (badField)
            *badField = field;
        return std::nullopt;
    };
    QVariantList values;
    const int count = FilterValueCount(op);
    if (count < 0) {
        const QStringList items = SplitFilterValues(first);
        if (items.isEmpty())
            return fail(0);
        for (const QString& item : items) {
            std::optional<QVariant> v = ParseFilterValue(column, op, item);
            if (!v)
                return fail(0);
            values << *v;
        }
        return values;
    }
    for (int i = 0; i < count; ++i) {
        std::optional<QVariant> v = ParseFilterValue(column, op, i == 0 ? first : second);
        if (!v)
            return fail(i);
        values << *v;
    }
    return values;
}

std::pair<QString, QString> ConditionValueTexts(const TGridColumn& column, const TFilterNode& condition,
                                                const QLocale& locale) {
    if (FilterValueCount(condition.op) < 0) {
        QStringList items;
        for (const QVariant& v : condition.values)
            items << FilterValueText(column, v, locale);
        return {JoinFilterValues(items), {}};
    }
    return {FilterValueText(column, condition.values.value(0), locale),
            FilterValueText(column, condition.values.value(1), locale)};
}

QString FilterText(const TFilterNode& root, const std::vector<TGridColumn>& columns, const TFilterTexts& texts,
                   const QLocale& locale) {
    return NodeText(root, columns, texts, locale).text;
}

bool LikeMatch(QStringView text, QStringView pattern) {
    // Greedy with one back-tracking point: the last '%' seen takes one more character on a mismatch.
    qsizetype t = 0, p = 0, starP = -1, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == u'_' || pattern[p] == text[t].toCaseFolded())) {
            ++t;
            ++p;
        } else if (p < pattern.size() && pattern[p] == u'%') {
            starP = p++;
            starT = t;
        } else if (starP >= 0) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

struct TFilterEvaluator::Node {
    enum class Kind { All, Any, Condition };
    Kind kind = Kind::All;
    bool negate = false;
    std::vector<Node> children;

    int column = -1;
    TFilterOperator op = TFilterOperator::Equal; // never a negation: `negate` says so
    bool numeric = false;
    bool onText = false; // a pattern on a number column matches the shown text
    int decimals = -1;
    double a = 0, b = 0;
    std::vector<double> numbers; // sorted
    QString text, text2;
    QStringList texts;    // short lists: compared one by one
    QSet<QString> folded; // long lists: case-folded
};

TFilterEvaluator::TFilterEvaluator() = default;
TFilterEvaluator::~TFilterEvaluator() = default;
TFilterEvaluator::TFilterEvaluator(TFilterEvaluator&&) noexcept = default;
TFilterEvaluator& TFilterEvaluator::operator=(TFilterEvaluator&&) noexcept = default;

TFilterEvaluator::TFilterEvaluator(const TFilterNode& root, const std::vector<TGridColumn>& columns,
                                   DisplayText displayText)
    : m_displayText(std::move(displayText))
    , m_collator(QLocale()) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto prepare = [&](const auto& self, const TFilterNode& n) -> std::optional<Node> {
        Node out;
        if (n.group) {
            if (n.IsEmpty())
                return std::nullopt;
            const bool any = n.boolOperator == TFilterBoolOperator::Or || n.boolOperator == TFilterBoolOperator::NotOr;
            out.kind = any ? Node::Kind::Any : Node::Kind::All;
            out.negate = n.boolOperator == TFilterBoolOperator::NotAnd || n.boolOperator == TFilterBoolOperator::NotOr;
            for (const TFilterNode& child : n.children) {
                if (std::optional<Node> c = self(self, child))
                    out.children.push_back(std::move(*c));
            }
            return out;
        }
        if (n.column < 0 || n.column >= static_cast<int>(columns.size()))
            return std::nullopt; // a column the grid does not have: no condition
        const TGridColumn& column = columns[static_cast<std::size_t>(n.column)];
        out.kind = Node::Kind::Condition;
        out.column = n.column;
        out.op = Positive(n.op);
        out.negate = IsNegation(n.op);
        out.numeric = column.Numeric();
        out.onText = out.numeric && FilterTakesPattern(n.op);
        out.decimals = FormatDecimals(column.displayFormat);
        const bool numbers = out.numeric && !out.onText;
        if (numbers) {
            for (const QVariant& v : n.values)
                out.numbers.push_back(v.toDouble());
            if (!out.numbers.empty())
                out.a = out.numbers.front();
            if (out.numbers.size() > 1)
                out.b = out.numbers[1];
            if (out.op == TFilterOperator::Between && out.b < out.a)
                std::swap(out.a, out.b);
            std::sort(out.numbers.begin(), out.numbers.end());
        } else {
            for (const QVariant& v : n.values)
                out.texts << v.toString();
            out.text = out.texts.value(0);
            out.text2 = out.texts.value(1);
            if (out.op == TFilterOperator::Between && m_collator.compare(out.text2, out.text) < 0)
                std::swap(out.text, out.text2);
            if (out.op == TFilterOperator::Like)
                out.text = out.text.toCaseFolded();
            if (out.op == TFilterOperator::InList && out.texts.size() > 8) {
                for (const QString& t : std::as_const(out.texts))
                    out.folded.insert(t.toCaseFolded());
            }
        }
        return out;
    };
    if (std::optional<Node> root_ = prepare(prepare, root)) {
        if (root_->kind != Node::Kind::Condition && root_->children.empty())
            return;
        m_root = std::make_unique<Node>(std::move(*root_));
    }
}

bool TFilterEvaluator::AcceptsAll() const {
    return !m_root;
}

bool TFilterEvaluator::Accepts(std::span<const QVariant> cells) const {
    return !m_root || Evaluate(*m_root, cells);
}

bool TFilterEvaluator::Evaluate(const Node& node, std::span<const QVariant> cells) const {
    bool result = true;
    switch (node.kind) {
    case Node::Kind::All:
        result =
            std::all_of(node.children.begin(), node.children.end(), [&](const Node& c) { return Evaluate(c, cells); });
        break;
    case Node::Kind::Any:
        result = node.children.empty() || std::any_of(node.children.begin(), node.children.end(),
                                                      [&](const Node& c) { return Evaluate(c, cells); });
        break;
    case Node::Kind::Condition:
        result = static_cast<std::size_t>(node.column) < cells.size() &&
                 Test(node, cells[static_cast<std::size_t>(node.column)]);
        break;
    }
    return node.negate ? !result : result;
}

bool TFilterEvaluator::Test(const Node& node, const QVariant& cell) const {
    if (node.numeric && !node.onText) {
        if (!cell.isValid())
            return node.op == TFilterOperator::IsNull;
        const double v = Shown(cell.toDouble(), node.decimals);
        switch (node.op) {
        case TFilterOperator::Equal:
            return v == node.a;
        case TFilterOperator::Less:
            return v < node.a;
        case TFilterOperator::LessEqual:
            return v <= node.a;
        case TFilterOperator::Greater:
            return v > node.a;
        case TFilterOperator::GreaterEqual:
            return v >= node.a;
        case TFilterOperator::Between:
            return node.a <= v && v <= node.b;
        case TFilterOperator::InList:
            return std::binary_search(node.numbers.begin(), node.numbers.end(), v);
        default:
            return false;
        }
    }
    QString buffer;
    if (node.onText) // the text the row shows
        buffer = !cell.isValid() ? QString() : m_displayText ? m_displayText(cell, node.column) : cell.toString();
    const QString& s = node.onText ? buffer : TextOf(cell, buffer);
    switch (node.op) {
    case TFilterOperator::IsNull:
        return s.isEmpty();
    case TFilterOperator::Equal:
        return s.compare(node.text, Qt::CaseInsensitive) == 0;
    case TFilterOperator::Less:
        return m_collator.compare(s, node.text) < 0;
    case TFilterOperator::LessEqual:
        return m_collator.compare(s, node.text) <= 0;
    case TFilterOperator::Greater:
        return m_collator.compare(s, node.text) > 0;
    case TFilterOperator::GreaterEqual:
        return m_collator.compare(s, node.text) >= 0;
    case TFilterOperator::Between:
        return m_collator.compare(node.text, s) <= 0 && m_collator.compare(s, node.text2) <= 0;
    case TFilterOperator::Like:
        return LikeMatch(s, node.text);
    case TFilterOperator::InList:
        if (!node.folded.isEmpty())
            return node.folded.contains(s.toCaseFolded());
        return std::any_of(node.texts.begin(), node.texts.end(),
                           [&s](const QString& t) { return s.compare(t, Qt::CaseInsensitive) == 0; });
    default:
        return false;
    }
}

} // namespace widgets
