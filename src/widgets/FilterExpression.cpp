/*
 * Builds, edits, renders and evaluates filter trees: conditions on one grid column each, joined by
 * AND or OR groups that may be negated. Free functions edit the tree one column at a time, parse
 * and format values by a column's display format, and render the tree as text for the filter bar.
 * TTextOrder compares texts with their digit runs in numeric order. TFilterEvaluator compiles a
 * tree once: Prepare flattens nested groups of the same kind and turns negations into flags, Merge
 * folds conditions on one column into range, text-set or pattern nodes and bundles many of them
 * into a per-value cache, and Index files the children of a large OR by the values they need.
 * Accepts then walks that compiled tree for each row, and Remembered nodes write their caches
 * during this walk even though the methods are const.
 */
#include "widgets/FilterExpression.h"

#include "widgets/NumberFormat.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

namespace widgets {

namespace {

// True for the five operators that negate another one; Prepare keeps their Positive form plus a
// negate flag, so Test only ever handles positive operators.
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
    // The leading run of '0' and '#' is the integer part; a format that starts with anything else
    // gives -1, and Shown then leaves values unrounded.
    qsizetype i = 0;
    while (i < format.size() && (format[i] == u'0' || format[i] == u'#'))
        ++i;
    if (i == 0)
        return -1;
    int decimals = 0;
    // Only zeros after the point count as decimals: "0.0#" gives 1, because the loop stops at '#'.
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
    // Skips the same number part, point included; "0.00 MHz" stops at the space and trimming
    // leaves "MHz". A format with no leading number part has no unit.
    qsizetype i = 0;
    while (i < format.size() && (format[i] == u'0' || format[i] == u'#' || format[i] == u'.'))
        ++i;
    return i == 0 ? QString() : format.mid(i).trimmed();
}

// Rounds a value to the decimals the column shows, so that filters compare what the user sees.
// Shown(2.346, 2) scales to 234.6, has fraction 0.6, rounds to 235 and returns 2.35.
double Shown(double value, int decimals) {
    if (decimals < 0 || !std::isfinite(value))
        return value;
    static constexpr std::array<double, 16> kPow10 = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Capped at 15 so the table index stays in range; a format with more decimals rounds at 15.
    decimals = std::min(decimals, 15);
    const double scale = kPow10[static_cast<std::size_t>(decimals)];
    const double scaled = value * scale;
    // Beyond 9e15 the product is close to or past 2^53, where every double is already whole, so
    // rounding would change nothing and the value is returned as is.
    if (std::abs(scaled) > 9e15)
        return value;
    // floor rounds down, so frac lies in [0, 1) for negative values too. For 1.005 with 2 decimals
    // the product lies within 1e-6 of a tie; the formatter writes the exact binary value, just
    // under 1.005, as "1.00", and the result is 1.0.
    const double frac = scaled - std::floor(scaled);
    if (std::abs(frac - 0.5) < 1e-6) {
        // Near a tie the product may have rounded either way: the formatter decides, exactly as the grid
        // shows the value.
        std::array<char, 64> buffer{};
        const auto written =
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
        double shown = value;
        // If formatting fails, the unrounded value stands.
        if (written.ec == std::errc{})
            std::from_chars(buffer.data(), written.ptr, shown);
        return shown;
    }
    // A whole number divided by a power of ten is the double nearest the decimal shown, the same double
    // that reading the shown text gives.
    return std::nearbyint(scaled) / scale;
}

// When the variant holds a QString this returns a reference into it with no copy; otherwise it
// converts into the caller's buffer. The result stays valid only while both the cell and the
// buffer live.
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
    // If the NOT AND text does not end in the AND word, or is nothing but that word, the whole NOT
    // AND text serves as the prefix.
    if (notAnd.endsWith(andWord) && notAnd.size() > andWord.size())
        return notAnd.left(notAnd.size() - andWord.size()).trimmed();
    return notAnd;
}

// Renders one condition as caption, operator and values. A column index outside the grid yields an
// empty text, which NodeText then drops.
QString ConditionText(const TFilterNode& c, const std::vector<TGridColumn>& columns, const TFilterTexts& texts,
                      const QLocale& locale) {
    if (c.column < 0 || c.column >= static_cast<int>(columns.size()))
        return {};
    const TGridColumn& column = columns[static_cast<std::size_t>(c.column)];
    // Missing values, and values that format to nothing, show as the null string from texts.
    const auto value = [&](int i) {
        if (i >= c.values.size())
            return texts.nullString;
        const QString text = FilterValueText(column, c.values[i], locale);
        return text.isEmpty() ? texts.nullString : text;
    };
    // The first six enum values of the operator are shown as symbols; higher ones take their word
    // from texts.operators at the same index.
    static const std::array<const char*, 6> kSymbols = {"=", "<>", "<", "<=", ">", ">="};
    const int op = static_cast<int>(c.op);
    const QString opText = op < 6 ? QString::fromLatin1(kSymbols[static_cast<std::size_t>(op)])
                                  : texts.operators[static_cast<std::size_t>(op)];
    QString text = column.caption + u' ' + opText;
    // Between joins its two values with the first bool-operator word in lower case, e.g. "Price
    // between 1 and 5"; list operators (count -1) put every value in parentheses, separated by
    // commas.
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

// The text of a rendered subtree and, for an unparenthesised join of several parts, whether OR
// joined them, so that the parent knows whether to wrap it.
struct TNodeText {
    QString text;
    // Several conditions joined by this operator, not yet in parentheses.
    std::optional<bool> joinedByOr;
};

// Renders recursively and drops children whose text is empty, such as empty groups and conditions
// on unknown columns.
TNodeText NodeText(const TFilterNode& node, const std::vector<TGridColumn>& columns, const TFilterTexts& texts,
                   const QLocale& locale) {
    if (!node.group)
        return {ConditionText(node, columns, texts, locale), std::nullopt};
    // NOT OR counts as OR both for the joining word and for deciding on parentheses.
    const bool any = node.boolOperator == TFilterBoolOperator::Or || node.boolOperator == TFilterBoolOperator::NotOr;
    std::vector<TNodeText> parts;
    for (const TFilterNode& child : node.children) {
        TNodeText part = NodeText(child, columns, texts, locale);
        if (!part.text.isEmpty())
            parts.push_back(std::move(part));
    }
    if (parts.empty())
        return {};
    // A single part under a plain group passes through with its joinedByOr, so the grandparent can
    // still wrap it; a negated group always gets the NOT word and its own parentheses.
    if (parts.size() == 1 && node.boolOperator != TFilterBoolOperator::NotAnd &&
        node.boolOperator != TFilterBoolOperator::NotOr)
        return parts.front();
    // Parentheses only where the operator changes: "a AND (b OR c)", never "(a AND b) AND c".
    QStringList shown;
    for (const TNodeText& part : parts) {
        // A part is wrapped only if it is itself a join of the other operator. A single part under
        // a negated group is not wrapped, since the group's parentheses already close it: NOT AND
        // over (b OR c) shows "NOT (b OR c)".
        const bool wrap = parts.size() > 1 && part.joinedByOr && *part.joinedByOr != any;
        shown << (wrap ? u'(' + part.text + u')' : part.text);
    }
    const QString joined = shown.join(u' ' + texts.boolOperators[any ? 1 : 0] + u' ');
    // A negated group reports no joinedByOr, because its text is already closed in parentheses.
    if (node.boolOperator == TFilterBoolOperator::NotAnd || node.boolOperator == TFilterBoolOperator::NotOr)
        return {NotWord(texts) + QStringLiteral(" (") + joined + u')', std::nullopt};
    return {joined, parts.size() > 1 ? std::optional(any) : std::nullopt};
}

} // namespace

