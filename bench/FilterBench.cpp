// Filtering a full channel grid: 5000 rows, a three-condition filter (satellites not in a list, a frequency
// range and a name pattern), evaluated alone and through the grid's proxy as a filter change runs it. Then
// filters of 10,000 conditions, as a .flt written by another program may hold them: evaluated on the 5000
// rows (the goal: under 50 ms), and opened in the filter builder (the goal: under 1 s and 100 MB).

#include "ScriptedPrompter.h"
#include "widgets/FilterBuilder.h"
#include "widgets/FilterFile.h"
#include "widgets/GridModel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <random>
#include <string>

using namespace widgets;

namespace {

enum { No, Satellite, Channel, Frequency, SID, VideoPID, ColumnCount };

void Fill(TGridModel& model, int rows) {
    model.SetColumns({
        {"No", TColumnKind::Integer, Qt::AlignRight, {}},
        {"Satellite", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Channel", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Frequency", TColumnKind::Integer, Qt::AlignRight, {}},
        {"SID", TColumnKind::Integer, Qt::AlignRight, {}},
        {"Video PID", TColumnKind::Integer, Qt::AlignRight, {}},
    });
    std::mt19937 rng(7);
    model.BeginUpdate();
    model.SetRecordCount(rows);
    for (int r = 0; r < rows; ++r) {
        model.SetValue(r, No, r + 1);
        model.SetValue(r, Satellite, QStringLiteral("Sat %1.%2E").arg(rng() % 40).arg(rng() % 10));
        model.SetValue(r, Channel, QStringLiteral("Channel %1%2").arg(r).arg(rng() % 4 == 0 ? " HD" : ""));
        model.SetValue(r, Frequency, static_cast<int>(10700 + rng() % 2050));
        model.SetValue(r, SID, static_cast<int>(rng() % 30000));
        model.SetValue(r, VideoPID, static_cast<int>(rng() % 8192));
    }
    model.EndUpdate();
}

// Ordered so that most rows go through all three: nearly every row passes the first, half the second.
TFilterNode ThreeConditions() {
    return TFilterNode::Group(TFilterBoolOperator::And,
                              {TFilterNode::Condition(Satellite, TFilterOperator::NotInList,
                                                      {"Sat 1.1E", "sat 19.2e", "Sat 13.0E", "Sat 5.5E"}),
                               TFilterNode::Condition(Frequency, TFilterOperator::Between, {11700.0, 10700.0}),
                               TFilterNode::Condition(Channel, TFilterOperator::Like, {"%hd"})});
}

void BM_Evaluate5000Rows(benchmark::State& state) {
    TGridModel model;
    Fill(model, 5000);
    const TFilterEvaluator evaluator(ThreeConditions(), model.Columns(),
                                     [&](const QVariant& v, int c) { return model.DisplayTextOf(v, c); });
    int accepted = 0;
    for (auto _ : state) {
        accepted = 0;
        for (int r = 0; r < 5000; ++r)
            accepted += evaluator.Accepts(model.RecordCells(r));
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_Evaluate5000Rows)->Unit(benchmark::kMicrosecond);

// A filter change as the grid makes it: the proxy filters all 5000 rows again and rebuilds its mapping.
void BM_ProxyFilter5000Rows(benchmark::State& state) {
    TGridModel model;
    Fill(model, 5000);
    TGridProxy proxy(&model);
    const bool sorted = state.range(0) != 0;
    if (sorted)
        proxy.sort(Channel, Qt::DescendingOrder);
    const TFilterNode filter = ThreeConditions();
    const TFilterNode other = TFilterNode::Group(TFilterBoolOperator::And,
                                                 {TFilterNode::Condition(VideoPID, TFilterOperator::Less, {4000.0})});
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        proxy.SetFilter(other); // a different filter before, so that every change starts from many rows
        state.ResumeTiming();
        proxy.SetFilter(filter);
        benchmark::DoNotOptimize(proxy.rowCount());
        flip = !flip;
    }
    state.counters["rows"] = proxy.rowCount();
}
BENCHMARK(BM_ProxyFilter5000Rows)->Arg(0)->Arg(1)->ArgName("sorted")->Unit(benchmark::kMicrosecond);

// The slowest kind of condition: text ordering, which follows the grid's collation.
void BM_EvaluateTextBetween5000Rows(benchmark::State& state) {
    TGridModel model;
    Fill(model, 5000);
    const TFilterNode filter = TFilterNode::Group(
        TFilterBoolOperator::And, {TFilterNode::Condition(Satellite, TFilterOperator::Between, {"sat 10", "Sat 30"}),
                                   TFilterNode::Condition(Satellite, TFilterOperator::GreaterEqual, {"sat 2"}),
                                   TFilterNode::Condition(Channel, TFilterOperator::NotLike, {"channel _0%"})});
    const TFilterEvaluator evaluator(filter, model.Columns(),
                                     [&](const QVariant& v, int c) { return model.DisplayTextOf(v, c); });
    for (auto _ : state) {
        int accepted = 0;
        for (int r = 0; r < 5000; ++r)
            accepted += evaluator.Accepts(model.RecordCells(r));
        benchmark::DoNotOptimize(accepted);
    }
}
BENCHMARK(BM_EvaluateTextBetween5000Rows)->Unit(benchmark::kMicrosecond);

// Filters of many conditions over every column and operator, in the three shapes a long filter takes:
// one OR of all of them ("any of these"), one AND of all of them ("none of these", mostly negations that
// nearly every row passes), and an OR of groups of ten conditions on several columns each.
enum class TShape { Or, And, Groups };

TFilterNode Condition(int n, std::mt19937& rng, bool negated) {
    using Op = TFilterOperator;
    const auto number = [&](int range) { return static_cast<double>(rng() % static_cast<unsigned>(range)); };
    const QString sat = QStringLiteral("Sat %1.%2E").arg(rng() % 40).arg(rng() % 10);
    switch (n % 8) {
    case 0:
        return TFilterNode::Condition(No, negated ? Op::NotEqual : Op::Equal, {number(5000)});
    case 1:
        return TFilterNode::Condition(Satellite, negated ? Op::NotEqual : Op::Equal, {sat});
    case 2: {
        const double low = 10700 + number(2000);
        return TFilterNode::Condition(Frequency, negated ? Op::NotBetween : Op::Between, {low, low + number(40)});
    }
    case 3:
        return TFilterNode::Condition(Channel, negated ? Op::NotLike : Op::Like,
                                      {QStringLiteral("channel %1%").arg(rng() % 5000)});
    case 4:
        return TFilterNode::Condition(SID, negated ? Op::NotInList : Op::InList, {number(30000), number(30000)});
    case 5:
        return TFilterNode::Condition(VideoPID, negated ? Op::LessEqual : Op::Greater, {number(8192)});
    case 6:
        return TFilterNode::Condition(Satellite, negated ? Op::NotInList : Op::InList,
                                      {sat, QStringLiteral("Sat %1.0E").arg(rng() % 40)});
    default:
        return TFilterNode::Condition(Channel, negated ? Op::NotEqual : Op::Equal,
                                      {QStringLiteral("Channel %1").arg(rng() % 5000)});
    }
}

TFilterNode ManyConditions(int count, TShape shape) {
    std::mt19937 rng(11);
    if (shape == TShape::Groups) {
        std::vector<TFilterNode> groups;
        for (int g = 0; g < count / 10; ++g) {
            std::vector<TFilterNode> conditions;
            for (int i = 0; i < 10; ++i)
                conditions.push_back(Condition(g + i * 3, rng, false));
            groups.push_back(TFilterNode::Group(TFilterBoolOperator::And, std::move(conditions)));
        }
        return TFilterNode::Group(TFilterBoolOperator::Or, std::move(groups));
    }
    std::vector<TFilterNode> conditions;
    for (int n = 0; n < count; ++n)
        conditions.push_back(Condition(n, rng, shape == TShape::And));
    return TFilterNode::Group(shape == TShape::Or ? TFilterBoolOperator::Or : TFilterBoolOperator::And,
                              std::move(conditions));
}

// A filter change to 10,000 conditions on 5000 rows, as the proxy runs it: the filter made ready, then every
// row tested.
void BM_TenThousandConditions5000Rows(benchmark::State& state) {
    TGridModel model;
    Fill(model, 5000);
    const TFilterNode filter = ManyConditions(10000, static_cast<TShape>(state.range(0)));
    int accepted = 0;
    for (auto _ : state) {
        const TFilterEvaluator evaluator(filter, model.Columns(),
                                         [&](const QVariant& v, int c) { return model.DisplayTextOf(v, c); });
        accepted = 0;
        for (int r = 0; r < 5000; ++r)
            accepted += evaluator.Accepts(model.RecordCells(r));
        benchmark::DoNotOptimize(accepted);
    }
    state.counters["accepted"] = accepted;
}
BENCHMARK(BM_TenThousandConditions5000Rows)
    ->Arg(static_cast<int>(TShape::Or))
    ->Arg(static_cast<int>(TShape::And))
    ->Arg(static_cast<int>(TShape::Groups))
    ->ArgName("or_and_groups")
    ->Unit(benchmark::kMillisecond);

// Making such a filter ready alone: merging, remembering, indexing.
void BM_PrepareTenThousandConditions(benchmark::State& state) {
    TGridModel model;
    Fill(model, 5000);
    const TFilterNode filter = ManyConditions(10000, static_cast<TShape>(state.range(0)));
    for (auto _ : state) {
        const TFilterEvaluator evaluator(filter, model.Columns(),
                                         [&](const QVariant& v, int c) { return model.DisplayTextOf(v, c); });
        benchmark::DoNotOptimize(evaluator.AcceptsAll());
    }
}
BENCHMARK(BM_PrepareTenThousandConditions)
    ->Arg(static_cast<int>(TShape::Or))
    ->Arg(static_cast<int>(TShape::And))
    ->Arg(static_cast<int>(TShape::Groups))
    ->ArgName("or_and_groups")
    ->Unit(benchmark::kMillisecond);

// The memory the process holds at most so far (VmHWM), in kB.
long PeakKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Open... of a .flt of 10,000 conditions in the filter builder, shown: the file read and checked, the tree
// made, the rows in sight filled. The memory counter is how far the process's peak rose over the opens.
void BM_BuilderOpensTenThousandConditions(benchmark::State& state) {
    TGridModel model;
    Fill(model, 5000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.flt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(FilterToFlt(ManyConditions(10000, static_cast<TShape>(state.range(0))), model.Columns()));
    }
    TScriptedPrompter prompter;
    TFilterBuilderDialog builder;
    builder.SetPrompter(&prompter);
    builder.LoadFilter(
        model.Columns(),
        [&model](int column) {
            QStringList values;
            for (int r = 0; r < model.RecordCount(); ++r)
                values << model.DisplayText(r, column);
            values.removeDuplicates();
            return values;
        },
        TFilterNode::Group(TFilterBoolOperator::And));
    builder.show();
    QApplication::processEvents();
    // What the set-up freed goes back to the system, and the peak starts again from what the process holds
    // now: the counter is then what opening takes.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = ResidentKb();
    long peak = 0;
    int rows = 0;
    for (auto _ : state) {
        prompter.fileAnswers = {path};
        if (!builder.Open())
            state.SkipWithError("the file was refused");
        QApplication::processEvents(); // painted
        rows = builder.RowCount();
        peak = std::max(peak, PeakKb());
        state.PauseTiming();
        builder.ClearAll();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["row_widgets"] = builder.RowWidgetCount();
    state.counters["peak_growth_MB"] = static_cast<double>(peak - before) / 1024.0;
    state.counters["file_kB"] = static_cast<double>(QFile(path).size()) / 1024.0;
}
BENCHMARK(BM_BuilderOpensTenThousandConditions)
    ->Arg(static_cast<int>(TShape::Or))
    ->Arg(static_cast<int>(TShape::Groups))
    ->ArgName("or_groups")
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // the builder is a dialog; no screen needed to measure it
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
