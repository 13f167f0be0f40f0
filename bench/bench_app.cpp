// Viewer benchmarks on a generated study of one investigator with 50 analytes x 200 subjects
// (10 000 charts), 3 copies and 8 time points. Goals, checked after the run on figures of that run:
//   - ShowMatrix to the first painted screenful: at most 1 s;
//   - one legend toggle (every chart refilled): at most 200 ms;
//   - one size-bar step (grid rebuilt and refilled): at most 300 ms;
//   - full export, charts per second on both cores: at least 5x R's base graphics and 40x
//     matplotlib, each drawing and writing the same kind of chart (bench/peers/, run here);
//   - full export, charts per second: at least 2x the same export with every chart drawn on the
//     window's thread (as all charts were before; here because the window had made them all);
//   - full export against encoding the same images alone: at most 1.2;
//   - peak memory after scrolling through the whole grid: at most 1.5 GB;
//   - one key press in a filter field narrowing the grid to a few charts, up to the narrowed grid
//     laid out and painted: at most 100 ms (also given against a legend toggle);
//   - resident memory after a full export from the window: at most 1.5x the figure before it plus
//     50 MB.
// Run: build/app-rel/bin/bench_app (Release); --benchmark_filter picks some. The figures are kept
// in docs/PERFORMANCE.md. The machine's other load shows in wall-clock figures, so the export is
// also given in processor time, which does not depend on it.

#include "app/output/ImageWriterPool.h"
#include "app/output/MemoryTuning.h"
#include "app/window/ChartGrid.h"
#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "bench/BenchFigures.h"
#include "chart/HxChart.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"
#include "platform/Bitmap.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr TStudyShape FullStudy {1, 200, 1, 50, 3, 8, 7};
constexpr int FullCharts = 10000;
// A tenth of it for the export-against-encoding ratio, whose encode-only half holds every picture
// in memory at once.
constexpr TStudyShape SmallStudy {1, 20, 1, 50, 3, 8, 7};

std::unique_ptr<TFeatureMatrix> Study(const TStudyShape& shape)
{
    auto mat = std::make_unique<TFeatureMatrix>();
    GenerateStudy(shape, *mat);
    return mat;
}

// Processor time of all threads of the process.
double ProcessSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The resident size of the process now, from the kernel's count of its pages.
double ResidentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1
        ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0)
        : 0;
}

// A viewer window as a user has it: full size, shown, with the study open.
std::unique_ptr<TFeatures> OpenWindow(std::unique_ptr<TFeatureMatrix> mat)
{
    auto w = std::make_unique<TFeatures>();
    w->show();
    QApplication::processEvents();
    if (mat)
        w->ShowMatrix(std::move(mat), {});
    QApplication::processEvents();
    return w;
}

void PaintScreen(TFeatures& w)
{
    w.ScrollBox->viewport()->repaint();
}