// How many values an operator takes: 0 for the null tests, 2 for the between forms, -1 for any
// number (the list forms), 1 for all others. Callers treat a negative count as a list.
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

// A condition is never empty. A group is empty when all its children are, so a group with no
// children, or only empty groups below it, counts as empty because all_of over nothing is true.
bool TFilterNode::IsEmpty() const {
    return group && std::all_of(children.begin(), children.end(), [](const TFilterNode& c) { return c.IsEmpty(); });
}

// Searches the whole subtree; a single condition on c is enough.
bool TFilterNode::References(int c) const {
    if (!group)
        return column == c;
    return std::any_of(children.begin(), children.end(), [c](const TFilterNode& n) { return n.References(c); });
}

// Every non-empty child must itself be only on c, and at least one must exist, so an empty group
// answers false rather than a vacuous true.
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

// Groups compare operator and children recursively, since comparing the vectors calls this
// operator; conditions compare column, operator and values. Fields that belong to the other kind
// are ignored.
bool TFilterNode::operator==(const TFilterNode& other) const {
    if (group != other.group)
        return false;
    if (group)
        return boolOperator == other.boolOperator && children == other.children;
    return column == other.column && op == other.op && values == other.values;
}

// Copies the tree and drops empty subgroups at every level; the root group is kept even if it ends
// up with no children.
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

// A condition on the column becomes an empty AND group, which its parent then drops; groups left
// empty vanish as well. OR(a1, AND(a2)) without column a becomes an empty OR, and a root that is
// itself a condition on the column comes back as an empty group.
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

// Replaces every condition on the column with `filter`, ANDed with what remains. If the remainder
// is a plain AND the filter joins it as one more child; any other remainder (an OR, a negated AND,
// a lone condition) is set beside the filter in a new AND.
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

// Finds the one child of a root AND that is only on the column, as WithColumnFilter places it.
// Yields nullopt if the root is no plain AND, if no child touches the column, if two children
// touch it, or if the touching child also involves other columns.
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

// A cell number as the column displays it, rounded by the decimals of its display format.
double ShownNumber(const TGridColumn& column, double value) {
    return Shown(value, FormatDecimals(column.displayFormat));
}

// An invalid value gives an empty text, which ConditionText shows as the null string. Non-string
// values on a numeric column go through the display format; strings, such as Like patterns, stay
// as typed.
QString FilterValueText(const TGridColumn& column, const QVariant& value, const QLocale& locale) {
    if (!value.isValid())
        return {};
    if (column.Numeric() && value.typeId() != QMetaType::QString)
        return FormatNumber(value.toDouble(), column.displayFormat, locale);
    return value.toString();
}

// Text columns and Like patterns keep the text as it is. For numbers, a trailing unit of the
// display format is stripped in any case, a comma counts as the decimal point, and only an
// optional sign with plain digits passes: "12,5 MHz" under "0.00 MHz" gives 12.5, while "1e3" and
// "1.000,5" give nullopt.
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
    // from_chars does not accept a leading '+', so it is skipped; the pattern check leaves only
    // ASCII digits and at most one point.
    const QByteArray ascii = number.toLatin1();
    const char* begin = ascii.constData();
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto parsed = std::from_chars(begin, ascii.constData() + ascii.size(), value);
    // A digit run too long for a double makes from_chars report out of range, and the value is
    // rejected.
    if (parsed.ec != std::errc{} || !std::isfinite(value))
        return std::nullopt;
    return QVariant(value);
}

// List values are separated by ';'; each part is trimmed and empty parts are dropped, so "a; ;b;"
// gives a and b. JoinFilterValues puts them back together with "; ".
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

// Parses the edit fields for `op` into a values list. On failure it writes the failing field to
// badField, when one is given: 0 for the first field or for the list, 1 for the second.
std::optional<QVariantList> ParseConditionValues(const TGridColumn& column, TFilterOperator op, const QString& first,
                                                 const QString& second, int* badField) {
    const auto fail = [badField](int field) -> std::optional<QVariantList> {
        if (badField)
            *badField = field;
        return std::nullopt;
    };
    QVariantList values;
    const int count = FilterValueCount(op);
    // List operators read only the first field, split at ';'; an empty list fails.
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
    // The null tests take no values and succeed with an empty list.
    for (int i = 0; i < count; ++i) {
        std::optional<QVariant> v = ParseFilterValue(column, op, i == 0 ? first : second);
        if (!v)
            return fail(i);
        values << *v;
    }
    return values;
}

