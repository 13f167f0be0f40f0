// Chart benchmarks. Goals are ratios against references measured in the same run:
//   - value/pixel mapping: at least 100 million conversions per second on one core;
//   - AddLYE over 100 repeating labels: 20 000 points take at most 2.5x the time of 10 000;
//   - the viewer's typical chart (256 x 256, title, axis title, eight categories, three copy series
//     and a mean series with error bars): Draw at most 10% of SaveToFile, and SaveToFile (draw,
//     encode, write) at most 1.3x encoding and writing the same finished picture alone.
// Run: build/chart-rel/bin/bench_chart (Release). --chart-png=FILE writes the typical chart, for
// the peer scripts in bench/peers/ to be compared with. The figures are kept in docs/PERFORMANCE.md.

#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"

#include <QApplication>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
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
BENCHMARK(BM_ValueToPixel)->Repetitions(3);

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
BENCHMARK(BM_AddLYE)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The data of the typical chart; bench/peers/ draws the same numbers.
constexpr int TimePoints = 8;
constexpr float Copies[3][TimePoints] = {
    {12.0f, 15.5f, 21.0f, 30.2f, 41.0f, 38.5f, 33.0f, 27.5f},
    {10.5f, 16.0f, 23.5f, 28.0f, 44.5f, 40.0f, 31.0f, 25.0f},
    {13.5f, 14.0f, 19.5f, 33.0f, 39.0f, 36.0f, 35.5f, 29.0f},
};
constexpr float Sigma = 2.5f;
constexpr TAlphaColor Palette[4] = {0xFF1F77B4, 0xFFFF7F0E, 0xFF2CA02C, 0xFFD62728};

void BuildTypicalChart(THxChart& chart)
{
    chart.SetSize(256, 256);
    chart.SetFontColor(TAlphaColors::Black);
    chart.SetBackColor(TAlphaColors::White);
    chart.SetTitleColor(TAlphaColors::Black);
    chart.SetTitle("Subject 01");
    chart.YAxes->SetTitle("IL-6");
    for (int t = 0; t < TimePoints; ++t)
        chart.AddCategory(QStringLiteral("T%1").arg(t), true);
    for (int c = 0; c <= 3; ++c) {
        auto* s = new THxErrorSeries(&chart);
        s->SetColor(Palette[c]);
        s->PointSize = 6;
        for (int t = 0; t < TimePoints; ++t) {
            const float y = c < 3 ? Copies[c][t] : (Copies[0][t] + Copies[1][t] + Copies[2][t]) / 3;
            s->AddLYE(QStringLiteral("T%1").arg(t), y, Sigma, true);
        }
    }
}

void BM_Draw(benchmark::State& state)
{
    THxChart chart;
    BuildTypicalChart(chart);
    for (auto _ : state)
        chart.Draw();
}
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_SaveToFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("chart.png");
    THxChart chart;
    BuildTypicalChart(chart);
    for (auto _ : state)
        chart.SaveToFile(file);
}
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The reference: the finished picture alone, encoded and written by the platform's bitmap saving
// (the same lossless encoder settings as SaveToFile, without drawing).
void BM_EncodeOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("chart.png");
    THxChart chart;
    BuildTypicalChart(chart);
    chart.Draw();
    for (auto _ : state)
        chart.Buffer->SaveToFile(file);
}
BENCHMARK(BM_EncodeOnly)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// For comparison only: the same picture encoded as plain RGB (no palette) with zlib level 2, the
// encoder the platform uses for pictures of more than 256 colours.
void BM_EncodeRgb(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("chart.png");
    THxChart chart;
    BuildTypicalChart(chart);
    chart.Draw();
    const QImage image = chart.Buffer->Image().convertToFormat(QImage::Format_RGB32);
    for (auto _ : state) {
        QImageWriter writer(file, "png");
        writer.setCompression(25);
        benchmark::DoNotOptimize(writer.write(image));
    }
}
BENCHMARK(BM_EncodeRgb)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Collects the runs so that the goals can be checked as ratios after the whole run. Of repeated
// runs the fastest counts: on a shared machine the slower ones measure the other load.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> CpuSeconds;
    std::map<std::string, double> ItemsPerSecond;

    void ReportRuns(const std::vector<Run>& reports) override
    {
        for (const Run& r : reports) {
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            const std::string name
                = r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            const double s = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            auto it = CpuSeconds.find(name);
            if (it == CpuSeconds.end() || s < it->second)
                CpuSeconds[name] = s;
            auto c = r.counters.find("items_per_second");
            if (c != r.counters.end())
                ItemsPerSecond[name] = std::max(ItemsPerSecond[name], static_cast<double>(c->second));
        }
        ConsoleReporter::ReportRuns(reports);
    }

    double Seconds(const std::string& name) const
    {
        auto it = CpuSeconds.find(name);
        return it == CpuSeconds.end() ? 0 : it->second;
    }
    double PerSecond(const std::string& name) const
    {
        auto it = ItemsPerSecond.find(name);
        return it == ItemsPerSecond.end() ? 0 : it->second;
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
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith("--chart-png=")) {
            THxChart chart;
            BuildTypicalChart(chart);
            chart.SaveToFile(arg.mid(12));
            return 0;
        }
    }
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
    const double draw = reporter.Seconds("BM_Draw");
    const double save = reporter.Seconds("BM_SaveToFile");
    const double encode = reporter.Seconds("BM_EncodeOnly");
    if (draw > 0 && save > 0)
        Goal("Draw / SaveToFile", draw / save, "<=", 0.10, draw / save <= 0.10);
    if (save > 0 && encode > 0)
        Goal("SaveToFile / encoding the finished picture", save / encode, "<=", 1.3, save / encode <= 1.3);
    const double rgb = reporter.Seconds("BM_EncodeRgb");
    if (draw > 0 && rgb > 0)
        std::printf(
            "%-58s %10.3f (for comparison)\n", "Draw / (Draw + plain RGB encoding)", draw / (draw + rgb));
    if (save > 0)
        std::printf("%-58s %10.3f ms\n", "typical chart, SaveToFile per chart", save * 1e3);
    benchmark::Shutdown();
    return 0;
}