void BM_ShowMatrixToFirstScreen(benchmark::State& state)
{
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto mat = Study(FullStudy);
        auto w = OpenWindow(nullptr);
        state.ResumeTiming();
        total += Seconds([&] {
            w->ShowMatrix(std::move(mat), {});
            PaintScreen(*w);
        });
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    Figures()["show ms"] = 1000 * total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShowMatrixToFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_LegendToggle(benchmark::State& state)
{
    auto w = OpenWindow(Study(FullStudy));
    bool checked = true;
    double total = 0;
    for (auto _ : state) {
        checked = !checked;
        total += Seconds([&] {
            w->Legend->SetRowChecked(0, checked);
            PaintScreen(*w);
        });
    }
    Figures()["toggle ms"] = 1000 * total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LegendToggle)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_SizeBarStep(benchmark::State& state)
{
    auto w = OpenWindow(Study(FullStudy));
    int step = 0;
    double total = 0;
    for (auto _ : state) {
        total += Seconds([&] {
            w->SizeBar->setValue(256 + (++step % 2));
            PaintScreen(*w);
            // What the event loop does between two steps of a drag, the old charts' deletion too.
            QApplication::processEvents();
        });
    }
    Figures()["size step ms"] = 1000 * total / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SizeBarStep)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Types one character into a field as the keyboard does.
void PressKey(QWidget* field, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(field, &release);
}

// What the event loop does while the user pauses: the retired charts are deleted a tile at a time.
void Idle()
{
    for (int i = 0; i < 200; ++i)
        QApplication::processEvents();
}

// With "S12" in the subject field (S12 and S120..S129, 550 charts), the key "3" leaves S123 alone
// (50 charts in one column); Backspace widens it again. The reference is a legend toggle on the
// unfiltered grid in the same run: a screenful of charts refilled and painted.
void BM_FilterKeyPress(benchmark::State& state)
{
    auto w = OpenWindow(Study(FullStudy));
    double narrow = 0, widen = 0, toggle = 0;
    bool checked = true;
    for (auto _ : state) {
        state.PauseTiming();
        w->SubjectFilter->clear();
        Idle();
        checked = !checked;
        toggle += Seconds([&] {
            w->Legend->SetRowChecked(0, checked);
            PaintScreen(*w);
        });
        w->SubjectFilter->setText(QStringLiteral("S12"));
        w->SubjectFilter->setFocus();
        PaintScreen(*w);
        Idle();
        state.ResumeTiming();
        narrow += Seconds([&] {
            PressKey(w->SubjectFilter, Qt::Key_3, QStringLiteral("3"));
            PaintScreen(*w);
        });
        state.PauseTiming();
        if (w->Grid->Cols() != 1)
            state.SkipWithError("the filter did not narrow the grid to one column");
        Idle();
        widen += Seconds([&] {
            PressKey(w->SubjectFilter, Qt::Key_Backspace, QString());
            PaintScreen(*w);
        });
        state.ResumeTiming();
    }
    const auto n = static_cast<double>(state.iterations());
    Figures()["filter ms"] = 1000 * narrow / n;
    Figures()["filter/toggle"] = narrow / toggle;
    state.counters["narrow ms"] = 1000 * narrow / n;
    state.counters["widen ms"] = 1000 * widen / n;
    state.counters["toggle ms"] = 1000 * toggle / n;
}
BENCHMARK(BM_FilterKeyPress)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Scrolls screen by screen through the whole grid, painting each screenful.
void ScrollThrough(TFeatures& w)
{
    QScrollBar* h = w.ScrollBox->horizontalScrollBar();
    QScrollBar* v = w.ScrollBox->verticalScrollBar();
    for (int y = 0;; y += v->pageStep()) {
        v->setValue(y);
        for (int x = 0;; x += h->pageStep()) {
            h->setValue(x);
            PaintScreen(w);
            if (x >= h->maximum())
                break;
        }
        if (y >= v->maximum())
            break;
    }
}

// Run it on its own for the peak memory: the process's peak also holds what earlier benchmarks
// took. Then the worst case of the size bar and the legend: every chart of the grid made.
void BM_ScrollThroughGrid(benchmark::State& state)
{
    for (auto _ : state) {
        auto w = OpenWindow(Study(FullStudy));
        ScrollThrough(*w);
        QApplication::processEvents();
        Figures()["scroll peak MB"] = PeakMegabytes();
        state.counters["charts made"] = w->Grid->MadeCount();
        Figures()["size step, all made, ms"] = 1000 * Seconds([&] {
            w->SizeBar->setValue(257);
            PaintScreen(*w);
        });
        ScrollThrough(*w);
        QApplication::processEvents();
        Figures()["toggle, all made, ms"] = 1000 * Seconds([&] {
            w->Legend->SetRowChecked(0, false);
            PaintScreen(*w);
        });
    }
}
BENCHMARK(BM_ScrollThroughGrid)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_FullExport(benchmark::State& state)
{
    auto w = OpenWindow(Study(FullStudy));
    double wall = 0;
    double cpu = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        const double cpuStart = ProcessSeconds();
        wall += Seconds([&] { w->ExportTo(out.path()); });
        cpu += ProcessSeconds() - cpuStart;
    }
    const double charts = FullCharts * static_cast<double>(state.iterations());
    Figures()["export charts/s"] = charts / wall;
    Figures()["export cpu ms/chart"] = 1000 * cpu / charts;
}
BENCHMARK(BM_FullExport)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The reference for the export's rate: the same export once every chart has been made by the
// window (as when the user scrolled through the grid), so that every chart is drawn on this thread.
void BM_FullExportDrawnHere(benchmark::State& state)
{
    auto w = OpenWindow(Study(FullStudy));
    for (int col = 0; col < w->Grid->Cols(); ++col)
        for (int row = 0; row < w->Grid->Rows(); ++row)
            w->GetChart(row, col);
    double wall = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        wall += Seconds([&] { w->ExportTo(out.path()); });
    }
    Figures()["export drawn here charts/s"] = FullCharts * static_cast<double>(state.iterations()) / wall;
}
BENCHMARK(BM_FullExportDrawnHere)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Resident memory before and after exporting every chart of the study from the window, with the
// screenful of charts made and painted as a user sees it.
void BM_ExportGivesMemoryBack(benchmark::State& state)
{
    auto w = OpenWindow(Study(FullStudy));
    PaintScreen(*w);
    QApplication::processEvents();
    for (auto _ : state) {
        const double before = ResidentMegabytes();
        QTemporaryDir out;
        w->ExportTo(out.path());
        QApplication::processEvents();
        const double after = ResidentMegabytes();
        Figures()["export rss before MB"] = before;
        Figures()["export rss after MB"] = after;
        state.counters["before MB"] = before;
        state.counters["after MB"] = after;
        state.counters["charts made"] = w->Grid->MadeCount();
    }
}
BENCHMARK(BM_ExportGivesMemoryBack)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same 1000 charts exported in full, and their pictures (drawn beforehand) only encoded and
// written by the same worker pool.
void BM_ExportAgainstEncoding(benchmark::State& state)
{
    auto w = OpenWindow(Study(SmallStudy));
    std::vector<std::unique_ptr<TBitmap>> pictures;
    for (int col = 0; col < w->Grid->Cols(); ++col) {
        for (int row = 0; row < w->Grid->Rows(); ++row) {
            THxChart* c = w->GetChart(row, col);
            c->Draw();
            pictures.push_back(std::make_unique<TBitmap>());
            pictures.back()->Assign(*c->Buffer);
            w->Grid->ReleaseIfHidden(row, col);
        }
    }
    double exportWall = 0, encodeWall = 0, exportCpu = 0, encodeCpu = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        double cpuStart = ProcessSeconds();
        exportWall += Seconds([&] { w->ExportTo(out.path()); });
        exportCpu += ProcessSeconds() - cpuStart;

        QTemporaryDir alone;
        std::vector<std::unique_ptr<TBitmap>> copies;
        for (const auto& p : pictures) {
            copies.push_back(std::make_unique<TBitmap>());
            copies.back()->Assign(*p);
        }
        cpuStart = ProcessSeconds();
        encodeWall += Seconds([&] {
            TImageWriterPool writer;
            for (std::size_t i = 0; i < copies.size(); ++i)
                writer.Write(std::move(copies[i]), alone.filePath(QStringLiteral("%1.png").arg(i)));
            writer.Finish();
        });
        encodeCpu += ProcessSeconds() - cpuStart;
    }
    Figures()["export/encode"] = exportWall / encodeWall;
    Figures()["export/encode cpu"] = exportCpu / encodeCpu;
}
BENCHMARK(BM_ExportAgainstEncoding)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// Where a chart's time goes on the GUI thread during an export.
void BM_ExportStepsPerChart(benchmark::State& state)
{
    auto w = OpenWindow(Study(SmallStudy));
    double fill = 0, draw = 0, copy = 0;
    int charts = 0;
    for (auto _ : state) {
        w->SizeBar->setValue(w->SizeBar->value() == 256 ? 257 : 256);
        fill += Seconds([&] {
            for (int col = 0; col < w->Grid->Cols(); ++col)
                for (int row = 0; row < w->Grid->Rows(); ++row)
                    w->GetChart(row, col);
        });
        for (int col = 0; col < w->Grid->Cols(); ++col) {
            for (int row = 0; row < w->Grid->Rows(); ++row) {
                THxChart* c = w->GetChart(row, col);
                draw += Seconds([&] { c->Draw(); });
                copy += Seconds([&] {
                    TBitmap picture;
                    picture.Assign(*c->Buffer);
                });
                w->Grid->ReleaseIfHidden(row, col);
                ++charts;
            }
        }
    }
    state.counters["make+fill us"] = 1e6 * fill / charts;
    state.counters["draw us"] = 1e6 * draw / charts;
    state.counters["copy us"] = 1e6 * copy / charts;
}
BENCHMARK(BM_ExportStepsPerChart)->Unit(benchmark::kSecond)->Iterations(2)->UseRealTime();

