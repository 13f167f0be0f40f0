// How long the window's controls keep the user waiting: for each action, the time from the user's
// action to the end of the first frame the window paints after it (the frame that shows its
// result), through the window's own event loop, on the offscreen platform (an 800 x 800 screen).
// Studies: the demo, and generated 100 x 100 and 300 x 300 studies (analytes x subjects) of two
// investigators and two data types with 3 copies and 6 time points; the open is also measured on
// a 300 x 300 study of one investigator and one data type ("300x300-1": 90 000 charts, 51 MB).
// Goals, on medians of 10:
//   - 300 x 300: first screen of charts at most 0.5 s from the open;
//   - every other action at most 100 ms to the painted result, on 100 x 100 and 300 x 300 alike;
//   - Quit after a long use (size steps, scrolling, an export and a report) at most 0.3 s;
//   - the program itself, quit on a study it shows, gone at most 0.3 s after the quit (the demo's
//     figure is the reference: a process with little to free). It needs build/release/bin/quiloviewer.
// Run: build/release/bin/bench_app_latency (Release); --benchmark_filter picks some. The figures
// are kept in docs/PERFORMANCE.md.

#include "app/output/MemoryTuning.h"
#include "app/window/ChartGrid.h"
#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "bench/BenchFigures.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int Rounds = 10;

struct TStudy
{
    const char* Name;
    TStudyShape Shape; // unused for the demo
    bool Demo;
};

const TStudy Studies[] = {
    {"demo", {}, true},
    {"100x100", {2, 100, 2, 100, 3, 6, 7}, false},
    {"300x300", {2, 300, 2, 300, 3, 6, 7}, false},
};
constexpr TStudyShape OneInvestigator300 {1, 300, 1, 300, 3, 6, 7};

QTemporaryDir& WorkDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString GeneratedStudy(const QString& Name, const TStudyShape& Shape)
{
    const QString path = WorkDir().filePath(Name + QStringLiteral(".fmat"));
    if (!QFileInfo::exists(path)) {
        TFeatureMatrix mat;
        GenerateStudy(Shape, mat);
        mat.SaveToFile(path);
    }
    return path;
}

QString StudyPath(const TStudy& Study)
{
    return Study.Demo ? QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat")
                      : GeneratedStudy(QString::fromLatin1(Study.Name), Study.Shape);
}

// Notes when a window delivers the update request that repaints and flushes it. The filter sees
// the request before it is handled, so the frame is complete once the event loop returns.
class TFrameWatch : public QObject
{
public:
    explicit TFrameWatch(QWidget& Window)
    {
        Window.installEventFilter(this);
        if (Window.windowHandle())
            Window.windowHandle()->installEventFilter(this);
    }
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* Event) override
    {
        if (Event->type() == QEvent::UpdateRequest)
            Painted = true;
        return false;
    }
};

// Processor seconds of the calling thread: on a machine shared with other work the wall clock
// also counts the time other processes held the cores.
double ThreadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct TSample
{
    double Wall;
    double Cpu;
};

// Runs the event loop until the window has painted a frame; the seconds from Action's start.
TSample ToPaintedFrame(TFeatures& Window, const std::function<void()>& Action)
{
    TFrameWatch watch(Window);
    QElapsedTimer clock;
    clock.start();
    const double cpu = ThreadSeconds();
    Action();
    while (!watch.Painted && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return {static_cast<double>(clock.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu};
}

// What the event loop does while the user looks at the result.
void Settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 60)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

std::unique_ptr<TFeatures> NewWindow()
{
    auto w = std::make_unique<TFeatures>();
    w->show();
    Settle();
    return w;
}

std::unique_ptr<TFeatures> OpenWindow(const QString& Path)
{
    auto w = NewWindow();
    w->LoadFile(Path);
    Settle();
    return w;
}

// Types one character into a field as the keyboard does, through the event queue.
void PostKey(QWidget* Field, Qt::Key Key, const QString& Text)
{
    QCoreApplication::postEvent(Field, new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier, Text));
    QCoreApplication::postEvent(Field, new QKeyEvent(QEvent::KeyRelease, Key, Qt::NoModifier, Text));
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t n = Values.size();
    return n == 0 ? 0 : (n % 2 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2);
}

struct TResult
{
    std::string Study;
    std::string Action;
    double MedianMs;
    double MinMs;
    double MaxMs;
    double CpuMs; // median processor time of the window's thread
};

std::vector<TResult>& Results()
{
    static std::vector<TResult> results;
    return results;
}

void Record(
    benchmark::State& State, const char* Study, const char* Action, const std::vector<TSample>& Samples)
{
    std::vector<double> wall, cpu;
    for (const TSample& s : Samples) {
        wall.push_back(s.Wall);
        cpu.push_back(s.Cpu);
    }
    const double median = 1000 * Median(wall);
    const auto [lo, hi] = std::minmax_element(wall.begin(), wall.end());
    Results().push_back({Study, Action, median, 1000 * *lo, 1000 * *hi, 1000 * Median(cpu)});
    State.counters["median ms"] = median;
    State.counters["cpu ms"] = 1000 * Median(cpu);
}

