// Filtering a full channel grid: 5000 rows, a three-condition filter (satellites not in a list, a frequency
// range and a name pattern), evaluated alone and through the grid's proxy as a filter change runs it.

#include "widgets/GridModel.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <random>

using namespace widgets;

namespace {

enum { No, Satellite, Channel, Frequency, SID, VideoPID, ColumnCount };

void Fill(TGridModel& model, int rows) {
    model.SetColumns({
        {"No", TColumnKind::Integer, Qt::AlignRight, {}},
        {"Satellite", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Channel", TColumnKind::Text, Qt::AlignLeft, {}},
        {"Frequency", TColumnKind::Integer, Qt::AlignRight, {}},
        {"SID", TColumnKind::Text, Qt::AlignRight, {}},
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
        model.SetValue(r, SID, QString::number(rng() % 30000));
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
                                   TFilterNode::Condition(SID, TFilterOperator::GreaterEqual, {"2"}),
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

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