// Fills the edit fields back from a condition: a list goes into the first field joined by "; ",
// otherwise the first two values. Absent values come out as invalid variants and so as empty text.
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

// No escape character. The pattern must already be case folded, as Prepare stores it: only the
// text's characters are folded here. '_' matches any one character and '%' any run.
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
    // '%' left at the end of the pattern matches the empty rest of the text.
    while (p < pattern.size() && pattern[p] == u'%')
        ++p;
    return p == pattern.size();
}

namespace {

// Only ASCII digits count, so digits of other scripts take part in the text comparison.
bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// Both '.' and ',' act as the decimal point when numbers in texts are compared.
bool IsDecimalPoint(QChar c) {
    return c == u'.' || c == u',';
}

// Moves k past a run of digits and returns that run.
QStringView Digits(QStringView s, qsizetype& k) {
    const qsizetype start = k;
    while (k < s.size() && IsDigit(s[k]))
        ++k;
    return s.mid(start, k - start);
}

// Compares the numbers that start at a[i] and b[j] and moves past them. A fraction counts where both have one
// ("19.2" and "19.10" are 19.2 and 19.1); leading zeros count only when nothing else differs (`tie`).
int CompareNumbers(QStringView a, qsizetype& i, QStringView b, qsizetype& j, int& tie) {
    const QStringView x = Digits(a, i);
    const QStringView y = Digits(b, j);
    // Strips leading zeros but keeps at least one digit, so "007" compares as "7" and "000" as
    // "0".
    qsizetype zx = 0, zy = 0;
    while (zx + 1 < x.size() && x[zx] == u'0')
        ++zx;
    while (zy + 1 < y.size() && y[zy] == u'0')
        ++zy;
    const QStringView sx = x.mid(zx), sy = y.mid(zy);
    // Without leading zeros, the longer run is the larger number; comparing digit by digit works
    // for any length with no overflow.
    if (sx.size() != sy.size())
        return sx.size() < sy.size() ? -1 : 1;
    for (qsizetype k = 0; k < sx.size(); ++k) {
        if (sx[k] != sy[k])
            return sx[k] < sy[k] ? -1 : 1;
    }
    // Equal values remember the first difference in zero padding, "7" before "07", as the final
    // tiebreak.
    if (tie == 0 && x.size() != y.size())
        tie = x.size() < y.size() ? -1 : 1;
    const auto fraction = [](QStringView s, qsizetype k) {
        return k + 1 < s.size() && IsDecimalPoint(s[k]) && IsDigit(s[k + 1]);
    };
    // Fractions are compared only when both numbers go on with a point and a digit; otherwise the
    // point is left to the text comparison.
    if (!fraction(a, i) || !fraction(b, j))
        return 0;
    ++i;
    ++j;
    const QStringView fx = Digits(a, i);
    const QStringView fy = Digits(b, j);
    // The shorter fraction is padded with zeros: "19.2" against "19.10" compares 2 with 1, while
    // "1.5" and "1.50" are equal and the shorter sorts first by `tie`.
    for (qsizetype k = 0; k < std::max(fx.size(), fy.size()); ++k) {
        const QChar cx = k < fx.size() ? fx[k] : u'0';
        const QChar cy = k < fy.size() ? fy[k] : u'0';
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    if (tie == 0 && fx.size() != fy.size())
        tie = fx.size() < fy.size() ? -1 : 1;
    return 0;
}

} // namespace

// Collates by the default locale at construction, ignoring case.
TTextOrder::TTextOrder()
    : m_collator(QLocale()) {
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
}

// Walks both texts in runs: two digit runs compare as numbers, two text runs by the collator, and
// a digit against a letter puts the digit first. "file9" < "file10" and "a2" < "ab".
int TTextOrder::Compare(QStringView a, QStringView b) const {
    // The texts between the numbers follow the collation; a number comes before a text.
    qsizetype i = 0, j = 0;
    int tie = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = IsDigit(a[i]);
        const bool digitB = IsDigit(b[j]);
        if (digitA && digitB) {
            if (const int c = CompareNumbers(a, i, b, j, tie); c != 0)
                return c;
            continue;
        }
        if (digitA != digitB)
            return digitA ? -1 : 1;
        qsizetype endA = i, endB = j;
        while (endA < a.size() && !IsDigit(a[endA]))
            ++endA;
        while (endB < b.size() && !IsDigit(b[endB]))
            ++endB;
        if (const int c = m_collator.compare(a.mid(i, endA - i), b.mid(j, endB - j)); c != 0)
            return c < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    // When every run so far is equal, the text with runs left over sorts after the other.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return tie;
}

namespace {

// Closed ranges of numbers, sorted and apart. A strict bound is the next double inward, which no cell value
// can fall between.
using TRanges = std::vector<std::pair<double, double>>;

// Drops NaN and inverted ranges, sorts the rest, and joins those that overlap or share an end:
// [1,3], [2,5], [7,7] become [1,5], [7,7].
TRanges Normalised(TRanges ranges) {
    std::erase_if(ranges,
                  [](const auto& r) { return std::isnan(r.first) || std::isnan(r.second) || r.first > r.second; });
    std::sort(ranges.begin(), ranges.end());
    TRanges out;
    for (const auto& r : ranges) {
        if (!out.empty() && r.first <= out.back().second)
            out.back().second = std::max(out.back().second, r.second);
        else
            out.push_back(r);
    }
    return out;
}

// Expects both inputs normalised. A two-pointer sweep emits each overlap and moves past whichever
// range ends first: [1,5] against [3,4], [5,9] gives [3,4], [5,5].
TRanges Intersection(const TRanges& x, const TRanges& y) {
    TRanges out;
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const double lo = std::max(x[i].first, y[j].first);
        const double hi = std::min(x[i].second, y[j].second);
        if (lo <= hi)
            out.emplace_back(lo, hi);
        if (x[i].second < y[j].second)
            ++i;
        else
            ++j;
    }
    return out;
}

// Finds the last range that starts at or below v and checks that v does not pass its end; the
// ranges must be normalised. NaN finds no range and so is never inside.
bool InRanges(const TRanges& ranges, double v) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), v,
                               [](double value, const std::pair<double, double>& r) { return value < r.first; });
    return it != ranges.begin() && v <= std::prev(it)->second;
}