constexpr const char* ScrollAction = "one screen of scrolling";

// One action of the user on a window showing a study: Prepare (untimed) puts the window where the
// action starts from, Act is the action.
struct TAction
{
    const char* Name;
    std::function<void(TFeatures&)> Prepare;
    std::function<void(TFeatures&)> Act;
};

void ClickSwitch(TSwitch* Switch, bool On)
{
    if (Switch->isChecked() != On)
        Switch->click();
}

void SetLegendRow(TFeatures& W, int Row, bool On)
{
    W.Legend->SetRowChecked(Row, On);
}

void ScrollTo(TFeatures& W, int Y)
{
    W.ScrollBox->verticalScrollBar()->setValue(Y);
}

void LongUse(TFeatures& W, const QTemporaryDir& Out)
{
    for (int i = 0; i < 40; ++i) {
        W.SizeBar->triggerAction(
            i % 2 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 20; ++i) {
        W.ScrollBox->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        W.ScrollBox->viewport()->repaint();
    }
    W.SubjectFilter->setText(QStringLiteral("S12"));
    Settle();
    W.ExportTo(Out.path(), nullptr, TFeatures::TExportCharts::Shown);
    W.WriteReport(Out.filePath(QStringLiteral("report.pdf")));
    W.SubjectFilter->clear();
    Settle();
}

std::vector<TAction> Actions()
{
    const auto nothing = [](TFeatures&) {};
    return {
        {"Log on", [](TFeatures& w) { ClickSwitch(w.LogSwitch, false); },
            [](TFeatures& w) { ClickSwitch(w.LogSwitch, true); }},
        {"Log off", [](TFeatures& w) { ClickSwitch(w.LogSwitch, true); },
            [](TFeatures& w) { ClickSwitch(w.LogSwitch, false); }},
        {"size step up", [](TFeatures& w) { w.SizeBar->setValue(256); },
            [](TFeatures& w) { w.SizeBar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }},
        {"size step down", [](TFeatures& w) { w.SizeBar->setValue(257); },
            [](TFeatures& w) { w.SizeBar->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"Mean on", [](TFeatures& w) { SetLegendRow(w, w.Legend->count() - 1, false); },
            [](TFeatures& w) { SetLegendRow(w, w.Legend->count() - 1, true); }},
        {"one copy off", [](TFeatures& w) { SetLegendRow(w, 0, true); },
            [](TFeatures& w) { SetLegendRow(w, 0, false); }},
        {"filter keystroke", [](TFeatures& w) { w.SubjectFilter->clear(); },
            [](TFeatures& w) { PostKey(w.SubjectFilter, Qt::Key_2, QStringLiteral("2")); }},
        {ScrollAction, nothing,
            [](TFeatures& w) {
                w.ScrollBox->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            }},
        {"switch investigator", [](TFeatures&) {},
            [](TFeatures& w) { w.User->setCurrentIndex((w.User->currentIndex() + 1) % w.User->count()); }},
        {"switch data type", [](TFeatures&) {},
            [](TFeatures& w) { w.Mode->setCurrentIndex((w.Mode->currentIndex() + 1) % w.Mode->count()); }},
    };
}

void Restore(TFeatures& W)
{
    ClickSwitch(W.LogSwitch, false);
    W.SizeBar->setValue(256);
    W.SubjectFilter->clear();
    for (int row = 0; row < W.Legend->count(); ++row)
        SetLegendRow(W, row, row + 1 < W.Legend->count());
    ScrollTo(W, 0);
    Settle();
}

void BM_Open(benchmark::State& State, const TStudy* Study)
{
    const QString path = StudyPath(*Study);
    std::vector<TSample> samples;
    for (auto _ : State) {
        auto w = NewWindow();
        const TSample s = ToPaintedFrame(*w, [&] { w->LoadFile(path); });
        State.SetIterationTime(s.Wall);
        samples.push_back(s);
        if (w->Grid->MadeCount() == 0)
            State.SkipWithError("no chart was made");
        w.reset();
        Settle();
    }
    Record(State, Study->Name, "open, first screen of charts", samples);
}

void BM_Action(benchmark::State& State, const TStudy* Study, const TAction* Action)
{
    static std::unique_ptr<TFeatures> window;
    static const TStudy* shown = nullptr;
    if (shown != Study) {
        window.reset();
        window = OpenWindow(StudyPath(*Study));
        shown = Study;
    }
    TFeatures& w = *window;
    Restore(w);
    if (std::string(Action->Name) == ScrollAction && w.ScrollBox->verticalScrollBar()->maximum() == 0)
        State.SkipWithError("the grid fits the screen: nothing to scroll");
    std::vector<TSample> samples;
    for (auto _ : State) {
        Action->Prepare(w);
        Settle();
        const TSample s = ToPaintedFrame(w, [&] { Action->Act(w); });
        State.SetIterationTime(s.Wall);
        samples.push_back(s);
        Settle();
    }
    Restore(w);
    Record(State, Study->Name, Action->Name, samples);
}

// From the menu's Quit to the window and its study gone, after a long use.
void BM_QuitAfterLongUse(benchmark::State& State, const TStudy* Study)
{
    std::vector<TSample> samples;
    for (auto _ : State) {
        auto w = OpenWindow(StudyPath(*Study));
        QTemporaryDir out;
        LongUse(*w, out);
        State.counters["charts made"] = w->Grid->MadeCount();
        QElapsedTimer clock;
        clock.start();
        const double cpu = ThreadSeconds();
        w->close();
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const TSample s {static_cast<double>(clock.nsecsElapsed()) / 1e9, ThreadSeconds() - cpu};
        State.SetIterationTime(s.Wall);
        samples.push_back(s);
        Settle();
    }
    Record(State, Study->Name, "Quit after a long use", samples);
}

// From the quit to the process gone, for the program itself: started on a study with a settings
// folder of its own, it is quit once the study is shown (it then names the study in Open Recent),
// by SIGTERM, which closes the window as Ctrl+Q does. The process's exit is what the user waits for
// before the study's file or the machine's memory is free again.
void BM_ProcessQuit(benchmark::State& State, const TStudy* Study)
{
    const QString program = QStringLiteral(QV_BIN_DIR "/quiloviewer");
    if (!QFileInfo::exists(program)) {
        State.SkipWithError("quiloviewer is not built");
        return;
    }
    const QString study = QFileInfo(StudyPath(*Study)).absoluteFilePath();
    std::vector<TSample> samples;
    for (auto _ : State) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        QProcess viewer;
        viewer.setProcessEnvironment(env);
        viewer.start(program, {study});
        viewer.waitForStarted();
        const QString settings = home.filePath(QStringLiteral("quiloviewer/quiloviewer.conf"));
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 120000 && viewer.state() == QProcess::Running
            && !(QFileInfo::exists(settings)
                && QSettings(settings, QSettings::IniFormat)
                        .value(QStringLiteral("Recent/Files"))
                        .toStringList()
                    == QStringList {study}))
            QThread::msleep(20);
        QThread::msleep(200); // the first screen of charts painted
        QElapsedTimer clock;
        clock.start();
        ::kill(static_cast<pid_t>(viewer.processId()), SIGTERM);
        viewer.waitForFinished(60000);
        const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        State.SetIterationTime(seconds);
        samples.push_back({seconds, 0});
    }
    Record(State, Study->Name, "Quit: signal to process gone", samples);
}

