// The export as a user runs it: whole `quiloviewer --export` processes, timed from outside.
//   - 500-chart study (20 subjects x 25 analytes, 3 copies, 8 time points, the mean on) against R
//     base graphics drawing and writing 500 such charts in one Rscript process: at least 10x
//     faster, wall clock and processor time;
//   - 10 000-chart study (200 subjects x 50 analytes): at least 2x the charts per second of the
//     program before (QV_BASELINE_VIEWER names its executable), on the two cores;
//   - the 500 files: at most 10 % more bytes than the program before wrote, and every one valid for
//     pngcheck.
// Each round runs the programs one after the other, so that all see the same load; three rounds,
// medians. Run: QV_BASELINE_VIEWER=/path/to/old/quiloviewer build/release/bin/bench_app_process
// (Release). Without a baseline or without Rscript those comparisons are skipped.

#include "bench/BenchFigures.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <optional>
#include <vector>

namespace {

constexpr TStudyShape Study500 {1, 20, 1, 25, 3, 8, 7};
constexpr TStudyShape Study10000 {1, 200, 1, 50, 3, 8, 7};
const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");

struct TRun
{
    double Wall;
    double Cpu;
};

// Processor time of the children this process has waited for.
double ChildSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a program to its end; its wall-clock and processor seconds, or nothing when it failed.
std::optional<TRun> TimeProcess(const QString& Program, const QStringList& Args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuStart = ChildSeconds();
    bool ok = false;
    const double wall = Seconds([&] {
        process.start(Program, Args);
        ok = process.waitForFinished(900000) && process.exitStatus() == QProcess::NormalExit
            && process.exitCode() == 0;
    });
    if (!ok)
        return std::nullopt;
    return TRun {wall, ChildSeconds() - cpuStart};
}

QString StudyFile(const QTemporaryDir& Dir, const TStudyShape& Shape, const QString& Name)
{
    TFeatureMatrix mat;
    GenerateStudy(Shape, mat);
    const QString path = Dir.filePath(Name);
    mat.SaveToFile(path);
    return path;
}

QString Baseline()
{
    return qEnvironmentVariable("QV_BASELINE_VIEWER");
}

QStringList PngFiles(const QString& Dir)
{
    QStringList files;
    QDirIterator it(Dir, {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

double Bytes(const QStringList& Files)
{
    double total = 0;
    for (const QString& f : Files)
        total += static_cast<double>(QFileInfo(f).size());
    return total;
}

// The median of the runs, wall clock and processor time each, into Figures() under Name.
void Record(const std::string& Name, std::vector<TRun> Runs)
{
    if (Runs.empty())
        return;
    const auto median = [&](auto Field) {
        std::vector<double> v;
        for (const TRun& r : Runs)
            v.push_back(r.*Field);
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    Figures()[Name + " wall"] = median(&TRun::Wall);
    Figures()[Name + " cpu"] = median(&TRun::Cpu);
}

// One export process into a fresh folder; false when it failed. Files: also count the files' bytes and
// check them with pngcheck.
bool ExportRound(const QString& Study, const QString& Program, std::vector<TRun>& Runs, bool Files)
{
    QTemporaryDir out;
    const auto run
        = TimeProcess(Program, {QStringLiteral("--export"), out.path(), QStringLiteral("--mean"), Study});
    if (!run)
        return false;
    Runs.push_back(*run);
    if (Files) {
        const QStringList found = PngFiles(out.path());
        Figures()[Program == Viewer ? "500 bytes ours" : "500 bytes before"] = Bytes(found);
        Figures()[Program == Viewer ? "500 files ours" : "500 files before"]
            = static_cast<double>(found.size());
        if (Program == Viewer) {
            QProcess check;
            check.start(QStringLiteral("pngcheck"), QStringList {QStringLiteral("-q")} + found);
            const bool valid = check.waitForFinished(600000) && check.exitStatus() == QProcess::NormalExit
                && check.exitCode() == 0;
            Figures()["500 pngcheck failures"] = valid ? 0 : 1;
        }
    }
    return true;
}

void BM_WholeProcess500(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString study = StudyFile(dir, Study500, QStringLiteral("study500.fmat"));
    const QString rscript = QStandardPaths::findExecutable(QStringLiteral("Rscript"));
    const QString baseline = Baseline();
    std::vector<TRun> ours, before, r;
    for (auto _ : state) {
        bool ok = ExportRound(study, Viewer, ours, true);
        if (ok && !baseline.isEmpty())
            ok = ExportRound(study, baseline, before, true);
        if (ok && !rscript.isEmpty()) {
            QTemporaryDir out;
            const auto run = TimeProcess(rscript,
                {QStringLiteral(QV_SOURCE_DIR "/bench/peers/chart_r.R"), QStringLiteral("500"), out.path()});
            ok = run.has_value();
            if (run)
                r.push_back(*run);
        }
        if (!ok) {
            state.SkipWithError("a process failed");
            return;
        }
    }
    Record("500 ours", ours);
    Record("500 before", before);
    Record("500 R", r);
}
BENCHMARK(BM_WholeProcess500)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void BM_Export10000(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString study = StudyFile(dir, Study10000, QStringLiteral("study10000.fmat"));
    const QString baseline = Baseline();
    std::vector<TRun> ours, before;
    for (auto _ : state) {
        bool ok = ExportRound(study, Viewer, ours, false);
        if (ok && !baseline.isEmpty())
            ok = ExportRound(study, baseline, before, false);
        if (!ok) {
            state.SkipWithError("a process failed");
            return;
        }
    }
    Record("10000 ours", ours);
    Record("10000 before", before);
}
BENCHMARK(BM_Export10000)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void PrintRuns(const char* Label, const std::string& Name, double Charts)
{
    const auto& f = Figures();
    if (f.count(Name + " wall") == 0)
        return;
    const double wall = f.at(Name + " wall"), cpu = f.at(Name + " cpu");
    std::printf("  %-34s %8.3f s wall, %8.3f s processor; %6.0f charts/s, %6.0f charts/s on two idle cores\n",
        Label, wall, cpu, Charts / wall, 2 * Charts / cpu);
}

void ReportGoals()
{
    const auto& f = Figures();
    const auto has = [&](const std::string& name) { return f.count(name) > 0; };
    std::printf("\nMedians of three rounds\n");
    PrintRuns("500 charts, quiloviewer", "500 ours", 500);
    PrintRuns("500 charts, quiloviewer before", "500 before", 500);
    PrintRuns("500 charts, R base graphics", "500 R", 500);
    PrintRuns("10 000 charts, quiloviewer", "10000 ours", 10000);
    PrintRuns("10 000 charts, quiloviewer before", "10000 before", 10000);
    std::printf("\nGoals\n");
    if (has("500 R wall")) {
        Check("whole process, R / quiloviewer (wall clock)", f.at("500 R wall") / f.at("500 ours wall"),
            ">=", 10);
        Check(
            "whole process, R / quiloviewer (processor)", f.at("500 R cpu") / f.at("500 ours cpu"), ">=", 10);
    }
    if (has("500 before wall")) {
        std::printf("  %-44s %10.3f\n", "whole process, before / now (wall clock)",
            f.at("500 before wall") / f.at("500 ours wall"));
        std::printf("  %-44s %10.3f\n", "whole process, before / now (processor)",
            f.at("500 before cpu") / f.at("500 ours cpu"));
    }
    if (has("10000 before wall")) {
        Check("10 000 charts/s, now / before (wall clock)",
            f.at("10000 before wall") / f.at("10000 ours wall"), ">=", 2);
        Check("10 000 charts/s, now / before (processor)", f.at("10000 before cpu") / f.at("10000 ours cpu"),
            ">=", 2);
    }
    if (has("500 bytes ours")) {
        std::printf(
            "  500-chart export: %.0f files, %.0f bytes now", f.at("500 files ours"), f.at("500 bytes ours"));
        if (has("500 bytes before")) {
            std::printf(", %.0f bytes before\n", f.at("500 bytes before"));
            Check("500 files, bytes now / before", f.at("500 bytes ours") / f.at("500 bytes before"),
                "<=", 1.1);
        } else {
            std::printf("\n");
        }
        Check("500 files failing pngcheck", f.at("500 pngcheck failures"), "<=", 0);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportGoals();
    return 0;
}