QSet<QString> Intersection(const QSet<QString>& x, const QSet<QString>& y) {
    QSet<QString> out = x;
    out.intersect(y);
    return out;
}

// Conditions on one column that merge, when the group holds more than one of them.
constexpr std::size_t kMergeAt = 2;
// Conditions left on one column from which the group remembers its verdict per cell value.
constexpr std::size_t kRememberAt = 8;
// What a column's memory holds at most before it starts again.
constexpr qsizetype kMemoryLimit = 1 << 16;

} // namespace

// The compiled form of a filter tree. `kind` decides which fields count: groups use children,
// conditions use column, op and the values, merged kinds use ranges, folded and the pattern sets,
// and Remembered caches the verdict of its one child.
struct TFilterEvaluator::Node {
    enum class Kind {
        All,
        Any,
        Condition,
        Ranges,     // the cell's shown number lies in one of `ranges`
        TextSet,    // the cell's text, folded, is one of `folded`
        Patterns,   // the cell's text matches one of: `folded` whole, `prefixes`, `suffixes`, `infixes`, `texts`
        Remembered, // children[0] on the cell of `column`, remembered per cell value
    };
    Kind kind = Kind::All;
    bool negate = false;
    std::vector<Node> children;
    int single = -1; // the one column every condition in it is on, or -1

    int column = -1;
    TFilterOperator op = TFilterOperator::Equal; // never a negation: `negate` says so
    bool numeric = false;
    bool onText = false; // a pattern on a number column matches the shown text
    int decimals = -1;
    // First and second number of a numeric condition; for Between, Prepare puts them in order so
    // that a <= b.
    double a = 0, b = 0;
    std::vector<double> numbers; // sorted
    // First and second text; Between keeps text <= text2 in TTextOrder, and Like keeps text case
    // folded.
    QString text, text2;
    QStringList texts;    // short lists: compared one by one
    QSet<QString> folded; // long lists and text sets: case-folded
    TRanges ranges;
    QSet<QString> prefixes, suffixes, infixes; // folded
    // The distinct lengths of the entries in each set, so MatchesPatterns cuts from the cell text
    // only pieces that can hit.
    std::vector<qsizetype> prefixLengths, suffixLengths, infixLengths;

    // Caches of a Remembered node, written while it is evaluated: numbers are keyed by the raw
    // cell value, texts by the unfolded cell text, and blankVerdict stays -1 until a blank cell
    // has been evaluated.
    mutable QHash<QString, bool> textMemory;
    mutable std::unordered_map<double, bool> numberMemory;
    mutable int blankVerdict = -1;

    // Of an OR of many AND groups: each group that needs its cell on some column to be one of a few values
    // is filed under those values, so that a row tries only the groups its values can satisfy.
    struct TKeyColumn {
        int column = -1;
        bool numeric = false;
        int decimals = -1;
        // Keys are the filter's values; lookups round the cell by `decimals` first, as Test does.
        std::unordered_map<double, std::vector<std::uint32_t>> byNumber;
        QHash<QString, std::vector<std::uint32_t>> byText; // folded
    };
    struct TIndex {
        std::vector<std::uint32_t> always; // the children without such a need
        std::vector<TKeyColumn> columns;
    };
    // Null unless Index found enough children to file.
    std::unique_ptr<TIndex> index;

    bool IsGroup() const { return kind == Kind::All || kind == Kind::Any; }
};

namespace {

// Groups of an OR from which an index pays.
constexpr std::size_t kIndexAt = 16;

} // namespace