void RegisterAll()
{
    static const std::vector<TAction> actions = Actions();
    for (const TStudy& study : Studies) {
        const std::string prefix = std::string("BM_Latency/") + study.Name + "/";
        benchmark::RegisterBenchmark((prefix + "open").c_str(), BM_Open, &study)
            ->Iterations(Rounds)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        for (const TAction& action : actions)
            benchmark::RegisterBenchmark((prefix + action.Name).c_str(), BM_Action, &study, &action)
                ->Iterations(Rounds)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((prefix + "quit after long use").c_str(), BM_QuitAfterLongUse, &study)
            ->Iterations(study.Demo ? Rounds : 5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    for (const TStudy& study : Studies)
        benchmark::RegisterBenchmark(
            (std::string("BM_Latency/") + study.Name + "/quit the process").c_str(), BM_ProcessQuit, &study)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    static const TStudy single {"300x300-1", OneInvestigator300, false};
    benchmark::RegisterBenchmark("BM_Latency/300x300-1/open", BM_Open, &single)
        ->Iterations(Rounds)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void ReportGoals()
{
    std::printf("\nMedians (ms) of the time from the action to the painted frame\n");
    std::printf("  %-12s %-30s %10s %10s %10s %10s\n", "study", "action", "median", "min", "max", "cpu");
    for (const TResult& r : Results())
        std::printf("  %-12s %-30s %10.1f %10.1f %10.1f %10.1f\n", r.Study.c_str(), r.Action.c_str(),
            r.MedianMs, r.MinMs, r.MaxMs, r.CpuMs);
    std::printf("\nGoals\n");
    for (const TResult& r : Results()) {
        if (r.Study == "demo" || (r.Study == "100x100" && r.Action.starts_with("open")))
            continue;
        const std::string what = r.Study + ": " + r.Action + ", ms";
        if (r.Action.starts_with("open"))
            Check(what.c_str(), r.MedianMs, "<=", 500);
        else if (r.Action.starts_with("Quit"))
            Check(what.c_str(), r.MedianMs, "<=", 300);
        else
            Check(what.c_str(), r.MedianMs, "<=", 100);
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
    RegisterAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReportGoals();
    return 0;
}
