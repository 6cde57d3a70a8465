#pragma once

// A grid's filter as one expression: a tree of groups (AND, OR, NOT AND, NOT OR) over conditions on its
// columns. The header drop-downs, the custom filter dialog, the filter builder, the filter bar and the
// .flt files all read and write this one model, and the grid's proxy evaluates it. No widgets in here.
//
// Values are compared as the grid shows them: a number column compares numbers rounded to its display
// format (a row showing "474.01 MHz" equals 474.01), a text column compares text without regard to case,
// and ordering text follows the grid's sort order.

#include "widgets/FilterTexts.h"
#include "widgets/GridColumn.h"

#include <QCollator>
#include <QLocale>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace widgets {

enum class TFilterOperator {
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Like, // _ stands for any one character, % for any series of characters
    NotLike,
    Between, // both bounds included, in either order
    NotBetween,
    InList,
    NotInList,
    IsNull, // an empty cell
    IsNotNull,
};
inline constexpr int kFilterOperatorCount = 14;

enum class TFilterBoolOperator { And, Or, NotAnd, NotOr };
inline constexpr int kFilterBoolOperatorCount = 4;

// How many values an operator takes: 0, 1 or 2, or -1 for a list of one or more.
int FilterValueCount(TFilterOperator op);
// Whether the operator's values are patterns (texts) even on a number column.
bool FilterTakesPattern(TFilterOperator op);

// One node: a group of nodes joined by its operator, or a condition on one column.
struct TFilterNode {
    bool group = true;
    // A group. An empty group stands for no condition at all, whatever its operator.
    TFilterBoolOperator boolOperator = TFilterBoolOperator::And;
    std::vector<TFilterNode> children;
    // A condition. Values are doubles on a number column (texts for like / not like), texts on a text column.
    int column = -1;
    TFilterOperator op = TFilterOperator::Equal;
    QVariantList values;

    static TFilterNode Group(TFilterBoolOperator op, std::vector<TFilterNode> children = {});
    static TFilterNode Condition(int column, TFilterOperator op, QVariantList values = {});

    // No condition anywhere in it.
    bool IsEmpty() const;
    // A condition on `column` anywhere in it.
    bool References(int column) const;
    // Whether every condition in it is on `column` (and there is at least one).
    bool OnlyOn(int column) const;

    bool operator==(const TFilterNode& other) const;
};

// Empty groups taken out (the root stays, empty or not).
TFilterNode Pruned(const TFilterNode& root);
// The tree without any condition on `column`, and without the groups that held only those.
TFilterNode WithoutColumn(const TFilterNode& root, int column);
// The column's own filter: every condition on `column` replaced by `filter`, joined to the rest with AND.
TFilterNode WithColumnFilter(const TFilterNode& root, int column, TFilterNode filter);
// What the drop-down and the custom filter dialog show as the column's filter: the one node directly under
// an AND root that holds conditions on `column` only. nullopt when the column has no such filter (or its
// conditions are part of groups the builder made).
std::optional<TFilterNode> ColumnFilterOf(const TFilterNode& root, int column);

// The number a column shows for `value`: rounded to the decimals of its display format.
double ShownNumber(const TGridColumn& column, double value);
// The text a value is shown as, in dialogs and the filter bar: numbers in the column's display format.
QString FilterValueText(const TGridColumn& column, const QVariant& value, const QLocale& locale = QLocale());
// What the user typed, as a value of a condition on `column` with `op`; nullopt: not a value the column can
// compare ("Invalid value"). Numbers take "." or "," as the decimal point and may carry the display
// format's unit ("474,25", "474.25 MHz").
std::optional<QVariant> ParseFilterValue(const TGridColumn& column, TFilterOperator op, const QString& text);
// A list of values typed as one text, separated by ";".
QStringList SplitFilterValues(const QString& text);
QString JoinFilterValues(const QStringList& texts);

// The values of a condition from the texts of its fields: one value, two (between), or a ";" list (in).
// nullopt when one does not fit the column; `badField` (0 or 1) then names the field.
std::optional<QVariantList> ParseConditionValues(const TGridColumn& column, TFilterOperator op, const QString& first,
                                                 const QString& second, int* badField = nullptr);
// The texts of those fields for a condition's values.
std::pair<QString, QString> ConditionValueTexts(const TGridColumn& column, const TFilterNode& condition,
                                                const QLocale& locale = QLocale());

// The filter as the filter bar shows it: "Satellite = Astra 19.2E AND Frequency between 10700 and 11700".
QString FilterText(const TFilterNode& root, const std::vector<TGridColumn>& columns, const TFilterTexts& texts,
                   const QLocale& locale = QLocale());

// The order of texts in the grids: without regard to case, in the user's language, and with the numbers
// inside a text taken as numbers, so that "TP 9" comes before "TP 10" and the orbit "5.0" before "19.2".
// Sorting, the drop-down's value list and the ordering conditions of text columns all use it.
class TTextOrder {
public:
    TTextOrder();
    int Compare(QStringView a, QStringView b) const;
    bool operator()(QStringView a, QStringView b) const { return Compare(a, b) < 0; }

private:
    QCollator m_collator;
};

// The filter made ready to test many rows: values converted once, patterns folded, lists sorted. Conditions
// of one group on one column are merged where that keeps the meaning (equals and in into one set of values,
// number ranges into one set of ranges, like patterns into sets of beginnings, ends and inner parts), and
// many conditions left on one column are remembered per cell
// value, and an OR of many AND groups files each group under a value it needs, so that a filter of
// thousands of conditions costs little more per row than one of a few.
class TFilterEvaluator {
public:
    // The shown text of a value of a column, for like / not like on a number column.
    using DisplayText = std::function<QString(const QVariant& value, int column)>;

    TFilterEvaluator();
    TFilterEvaluator(const TFilterNode& root, const std::vector<TGridColumn>& columns, DisplayText displayText);
    ~TFilterEvaluator();
    TFilterEvaluator(TFilterEvaluator&&) noexcept;
    TFilterEvaluator& operator=(TFilterEvaluator&&) noexcept;

    // True when it accepts every row.
    bool AcceptsAll() const;
    // One record's cells, by column.
    bool Accepts(std::span<const QVariant> cells) const;

private:
    struct Node;
    std::optional<Node> Prepare(const TFilterNode& node, const std::vector<TGridColumn>& columns) const;
    void Merge(Node& group, const std::vector<TGridColumn>& columns) const;
    void Index(Node& any) const;
    bool AnyIndexed(const Node& node, std::span<const QVariant> cells) const;
    static bool MatchesPatterns(const Node& node, const QString& text);
    bool Evaluate(const Node& node, std::span<const QVariant> cells) const;
    bool Test(const Node& node, const QVariant& cell) const;

    std::unique_ptr<Node> m_root;
    DisplayText m_displayText;
    TTextOrder m_order;
};

// '_' any one character, '%' any series (also none); the rest must match without regard to case. The pattern
// is already case-folded (QString::toCaseFolded), the text is folded character by character as it is read.
bool LikeMatch(QStringView text, QStringView pattern);

} // namespace widgets