// For an OR of at least kIndexAt children: each child that is a non-negated AND and has a part
// pinning one column to a few values is filed under each of those values, keyed by its first such
// part; children without such a part go to `always`. If fewer than kIndexAt children get filed, no
// index is kept.
void TFilterEvaluator::Index(Node& any) const {
    if (any.kind != Node::Kind::Any || any.children.size() < kIndexAt)
        return;
    // The values a condition needs its cell to have, or nothing when it takes others too.
    struct TKey {
        int column = -1;
        bool numeric = false;
        int decimals = -1;
        std::vector<double> numbers;
        QStringList texts;
    };
    // Only positive Equal and InList conditions, Ranges made of single points, and TextSets pin
    // values; number keys keep the filter's values, and text keys are folded.
    const auto keyOf = [](const Node& c) -> std::optional<TKey> {
        if (c.negate)
            return std::nullopt;
        TKey key{c.column, c.numeric, c.decimals, {}, {}};
        if (c.kind == Node::Kind::Condition && c.numeric && !c.onText &&
            (c.op == TFilterOperator::Equal || c.op == TFilterOperator::InList)) {
            key.numbers = c.op == TFilterOperator::Equal ? std::vector<double>{c.a} : c.numbers;
            return key;
        }
        if (c.kind == Node::Kind::Condition && !c.numeric &&
            (c.op == TFilterOperator::Equal || c.op == TFilterOperator::InList)) {
            for (const QString& t : c.texts)
                key.texts << t.toCaseFolded();
            return key;
        }
        if (c.kind == Node::Kind::Ranges &&
            std::all_of(c.ranges.begin(), c.ranges.end(), [](const auto& r) { return r.first == r.second; })) {
            for (const auto& r : c.ranges)
                key.numbers.push_back(r.first);
            return key;
        }
        if (c.kind == Node::Kind::TextSet) {
            key.texts = QStringList(c.folded.begin(), c.folded.end());
            return key;
        }
        return std::nullopt;
    };
    auto index = std::make_unique<Node::TIndex>();
    std::size_t keyed = 0;
    for (std::size_t i = 0; i < any.children.size(); ++i) {
        const Node& child = any.children[i];
        std::optional<TKey> key;
        // A child that is not a plain AND is never filed, not even a lone Equal condition.
        if (child.kind == Node::Kind::All && !child.negate) {
            for (const Node& part : child.children) {
                if ((key = keyOf(part)))
                    break;
            }
        }
        if (!key) {
            index->always.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        ++keyed;
        auto column = std::find_if(index->columns.begin(), index->columns.end(),
                                   [&](const Node::TKeyColumn& k) { return k.column == key->column; });
        if (column == index->columns.end()) {
            index->columns.push_back({key->column, key->numeric, key->decimals, {}, {}});
            column = std::prev(index->columns.end());
        }
        for (double v : key->numbers) {
            std::vector<std::uint32_t>& list = column->byNumber[v];
            // Skips a repeat of the same child under one value, as InList (3, 3) would add.
            if (list.empty() || list.back() != i)
                list.push_back(static_cast<std::uint32_t>(i));
        }
        for (const QString& t : std::as_const(key->texts)) {
            std::vector<std::uint32_t>& list = column->byText[t];
            if (list.empty() || list.back() != i)
                list.push_back(static_cast<std::uint32_t>(i));
        }
    }
    if (keyed >= kIndexAt)
        any.index = std::move(index);
}

TFilterEvaluator::TFilterEvaluator() = default;
TFilterEvaluator::~TFilterEvaluator() = default;
TFilterEvaluator::TFilterEvaluator(TFilterEvaluator&&) noexcept = default;
TFilterEvaluator& TFilterEvaluator::operator=(TFilterEvaluator&&) noexcept = default;

// A tree that compiles to nothing, or to a group without children, leaves m_root null, and the
// evaluator then accepts every row.
TFilterEvaluator::TFilterEvaluator(const TFilterNode& root, const std::vector<TGridColumn>& columns,
                                   DisplayText displayText)
    : m_displayText(std::move(displayText)) {
    if (std::optional<Node> prepared = Prepare(root, columns)) {
        if (prepared->IsGroup() && prepared->children.empty())
            return;
        m_root = std::make_unique<Node>(std::move(*prepared));
    }
}

// Compiles a TFilterNode recursively. Empty groups and conditions on a column index the grid lacks
// yield nullopt, and the parent skips them.
std::optional<TFilterEvaluator::Node> TFilterEvaluator::Prepare(const TFilterNode& n,
                                                                const std::vector<TGridColumn>& columns) const {
    Node out;
    if (n.group) {
        if (n.IsEmpty())
            return std::nullopt;
        const bool any = n.boolOperator == TFilterBoolOperator::Or || n.boolOperator == TFilterBoolOperator::NotOr;
        out.kind = any ? Node::Kind::Any : Node::Kind::All;
        out.negate = n.boolOperator == TFilterBoolOperator::NotAnd || n.boolOperator == TFilterBoolOperator::NotOr;
        for (const TFilterNode& child : n.children) {
            std::optional<Node> c = Prepare(child, columns);
            if (!c)
                continue;
            // Only non-negated children of the same kind are spliced in; a NOT group keeps its own
            // node so that its negation still covers all its children.
            if (c->kind == out.kind && !c->negate) { // (a AND (b AND c)) is (a AND b AND c)
                for (Node& grandchild : c->children)
                    out.children.push_back(std::move(grandchild));
            } else {
                out.children.push_back(std::move(*c));
            }
        }
        // Merge runs before Index, and each child group was merged in its own Prepare, so the
        // index also sees merged Ranges and TextSet parts as keys.
        Merge(out, columns);
        Index(out);
        return out;
    }
    if (n.column < 0 || n.column >= static_cast<int>(columns.size()))
        return std::nullopt; // a column the grid does not have: no condition
    const TGridColumn& column = columns[static_cast<std::size_t>(n.column)];
    out.kind = Node::Kind::Condition;
    out.column = n.column;
    out.single = n.column;
    // A negation becomes its positive operator plus `negate`: NOT BETWEEN turns into Between with
    // negate set, and Evaluate flips the result.
    out.op = Positive(n.op);
    out.negate = IsNegation(n.op);
    out.numeric = column.Numeric();
    // Like on a number column matches the displayed text rather than the number.
    out.onText = out.numeric && FilterTakesPattern(n.op);
    out.decimals = FormatDecimals(column.displayFormat);
    // a and b come from the values before NaN values are dropped from the sorted list. Between is
    // put in order, so "between 5 and 1" acts as "between 1 and 5".
    if (out.numeric && !out.onText) {
        for (const QVariant& v : n.values)
            out.numbers.push_back(v.toDouble());
        if (!out.numbers.empty())
            out.a = out.numbers.front();
        if (out.numbers.size() > 1)
            out.b = out.numbers[1];
        if (out.op == TFilterOperator::Between && out.b < out.a)
            std::swap(out.a, out.b);
        // Sorted without NaN, so that Test can use binary_search.
        std::erase_if(out.numbers, [](double v) { return std::isnan(v); });
        std::sort(out.numbers.begin(), out.numbers.end());
    } else {
        for (const QVariant& v : n.values)
            out.texts << v.toString();
        out.text = out.texts.value(0);
        out.text2 = out.texts.value(1);
        // A text Between is ordered by the same natural order that Test uses.
        if (out.op == TFilterOperator::Between && m_order.Compare(out.text2, out.text) < 0)
            std::swap(out.text, out.text2);
        // The pattern is folded once here; LikeMatch folds only the cell's text.
        if (out.op == TFilterOperator::Like)
            out.text = out.text.toCaseFolded();
        // Lists of more than 8 texts get a folded set for hashed lookup; shorter ones are compared
        // one by one, ignoring case.
        if (out.op == TFilterOperator::InList && out.texts.size() > 8) {
            for (const QString& t : std::as_const(out.texts))
                out.folded.insert(t.toCaseFolded());
        }
    }
    return out;
}

// Rewrites a group's children in two passes. First, conditions on one column with the same
// negation and a mergeable sort fold into one Ranges, TextSet or Patterns node; then, when
// kRememberAt or more of the remaining children are on one column, they move under a Remembered
// node. Last, group.single is set from the new children.
void TFilterEvaluator::Merge(Node& group, const std::vector<TGridColumn>& columns) const {
    const bool any = group.kind == Node::Kind::Any;
    // The ranges of a number condition, or nullopt for one that is no range (like, blank).
    const auto rangesOf = [](const Node& c) -> std::optional<TRanges> {
        if (c.kind == Node::Kind::Ranges) // merged in a group spliced into this one
            return c.ranges;
        if (c.kind != Node::Kind::Condition || !c.numeric || c.onText)
            return std::nullopt;
        constexpr double inf = std::numeric_limits<double>::infinity();
        switch (c.op) {
        case TFilterOperator::Equal:
            return TRanges{{c.a, c.a}};
        case TFilterOperator::Less:
            // A strict bound becomes a closed one a single double inward: < 5 is [-inf, the
            // largest double below 5].
            return TRanges{{-inf, std::nextafter(c.a, -inf)}};
        case TFilterOperator::LessEqual:
            return TRanges{{-inf, c.a}};
        case TFilterOperator::Greater:
            return TRanges{{std::nextafter(c.a, inf), inf}};
        case TFilterOperator::GreaterEqual:
            return TRanges{{c.a, inf}};
        case TFilterOperator::Between:
            return TRanges{{c.a, c.b}};
        case TFilterOperator::InList: {
            TRanges points;
            for (double v : c.numbers)
                points.emplace_back(v, v);
            return points;
        }
        default:
            return std::nullopt;
        }
    };
    // A text Equal or InList as a set of folded texts; Equal gives a set of one.
    const auto textsOf = [](const Node& c) -> std::optional<QSet<QString>> {
        if (c.kind == Node::Kind::TextSet)
            return c.folded;
        if (c.kind != Node::Kind::Condition || c.numeric ||
            (c.op != TFilterOperator::Equal && c.op != TFilterOperator::InList))
            return std::nullopt;
        QSet<QString> set;
        for (const QString& t : c.texts)
            set.insert(t.toCaseFolded());
        return set;
    };

    // Under OR, "a OR b" is one set (the union) and "NOT a OR NOT b" is NOT (a AND b); under AND the other
    // way round. Buckets by column and by negation.
    // Like patterns merge only into "any of them matches" (under OR, or NOT under AND).
    const auto isPattern = [](const Node& c) {
        return c.kind == Node::Kind::Patterns ||
               (c.kind == Node::Kind::Condition && !c.numeric && c.op == TFilterOperator::Like);
    };
    enum class TMerge { Ranges, Texts, Patterns };
    struct TBucket {
        std::vector<std::size_t> members;
        TMerge kind;
    };
    // A pattern without wildcards is a text, one with a % only at the end a beginning, and so on: each kind
    // is looked up in a set by the parts of the cell text of the lengths it has. Others are tried in turn.
    const auto addPatterns = [](Node& m, const Node& c) {
        const auto add = [](QSet<QString>& set, std::vector<qsizetype>& lengths, const QString& part) {
            set.insert(part);
            if (std::find(lengths.begin(), lengths.end(), part.size()) == lengths.end())
                lengths.push_back(part.size());
        };
        if (c.kind == Node::Kind::Patterns) {
            m.folded.unite(c.folded);
            for (const QString& p : c.prefixes)
                add(m.prefixes, m.prefixLengths, p);
            for (const QString& p : c.suffixes)
                add(m.suffixes, m.suffixLengths, p);
            for (const QString& p : c.infixes)
                add(m.infixes, m.infixLengths, p);
            m.texts << c.texts;
            return;
        }
        const QString& p = c.text; // folded
        // head and tail cut the leading and trailing '%' off the folded pattern.
        qsizetype head = 0, tail = p.size();
        while (head < tail && p[head] == u'%')
            ++head;
        while (tail > head && p[tail - 1] == u'%')
            --tail;
        const QStringView core = QStringView(p).mid(head, tail - head);
        const bool plain = !core.contains(u'%') && !core.contains(u'_');
        // A pattern with a wildcard inside, a '_' anywhere, or a doubled '%' at either end stays
        // whole for LikeMatch. Otherwise "ab" is an exact text, "ab%" a prefix, "%ab" a suffix and
        // "%ab%" an infix.
        if (!plain || head > 1 || p.size() - tail > 1)
            m.texts << p;
        else if (head == 0 && tail == p.size())
            m.folded.insert(p);
        else if (head == 0)
            add(m.prefixes, m.prefixLengths, core.toString());
        else if (tail == p.size())
            add(m.suffixes, m.suffixLengths, core.toString());
        else
            add(m.infixes, m.infixLengths, core.toString());
    };
    // Keyed by column, negation and sort, so that a plain and a negated condition, or a range and
    // a text set on one column, never merge.
    std::map<std::tuple<int, bool, TMerge>, std::vector<std::size_t>> buckets;
    for (std::size_t i = 0; i < group.children.size(); ++i) {
        const Node& c = group.children[i];
        if (rangesOf(c))
            buckets[{c.column, c.negate, TMerge::Ranges}].push_back(i);
        else if (textsOf(c))
            buckets[{c.column, c.negate, TMerge::Texts}].push_back(i);
        else if (isPattern(c) && any != c.negate)
            buckets[{c.column, c.negate, TMerge::Patterns}].push_back(i);
    }
    std::vector<bool> merged(group.children.size(), false);
    std::vector<Node> result;
    // A bucket of one member stays as it is.
    for (auto& [key, members] : buckets) {
        if (members.size() < kMergeAt)
            continue;
        const auto [column, negated, kind] = key;
        // unite holds when the members join by union: positive under OR, or negated under AND,
        // where NOT a AND NOT b is NOT (a OR b). Otherwise they intersect: under AND, x >= 1 and x
        // <= 5 give [1,inf] and [-inf,5], which meet in [1,5].
        const bool unite = any != negated;
        const TBucket bucket{members, kind};
        const Node& first = group.children[bucket.members.front()];
        Node m;
        m.column = column;
        m.single = column;
        m.negate = negated;
        m.numeric = first.numeric;
        m.decimals = first.decimals;
        if (bucket.kind == TMerge::Patterns) {
            m.kind = Node::Kind::Patterns;
            for (std::size_t i : bucket.members) {
                addPatterns(m, group.children[i]);
                merged[i] = true;
            }
        } else if (bucket.kind == TMerge::Ranges) {
            m.kind = Node::Kind::Ranges;
            TRanges all;
            bool started = false;
            for (std::size_t i : bucket.members) {
                TRanges r = Normalised(*rangesOf(group.children[i]));
                if (unite)
                    all.insert(all.end(), r.begin(), r.end());
                else
                    all = started ? Intersection(all, r) : std::move(r);
                started = true;
                merged[i] = true;
            }
            // An empty intersection leaves no ranges, which matches nothing, or everything when
            // negated.
            m.ranges = Normalised(std::move(all));
        } else {
            m.kind = Node::Kind::TextSet;
            bool started = false;
            for (std::size_t i : bucket.members) {
                QSet<QString> t = *textsOf(group.children[i]);
                if (unite)
                    m.folded.unite(t);
                else
                    m.folded = started ? Intersection(m.folded, t) : std::move(t);
                started = true;
                merged[i] = true;
            }
        }
        // Merged nodes come first in result, then the untouched children in their old order.
        result.push_back(std::move(m));
    }
    for (std::size_t i = 0; i < group.children.size(); ++i) {
        if (!merged[i])
            result.push_back(std::move(group.children[i]));
    }

    // Many conditions left on one column (patterns, text ranges, groups of them): their verdict depends on
    // that one cell, which takes few distinct values down a column.
    std::map<int, std::vector<std::size_t>> byColumn;
    // A group counts as well when all its conditions are on one column (single >= 0).
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (result[i].single >= 0)
            byColumn[result[i].single].push_back(i);
    }
    std::vector<bool> taken(result.size(), false);
    std::vector<Node> remembered;
    for (auto& [column, members] : byColumn) {
        // With fewer than kRememberAt members, or a column past the grid's end, the members stay
        // where they are.
        if (members.size() < kRememberAt || column >= static_cast<int>(columns.size()))
            continue;
        // The members move into a nested group of the same kind, so what gets remembered is the
        // verdict of the whole bundle, whose value depends only on that one cell.
        Node inner;
        inner.kind = group.kind;
        inner.single = column;
        for (std::size_t i : members) {
            inner.children.push_back(std::move(result[i]));
            taken[i] = true;
        }
        Node memory;
        memory.kind = Node::Kind::Remembered;
        memory.column = column;
        memory.single = column;
        memory.numeric = columns[static_cast<std::size_t>(column)].Numeric();
        memory.children.push_back(std::move(inner));
        remembered.push_back(std::move(memory));
    }
    // Remembered nodes come first, then the remaining children in order.
    group.children = std::move(remembered);
    for (std::size_t i = 0; i < result.size(); ++i) {
        if (!taken[i])
            group.children.push_back(std::move(result[i]));
    }
    // group.single is the column every child is on, or -1 if any child spans several columns or
    // two children differ; the parent's Merge can then bundle this whole group.
    int single = -1;
    for (const Node& c : group.children) {
        if (c.single < 0 || (single >= 0 && c.single != single)) {
            single = -1;
            break;
        }
        single = c.single;
    }
    group.single = group.children.empty() ? -1 : single;
}

