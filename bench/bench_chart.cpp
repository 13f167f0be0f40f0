// Chart benchmarks. Goals are ratios against references measured in the same run:
//   - value/pixel mapping: at least 100 million conversions per second on one core;
//   - AddLYE over 100 repeating labels: 20 000 points take at most 2.5x the time of 10 000.
// Run: build/chart-rel/bin/bench_chart (Release). The figures are kept in docs/perf-chart.md.

#include "chart/HxChart.h"
#include "chart/series/HxErrorSeries.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

// A 256 x 256 panel with a range, as the viewer's charts have.
void SetUpMapping(THxChart& chart)
{
    chart.SetPanelRect({40, 30, 296, 286});
    chart.MinX = -0.5f;
    chart.MaxX = 7.5f;
    chart.MinY = 0.25f;
    chart.MaxY = 812.0f;
}

void BM_ValueToPixel(benchmark::State& state)
{
    THxChart chart;
    SetUpMapping(chart);
    double v = 0.125;
    for (auto _ : state) {
        float sum = 0;
        for (int i = 0; i < 1000; ++i) {
            sum += chart.XValueToBitmap(v + i);
            sum += chart.YValueToBitmap(v + i);
        }
        benchmark::DoNotOptimize(sum);
        v += 1e-3;
    }
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_ValueToPixel);

const QStringList& Labels()
{
    static const QStringList labels = [] {
        QStringList l;
        for (int i = 0; i < 100; ++i)
            l << QStringLiteral("T%1").arg(i);
        return l;
    }();
    return labels;
}

void BM_AddLYE(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        THxChart chart;
        auto* s = new THxErrorSeries(&chart);
        for (int i = 0; i < points; ++i)
            s->AddLYE(Labels()[i % 100], static_cast<float>(i % 17), 0.5f, true);
        benchmark::DoNotOptimize(s->MaxYVal);
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_AddLYE)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);

// Collects the runs so that the goals can be checked as ratios after the whole run.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, Run> Runs;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& r : reports)
            Runs[r.benchmark_name()] = r;
        ConsoleReporter::ReportRuns(reports);
    }

    double Seconds(const std::string& name) const
    {
        auto it = Runs.find(name);
        return it == Runs.end()
            ? 0
            : it->second.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(it->second.time_unit);
    }
    double PerSecond(const std::string& name) const
    {
        auto it = Runs.find(name);
        if (it == Runs.end())
            return 0;
        auto c = it->second.counters.find("items_per_second");
        return c == it->second.counters.end() ? 0 : static_cast<double>(c->second);
    }
};

void Goal(const char* what, double value, const char* op, double limit, bool met)
{
    std::printf("%-58s %10.3f %s %-8g %s\n", what, value, op, limit, met ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nGoals (ratios within this run)\n");
    const double mapping = reporter.PerSecond("BM_ValueToPixel") / 1e6;
    if (mapping > 0)
        Goal("value/pixel conversions, millions per second", mapping, ">=", 100, mapping >= 100);
    const double t10 = reporter.Seconds("BM_AddLYE/10000");
    const double t20 = reporter.Seconds("BM_AddLYE/20000");
    if (t10 > 0 && t20 > 0)
        Goal("AddLYE time 20000 / 10000 points", t20 / t10, "<=", 2.5, t20 / t10 <= 2.5);
    benchmark::Shutdown();
    return 0;
}
