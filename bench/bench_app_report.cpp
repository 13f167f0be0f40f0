// The one-file study report of a generated study of one investigator with 50 analytes x 200
// subjects (10 000 charts), 3 copies, 8 time points and the mean on, written from a shown window as
// "Save report..." does. Reference, measured in the same run on the same window: the PNG export of
// the same charts. Goals, checked after the run on figures of that run:
//   - the report takes at most 3x the time of the PNG export (one file of vectors against 10 000
//     compressed pictures written on both cores);
//   - the report adds at most 1 GB to the process's peak memory and the file is a valid PDF;
//   - charts are laid out 4 x 5 a page at the default size: 13 blocks of analytes x 40 blocks of
//     subjects, 520 chart pages, and at most 4 contents pages.
// Run: build/release/bin/bench_app_report (Release). The figures are kept in docs/PERFORMANCE.md.

#include "app/output/MemoryTuning.h"
#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "bench/BenchFigures.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <sys/resource.h>

namespace {

constexpr TStudyShape FullStudy {1, 200, 1, 50, 3, 8, 7};
constexpr int FullCharts = 10000;

std::unique_ptr<TFeatures> OpenWindow()
{
    auto mat = std::make_unique<TFeatureMatrix>();
    GenerateStudy(FullStudy, *mat);
    auto w = std::make_unique<TFeatures>();
    w->show();
    w->ShowMatrix(std::move(mat), {});
    w->Legend->SetRowChecked(w->Legend->count() - 1, true);
    w->FillCharts();
    QApplication::processEvents();
    return w;
}

// The "Pages:" figure of pdfinfo's report; 0 when it is missing.
double PdfPages(const QString& Info)
{
    for (const QString& line : Info.split(u'\n'))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toDouble();
    return 0;
}

// The report first, so that the process's peak memory before and after it is the report's.
void BM_Report(benchmark::State& state)
{
    auto w = OpenWindow();
    Figures()["peak MB before report"] = PeakMegabytes();
    double wall = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("report.pdf"));
        wall += Seconds([&] { w->WriteReport(file); });
        state.PauseTiming();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {file});
        const bool valid = info.waitForFinished(600000) && info.exitCode() == 0;
        Figures()["report valid"] = valid ? 1 : 0;
        Figures()["report pages"] = PdfPages(QString::fromUtf8(info.readAllStandardOutput()));
        Figures()["report MB"] = static_cast<double>(QFileInfo(file).size()) / 1e6;
        state.ResumeTiming();
    }
    Figures()["peak MB after report"] = PeakMegabytes();
    Figures()["report charts/s"] = FullCharts * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_Report)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PngExport(benchmark::State& state)
{
    auto w = OpenWindow();
    double wall = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        wall += Seconds([&] { w->ExportTo(out.path()); });
    }
    Figures()["export charts/s"] = FullCharts * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_PngExport)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void ReportGoals()
{
    const auto& f = Figures();
    if (f.count("report charts/s") == 0 || f.count("export charts/s") == 0)
        return;
    std::printf("\nGoals\n");
    std::printf("  report: %.0f charts/s, PNG export: %.0f charts/s, file %.1f MB, %.0f pages\n",
        f.at("report charts/s"), f.at("export charts/s"), f.at("report MB"), f.at("report pages"));
    Check("report time / PNG export time", f.at("export charts/s") / f.at("report charts/s"), "<=", 3);
    Check("peak memory added by the report, MB", f.at("peak MB after report") - f.at("peak MB before report"),
        "<=", 1024);
    Check("pdfinfo accepts the report", f.at("report valid"), ">=", 1);
    Check("report pages", f.at("report pages"), "<=", 13 * 40 + 4);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    KeepFreedMemoryForPictures(); // as the program does
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportGoals();
    return 0;
}