// An OR over an indexed group: first tries the children in `always`, then for each key column
// looks up the cell's value and tries only the children filed under it. A child filed under
// several columns may be tried more than once.
bool TFilterEvaluator::AnyIndexed(const Node& node, std::span<const QVariant> cells) const {
    const auto tryAll = [&](const std::vector<std::uint32_t>& children) {
        return std::any_of(children.begin(), children.end(),
                           [&](std::uint32_t i) { return Evaluate(node.children[i], cells); });
    };
    if (tryAll(node.index->always))
        return true;
    for (const Node::TKeyColumn& key : node.index->columns) {
        if (static_cast<std::size_t>(key.column) >= cells.size())
            continue;
        const QVariant& cell = cells[static_cast<std::size_t>(key.column)];
        if (key.numeric) {
            if (!cell.isValid())
                continue;
            // A blank number cell pins no value and is skipped; other cells are rounded by the
            // column's decimals, as Test rounds them.
            const auto it = key.byNumber.find(Shown(CellNumber(cell), key.decimals));
            if (it != key.byNumber.end() && tryAll(it->second))
                return true;
        } else {
            QString buffer;
            const auto it = key.byText.constFind(TextOf(cell, buffer).toCaseFolded());
            if (it != key.byText.cend() && tryAll(*it))
                return true;
        }
    }
    return false;
}