// A peer's processor milliseconds per chart, from its script in bench/peers/.
std::optional<double> PeerMilliseconds(const QString& program, const QString& script)
{
    // Debian's interpreters first: they are the ones with the packaged matplotlib.
    QString exe = QStandardPaths::findExecutable(program, {QStringLiteral("/usr/bin")});
    if (exe.isEmpty())
        exe = QStandardPaths::findExecutable(program);
    if (exe.isEmpty())
        return std::nullopt;
    QTemporaryDir out;
    QProcess peer;
    peer.start(
        exe, {QStringLiteral(QV_SOURCE_DIR "/bench/peers/") + script, QStringLiteral("30"), out.path()});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0)
        return std::nullopt;
    bool ok = false;
    const double ms = peer.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(ms) : std::nullopt;
}

void ReportGoals()
{
    const auto& f = Figures();
    const auto has = [&](const char* name) { return f.count(name) > 0; };
    std::printf("\nGoals\n");
    if (has("show ms"))
        Check("ShowMatrix to first screen, ms", f.at("show ms"), "<=", 1000);
    if (has("toggle ms"))
        Check("legend toggle, ms", f.at("toggle ms"), "<=", 200);
    if (has("toggle, all made, ms"))
        Check("legend toggle, every chart made, ms", f.at("toggle, all made, ms"), "<=", 200);
    if (has("size step ms"))
        Check("size-bar step, ms", f.at("size step ms"), "<=", 300);
    if (has("size step, all made, ms"))
        Check("size-bar step, every chart made, ms", f.at("size step, all made, ms"), "<=", 300);
    if (has("scroll peak MB"))
        Check("peak memory after scrolling through, MB", f.at("scroll peak MB"), "<=", 1536);
    if (has("filter ms"))
        Check("filter key press to narrowed grid, ms", f.at("filter ms"), "<=", 100);
    if (has("filter/toggle"))
        std::printf("  %-44s %10.3f\n", "filter key press / legend toggle", f.at("filter/toggle"));
    if (has("export rss after MB")) {
        const double before = f.at("export rss before MB");
        std::printf("  resident memory before the export: %.0f MB\n", before);
        Check("resident memory after the export, MB", f.at("export rss after MB"), "<=", 1.5 * before + 50);
    }
    if (has("export/encode"))
        Check("export / encoding alone (wall clock)", f.at("export/encode"), "<=", 1.2);
    if (has("export/encode cpu"))
        Check("export / encoding alone (processor time)", f.at("export/encode cpu"), "<=", 1.2);
    if (has("export charts/s") && has("export drawn here charts/s"))
        Check("export / drawn on the window's thread (charts/s)",
            f.at("export charts/s") / f.at("export drawn here charts/s"), ">=", 2);
    if (!has("export charts/s"))
        return;
    const double wall = f.at("export charts/s");
    const double idle = 2000.0 / f.at("export cpu ms/chart"); // both cores ours alone
    std::printf("  export: %.0f charts/s measured, %.0f charts/s from processor time on two idle cores\n",
        wall, idle);
    const std::pair<const char*, std::pair<const char*, double>> peers[]
        = {{"Rscript", {"chart_r.R", 5}}, {"python3", {"chart_matplotlib.py", 40}}};
    for (const auto& [program, peer] : peers) {
        const auto ms = PeerMilliseconds(QString::fromLatin1(program), QString::fromLatin1(peer.first));
        if (!ms) {
            std::printf("  %s: not available, skipped\n", peer.first);
            continue;
        }
        const double peerRate = 1000.0 / *ms;
        std::printf("  %s: %.3f ms per chart, %.0f charts/s\n", peer.first, *ms, peerRate);
        Check((std::string("export vs ") + peer.first + " (measured)").c_str(), wall / peerRate,
            ">=", peer.second);
        Check((std::string("export vs ") + peer.first + " (processor time)").c_str(), idle / peerRate,
            ">=", peer.second);
    }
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
