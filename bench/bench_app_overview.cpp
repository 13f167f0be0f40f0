// The overview of a generated study of one investigator with 300 analytes x 300 subjects (90 000
// charts), 3 copies and 6 time points. Reference, measured in the same run on the same study: the
// grid's own fill of every chart (TGridFill::FillAt into one chart, as the grid fills each cell).
// Goals, checked after the run on figures of that run:
//   - the overview's cells (change from baseline, every chart's Mean at two time points): at most
//     0.5 s, and given against the grid's fill;
//   - clustering rows and columns both ways (average linkage on 1 - Pearson r): at most 1 s;
//   - the map with its cells, clustered, and the first screenful (1200 x 800) painted: at most
//     1.5 s.
// The same on a protein panel's study, 3000 analytes x 500 subjects x 4 time points (1.5 M charts):
// the clustered map against the plain one, both in processor time: at most 1.5.
// Run: build/release/bin/bench_app_overview (Release). One core is used throughout.

#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"
#include "app/study/ShownStudy.h"
#include "bench/BenchFigures.h"
#include "chart/HxChart.h"
#include "matrix/Clustering.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr TStudyShape Shape {1, 300, 1, 300, 3, 6, 11};
constexpr int Charts = 300 * 300;

TShownStudy& Study()
{
    static TShownStudy study;
    if (!study.HasNames()) {
        auto mat = std::make_unique<TFeatureMatrix>();
        GenerateStudy(Shape, *mat);
        study.Show(std::move(mat), std::nullopt);
    }
    return study;
}

TShownStudy& LargeStudy()
{
    static TShownStudy study;
    if (!study.HasNames()) {
        auto mat = std::make_unique<TFeatureMatrix>();
        GenerateStudy({1, 500, 1, 3000, 1, 4, 3}, *mat);
        study.Show(std::move(mat), std::nullopt);
    }
    return study;
}

// Processor time of the whole process, user and kernel.
double ProcessSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

template<class Work> double ProcessSeconds(Work&& work)
{
    const double start = ProcessSeconds();
    work();
    return ProcessSeconds() - start;
}

void BM_GridFill(benchmark::State& state)
{
    const auto fill = Study().Fill();
    THxChart chart;
    for (auto _ : state) {
        const double wall = Seconds([&] {
            for (const int row : fill->Rows)
                for (const int col : fill->Cols)
                    fill->FillAt(chart, row, col);
        });
        Figures()["grid fill s"] = wall;
    }
}
BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_OverviewCells(benchmark::State& state)
{
    TShownStudy& study = Study();
    for (auto _ : state) {
        const double wall = Seconds([&] { benchmark::DoNotOptimize(MakeOverviewMap(study, {})); });
        Figures()["cells s"] = wall;
    }
}
BENCHMARK(BM_OverviewCells)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ClusterBothWays(benchmark::State& state)
{
    const TOverviewMap map = MakeOverviewMap(Study(), {});
    std::vector<std::vector<double>> rows;
    std::vector<std::vector<double>> cols;
    for (int row = 0; row < map.Cells.Rows; ++row)
        rows.push_back(map.Cells.RowValues(row));
    for (int col = 0; col < map.Cells.Cols; ++col)
        cols.push_back(map.Cells.ColValues(col));
    for (auto _ : state) {
        const double wall = Seconds([&] {
            benchmark::DoNotOptimize(AverageLinkage(rows));
            benchmark::DoNotOptimize(AverageLinkage(cols));
        });
        Figures()["cluster s"] = wall;
    }
}
BENCHMARK(BM_ClusterBothWays)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ClusteredFirstScreen(benchmark::State& state)
{
    TOverviewSettings settings;
    settings.Cluster = true;
    QImage screen(1200, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        const double wall = Seconds([&] {
            const TOverviewMap map = MakeOverviewMap(Study(), settings);
            const TOverviewLayout layout = LayOutOverview(map, 12);
            QPainter painter(&screen);
            painter.fillRect(screen.rect(), Qt::white);
            PaintOverview(painter, map, layout, QRectF(screen.rect()));
        });
        Figures()["first screen s"] = wall;
    }
}
BENCHMARK(BM_ClusteredFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_LargeClusteredVsPlain(benchmark::State& state)
{
    TShownStudy& study = LargeStudy();
    TOverviewSettings clustered;
    clustered.Cluster = true;
    for (auto _ : state) {
        Figures()["large plain s"]
            = ProcessSeconds([&] { benchmark::DoNotOptimize(MakeOverviewMap(study, {})); });
        Figures()["large clustered s"]
            = ProcessSeconds([&] { benchmark::DoNotOptimize(MakeOverviewMap(study, clustered)); });
    }
}
BENCHMARK(BM_LargeClusteredVsPlain)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void ReportLargeGoal()
{
    const auto& f = Figures();
    if (f.count("large plain s") == 0)
        return;
    std::printf("\nGoals (3000 x 500, 1 500 000 charts, processor time)\n");
    std::printf(
        "  plain overview: %.3f s, clustered: %.3f s\n", f.at("large plain s"), f.at("large clustered s"));
    Check("clustered / plain overview", f.at("large clustered s") / f.at("large plain s"), "<=", 1.5);
}

void ReportGoals()
{
    const auto& f = Figures();
    for (const char* name : {"grid fill s", "cells s", "cluster s", "first screen s"})
        if (f.count(name) == 0)
            return;
    std::printf("\nGoals (%d charts)\n", Charts);
    std::printf("  grid fill of every chart: %.3f s\n", f.at("grid fill s"));
    Check("overview cells, s", f.at("cells s"), "<=", 0.5);
    Check("overview cells / grid fill", f.at("cells s") / f.at("grid fill s"), "<=", 1);
    Check("clustering both ways, s", f.at("cluster s"), "<=", 1);
    Check("clustered map and first screen, s", f.at("first screen s"), "<=", 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportGoals();
    ReportLargeGoal();
    return 0;
}