// `text` is already folded. Checks exact texts, then a prefix and a suffix of each stored length,
// then every position for each infix length, and last the whole patterns through LikeMatch. The
// infix "ab" hits "xaby" at position 1.
bool TFilterEvaluator::MatchesPatterns(const Node& node, const QString& text) {
    if (node.folded.contains(text))
        return true;
    const qsizetype size = text.size();
    for (const qsizetype length : node.prefixLengths) {
        if (length <= size && node.prefixes.contains(text.left(length)))
            return true;
    }
    for (const qsizetype length : node.suffixLengths) {
        if (length <= size && node.suffixes.contains(text.right(length)))
            return true;
    }
    for (const qsizetype length : node.infixLengths) {
        for (qsizetype at = 0; at + length <= size; ++at) {
            if (node.infixes.contains(text.mid(at, length)))
                return true;
        }
    }
    return std::any_of(node.texts.begin(), node.texts.end(),
                       [&text](const QString& pattern) { return LikeMatch(text, pattern); });
}

// True when the tree compiled to nothing, so callers can skip testing rows.
bool TFilterEvaluator::AcceptsAll() const {
    return !m_root;
}

bool TFilterEvaluator::Accepts(std::span<const QVariant> cells) const {
    return !m_root || Evaluate(*m_root, cells);
}

