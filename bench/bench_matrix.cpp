#include "matrix/FeatureMatrix.h"
#include "matrix/StudyGenerator.h"
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>

// Every figure is a ratio against a reference measured in the same run: loading against reading
// the same bytes, saving against writing them, a list query on 20 000 names against the same
// query on 10 000, the heap a loaded study holds against its file size.

namespace {

template<class TWork> double Seconds(TWork&& Work)
{
    const auto Start = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// A generated study of 2 x 250 x 2 x 40 x 5 x 5 = 1 000 000 points, written once per run.
struct TStudyFile
{
    TStudyFile()
    {
        TStudyShape Shape {2, 250, 2, 40, 5, 5, 1};
        TFeatureMatrix Matrix;
        GenerateStudy(Shape, Matrix);
        Path = Folder.filePath("study.fmat");
        Matrix.SaveToFile(Path);
        QFile File(Path);
        File.open(QIODevice::ReadOnly);
        Bytes = File.readAll();
    }

    QTemporaryDir Folder;
    QString Path;
    QByteArray Bytes;
};

const TStudyFile& Study()
{
    static const TStudyFile File;
    return File;
}

void LoadVsRead(benchmark::State& State)
{
    const TStudyFile& File = Study();
    double Read = 0, Load = 0;
    for (auto _ : State) {
        Read += Seconds([&] {
            QFile In(File.Path);
            In.open(QIODevice::ReadOnly);
            const QByteArray All = In.readAll();
            benchmark::DoNotOptimize(All.constData());
        });
        auto Matrix = std::make_unique<TFeatureMatrix>();
        Load += Seconds([&] { Matrix->LoadFromFile(File.Path); });
        benchmark::DoNotOptimize(Matrix->Count());
    }
    State.counters["file_MB"] = double(File.Bytes.size()) / 1e6;
    State.counters["read_ms"] = Read * 1000 / double(State.iterations());
    State.counters["load_ms"] = Load * 1000 / double(State.iterations());
    State.counters["load/read"] = Load / Read;
}
BENCHMARK(LoadVsRead)->Iterations(10)->Unit(benchmark::kMillisecond);

void SaveVsWrite(benchmark::State& State)
{
    const TStudyFile& File = Study();
    TFeatureMatrix Matrix;
    Matrix.LoadFromFile(File.Path);
    const QString Target = File.Folder.filePath("out.fmat");
    double Write = 0, Save = 0, SaveFile = 0;
    for (auto _ : State) {
        Write += Seconds([&] {
            QFile Out(Target);
            Out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            Out.write(File.Bytes);
        });
        Save += Seconds([&] {
            QFile Out(Target);
            Out.open(QIODevice::WriteOnly | QIODevice::Truncate);
            Matrix.SaveToStream(Out);
        });
        SaveFile += Seconds([&] { Matrix.SaveToFile(Target); });
    }
    State.counters["write_ms"] = Write * 1000 / double(State.iterations());
    State.counters["save_ms"] = Save * 1000 / double(State.iterations());
    State.counters["save/write"] = Save / Write;
    State.counters["savefile/write"] = SaveFile / Write;
}
BENCHMARK(SaveVsWrite)->Iterations(10)->Unit(benchmark::kMillisecond);

// A study written to a temporary file and nothing kept in memory: the two sizes the viewer is
// measured on, the window's 300 analytes x 300 subjects x 3 copies x 6 time points (1.62 M points)
// and a protein panel's 3000 analytes x 500 subjects x 1 copy x 4 time points (6 M points).
struct TScaleFile
{
    explicit TScaleFile(const TStudyShape& aShape)
        : Shape(aShape)
    {
        TFeatureMatrix Matrix;
        GenerateStudy(Shape, Matrix);
        Path = Folder.filePath("study.fmat");
        Matrix.SaveToFile(Path);
        Bytes = QFile(Path).size();
    }

    TStudyShape Shape;
    QTemporaryDir Folder;
    QString Path;
    qint64 Bytes = 0;
};

// Processor time of this thread (user and kernel): other work on a shared machine stays out.
double ThreadSeconds()
{
    rusage Usage {};
    getrusage(RUSAGE_THREAD, &Usage);
    return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec)
        + double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

long StatusKilobytes(const std::string& Field);

template<class TWork> double ThreadSeconds(TWork&& Work)
{
    const double Start = ThreadSeconds();
    Work();
    return ThreadSeconds() - Start;
}

// Loading the 6 M-point study against the 1.62 M-point one, per point, in one run; and the growth
// of the peak resident size while loading the large one against its file size (the peak is reset
// just before, so the small study's load does not hide it).
void LoadAtScale(benchmark::State& State)
{
    const TScaleFile Small({1, 300, 1, 300, 3, 6, 11});
    const TScaleFile Large({1, 500, 1, 3000, 1, 4, 3});
    double PeakGrowth = 0, SmallSeconds = 0, LargeSeconds = 0;
    for (auto _ : State) {
        // Both loads start with the freed heap given back, so each pays for its own fresh pages.
        malloc_trim(0);
        {
            TFeatureMatrix SmallMatrix;
            SmallSeconds += ThreadSeconds([&] { SmallMatrix.LoadFromFile(Small.Path); });
        }
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long RssBefore = StatusKilobytes("VmRSS");
        TFeatureMatrix Matrix;
        LargeSeconds += ThreadSeconds([&] { Matrix.LoadFromFile(Large.Path); });
        PeakGrowth = std::max(PeakGrowth, double(StatusKilobytes("VmHWM") - RssBefore) * 1024);
    }
    const double Runs = double(State.iterations());
    State.counters["1.6M_ms"] = SmallSeconds * 1000 / Runs;
    State.counters["6M_ms"] = LargeSeconds * 1000 / Runs;
    State.counters["per_point_6M/1.6M"] = (LargeSeconds / double(Large.Shape.PointCount()))
        / (SmallSeconds / double(Small.Shape.PointCount()));
    State.counters["file_MB"] = double(Large.Bytes) / 1e6;
    State.counters["peak_rss/file"] = PeakGrowth / double(Large.Bytes);
}
BENCHMARK(LoadAtScale)->Iterations(2)->Unit(benchmark::kMillisecond);

long StatusKilobytes(const std::string& Field)
{
    std::ifstream Status("/proc/self/status");
    for (std::string Line; std::getline(Status, Line);) {
        if (Line.rfind(Field + ":", 0) == 0)
            return std::stol(Line.substr(Field.size() + 1));
    }
    return 0;
}

// Heap in use after loading (what the study keeps) and the growth of the peak resident size
// during loading (what loading needs at most), both against the file size.
void LoadedMemory(benchmark::State& State)
{
    const TStudyFile& File = Study();
    double Retained = 0, Peak = 0;
    for (auto _ : State) {
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long RssBefore = StatusKilobytes("VmRSS");
        const size_t HeapBefore = mallinfo2().uordblks;
        auto Matrix = std::make_unique<TFeatureMatrix>();
        Matrix->LoadFromFile(File.Path);
        Retained += double(mallinfo2().uordblks - HeapBefore);
        Peak += double(StatusKilobytes("VmHWM") - RssBefore) * 1024;
    }
    const double Size = double(File.Bytes.size()) * double(State.iterations());
    State.counters["heap/file"] = Retained / Size;
    State.counters["peak_rss/file"] = Peak / Size;
}
BENCHMARK(LoadedMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

// Names distinct names at every level: investigator "U0" holds Names subjects, each with its own
// data type, analyte, copy and time point; investigators U1.. are empty. Names are added in a
// scrambled order so that the sorted lists have sorting to do.
TFeatureMatrix NamesStudy(int Names)
{
    TFeatureMatrix Matrix;
    for (int Index = 0; Index < Names; ++Index) {
        const int Name = int((qint64(Index) * 7919) % Names);
        Matrix
            .FindOrAddReplicate("U0", QString("S%1").arg(Name), QString("Mode %1").arg(Name),
                QString("Analyte %1").arg(Name), QString("Copy %1").arg(Name))
            .Add(QString("Day %1").arg(Name), {1, 1, 1});
    }
    for (int Index = 1; Index < Names; ++Index)
        Matrix.FindOrAdd(QString("U%1").arg(Index));
    return Matrix;
}

using TQuery = void (*)(const TFeatureMatrix&, QStringList&);

void ListScaling(benchmark::State& State, TQuery Query)
{
    static const TFeatureMatrix Small = NamesStudy(10000);
    static const TFeatureMatrix Large = NamesStudy(20000);
    QStringList List;
    double TimeSmall = 0, TimeLarge = 0;
    for (auto _ : State) {
        TimeSmall += Seconds([&] { Query(Small, List); });
        TimeLarge += Seconds([&] { Query(Large, List); });
    }
    State.counters["10k_ms"] = TimeSmall * 1000 / double(State.iterations());
    State.counters["20k_ms"] = TimeLarge * 1000 / double(State.iterations());
    State.counters["20k/10k"] = TimeLarge / TimeSmall;
}

BENCHMARK_CAPTURE(ListScaling, GetUserList, [](const TFeatureMatrix& M, QStringList& L) { M.GetUserList(L); })
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ListScaling, GetSubjectList, [](const TFeatureMatrix& M, QStringList& L) { M.GetSubjectList(L, "U0"); })
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ListScaling, GetModeList, [](const TFeatureMatrix& M, QStringList& L) { M.GetModeList(L); })
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ListScaling, GetAnalyteList, [](const TFeatureMatrix& M, QStringList& L) { M.GetAnalyteList(L); })
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ListScaling, GetCopyList, [](const TFeatureMatrix& M, QStringList& L) { M.GetCopyList(L, "U0"); })
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(
    ListScaling, GetTimeList, [](const TFeatureMatrix& M, QStringList& L) { M.GetTimeList(L, "U0"); })
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
