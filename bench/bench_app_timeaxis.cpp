// The export drawn to scale against the export by order, on a generated study of one investigator
// with 50 analytes x 10 subjects (500 charts), 3 copies and 8 time points (Baseline and days) and
// the mean on, written without a window as --export does. The two are measured in turns in the
// same run, so that the machine's other load falls on both alike. Goal, checked after the run:
//   - the export to scale takes at most 1.05x the time of the export by order (processor time,
//     and the wall clock beside it).
// Run: build/release/bin/bench_app_timeaxis (Release). The figures are kept in docs/PERFORMANCE.md.

#include "app/output/MemoryTuning.h"
#include "app/output/StudyOutput.h"
#include "app/study/ShownStudy.h"
#include "bench/BenchFigures.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr TStudyShape Shape {1, 10, 1, 50, 3, 8, 7};
constexpr int Rounds = 5;

double ProcessSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Processor and wall-clock seconds of one export of every chart.
std::pair<double, double> ExportOnce(TShownStudy& Study, TTimeAxis Axis)
{
    Study.SetTimeAxis(Axis);
    QTemporaryDir out;
    const double cpu = ProcessSeconds();
    const double wall
        = Seconds([&] { ExportShownCharts(Study, out.path(), QStringLiteral("png"), nullptr, false); });
    return {ProcessSeconds() - cpu, wall};
}

void BM_ExportToScaleAgainstByOrder(benchmark::State& state)
{
    auto mat = std::make_unique<TFeatureMatrix>();
    GenerateStudy(Shape, *mat);
    TShownStudy study;
    study.Show(std::move(mat), {});
    study.SetMeanShown(true);
    ExportOnce(study, TTimeAxis::Order); // warms the caches and the writer threads
    double orderCpu = 0, scaleCpu = 0, orderWall = 0, scaleWall = 0;
    for (auto _ : state) {
        for (int round = 0; round < Rounds; ++round) {
            const auto [oc, ow] = ExportOnce(study, TTimeAxis::Order);
            const auto [sc, sw] = ExportOnce(study, TTimeAxis::Scale);
            orderCpu += oc;
            orderWall += ow;
            scaleCpu += sc;
            scaleWall += sw;
        }
    }
    Figures()["scale/order cpu"] = scaleCpu / orderCpu;
    Figures()["scale/order wall"] = scaleWall / orderWall;
    Figures()["order ms/chart"]
        = 1000 * orderWall / (Rounds * 500.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ExportToScaleAgainstByOrder)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void ReportGoals()
{
    const auto& f = Figures();
    if (!f.count("scale/order cpu"))
        return;
    std::printf("\nGoals\n");
    std::printf("  export by order: %.3f ms per chart (wall clock)\n", f.at("order ms/chart"));
    Check("export to scale / by order (processor time)", f.at("scale/order cpu"), "<=", 1.05);
    Check("export to scale / by order (wall clock)", f.at("scale/order wall"), "<=", 1.05);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepFreedMemoryForPictures();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportGoals();
    return 0;
}