// Dispatches on kind and applies negate last. A column past the row's cells fails the condition
// before negation, so a negated one passes. Remembered returns early; Merge never sets negate on
// it.
bool TFilterEvaluator::Evaluate(const Node& node, std::span<const QVariant> cells) const {
    bool result = true;
    const auto cellOf = [&](int column) -> const QVariant* {
        return static_cast<std::size_t>(column) < cells.size() ? &cells[static_cast<std::size_t>(column)] : nullptr;
    };
    switch (node.kind) {
    case Node::Kind::All:
        result =
            std::all_of(node.children.begin(), node.children.end(), [&](const Node& c) { return Evaluate(c, cells); });
        break;
    case Node::Kind::Any:
        if (node.index) {
            result = AnyIndexed(node, cells);
            break;
        }
        // An OR with no children is true.
        result = node.children.empty() || std::any_of(node.children.begin(), node.children.end(),
                                                      [&](const Node& c) { return Evaluate(c, cells); });
        break;
    case Node::Kind::Condition: {
        const QVariant* cell = cellOf(node.column);
        result = cell && Test(node, *cell);
        break;
    }
    case Node::Kind::Ranges: {
        const QVariant* cell = cellOf(node.column);
        result = cell && cell->isValid() && InRanges(node.ranges, Shown(CellNumber(*cell), node.decimals));
        break;
    }
    case Node::Kind::Patterns: {
        const QVariant* cell = cellOf(node.column);
        QString buffer;
        result = cell && MatchesPatterns(node, TextOf(*cell, buffer).toCaseFolded());
        break;
    }
    case Node::Kind::TextSet: {
        const QVariant* cell = cellOf(node.column);
        QString buffer;
        result = cell && node.folded.contains(TextOf(*cell, buffer).toCaseFolded());
        break;
    }
    case Node::Kind::Remembered: {
        const QVariant* cell = cellOf(node.column);
        // Without a cell there is no key to remember by, so the child is evaluated each time.
        if (!cell)
            return Evaluate(node.children.front(), cells);
        // A blank number cell has a single remembered verdict; other cells are keyed by the raw
        // number, not the rounded one.
        if (node.numeric) {
            if (!cell->isValid()) {
                if (node.blankVerdict < 0)
                    node.blankVerdict = Evaluate(node.children.front(), cells) ? 1 : 0;
                return node.blankVerdict == 1;
            }
            const double key = CellNumber(*cell);
            if (const auto it = node.numberMemory.find(key); it != node.numberMemory.end())
                return it->second;
            // At kMemoryLimit entries the whole memory is cleared rather than dropping single
            // entries.
            if (node.numberMemory.size() >= static_cast<std::size_t>(kMemoryLimit))
                node.numberMemory.clear();
            return node.numberMemory[key] = Evaluate(node.children.front(), cells);
        }
        // Text keys are the exact cell text, so "A" and "a" are remembered separately even though
        // they may get the same verdict.
        QString buffer;
        const QString& key = TextOf(*cell, buffer);
        if (const auto it = node.textMemory.constFind(key); it != node.textMemory.cend())
            return *it;
        if (node.textMemory.size() >= kMemoryLimit)
            node.textMemory.clear();
        const bool verdict = Evaluate(node.children.front(), cells);
        node.textMemory.insert(key, verdict);
        return verdict;
    }
    }
    return node.negate ? !result : result;
}

// Tests one positive condition on a cell. On numbers a blank cell satisfies only IsNull; any other
// cell is rounded by the column's decimals first, so under "0.0" the cell 2.04 becomes 2.0 and
// equals a filter value of 2.
bool TFilterEvaluator::Test(const Node& node, const QVariant& cell) const {
    if (node.numeric && !node.onText) {
        if (!cell.isValid())
            return node.op == TFilterOperator::IsNull;
        const double v = Shown(CellNumber(cell), node.decimals);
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
    // Patterns on numbers test the display text from the callback, or the variant's own text when
    // there is none; a blank cell gives an empty text.
    if (node.onText) // the text the row shows
        buffer = !cell.isValid() ? QString() : m_displayText ? m_displayText(cell, node.column) : cell.toString();
    const QString& s = node.onText ? buffer : TextOf(cell, buffer);
    switch (node.op) {
    // An empty text counts as null, and so does an invalid cell, whose text is empty.
    case TFilterOperator::IsNull:
        return s.isEmpty();
    // Text comparisons ignore case; ordering uses TTextOrder, so "item9" < "item10".
    case TFilterOperator::Equal:
        return s.compare(node.text, Qt::CaseInsensitive) == 0;
    case TFilterOperator::Less:
        return m_order.Compare(s, node.text) < 0;
    case TFilterOperator::LessEqual:
        return m_order.Compare(s, node.text) <= 0;
    case TFilterOperator::Greater:
        return m_order.Compare(s, node.text) > 0;
    case TFilterOperator::GreaterEqual:
        return m_order.Compare(s, node.text) >= 0;
    case TFilterOperator::Between:
        // Both bounds are inclusive, with text <= text2 as Prepare left them.
        return m_order.Compare(node.text, s) <= 0 && m_order.Compare(s, node.text2) <= 0;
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
