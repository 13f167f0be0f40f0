// The update's figures: how long the offer takes to show with release notes as a server may send
// them, and how much memory a fast download and the signature check of a large installer take.

#include "BenchFigures.h"
#include "platform/HttpClient.h"
#include "update/SetupSignature.h"
#include "update/UpdateForm.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <sodium.h>
#include <thread>

namespace {

constexpr qint64 installerBytes = qint64(400) << 20;

// Anonymous resident memory of this process in MB: what the program holds itself, without the
// pages of mapped files.
double AnonymousMegabytes()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpression line(QStringLiteral("RssAnon:\\s+(\\d+) kB"));
    return line.match(QString::fromLatin1(status.readAll())).captured(1).toDouble() / 1024.0;
}

// The highest anonymous memory above the level at the start while Work runs, sampled every 5 ms.
template<class Work> double PeakAnonymousGrowth(Work&& work)
{
    const double idle = AnonymousMegabytes();
    std::atomic<bool> done {false};
    std::atomic<double> peak {idle};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), AnonymousMegabytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    work();
    done = true;
    sampler.join();
    return std::max(peak.load(), AnonymousMegabytes()) - idle;
}

// The offer from its creation to its first painted picture, with notes of each kind: short,
// 4 MiB on one line (shortened as the dialog shows them), and, as the reference that shows why
// they are shortened, 256 KiB on one line handed to the text box unshortened.
void OfferWithNotes(benchmark::State& State)
{
    const int kind = static_cast<int>(State.range(0));
    const QString notes = kind == 0 ? QStringLiteral("Faster charts.\n")
                                    : QString(kind == 1 ? (qsizetype(4) << 20) - 1 : 256 << 10, 'w');
    TUpdateState& state = UpdateModule();
    state.SetupName = QStringLiteral("QuiloViewer_Setup.1.1.exe");
    state.NotesURL = QStringLiteral("http://127.0.0.1/QuiloViewer_Notes.txt");
    state.NotesText = notes;
    double seconds = 0;
    for (auto _ : State) {
        seconds = Seconds([&] {
            TUpdateForm form;
            form.show();
            if (kind == 2)
                form.Memo->setPlainText(notes);
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(form.grab());
        });
    }
    const char* names[] = {"offer, short notes (s)", "offer, 4 MiB notes on one line (s)",
        "reference: 256 KiB on one line unshortened (s)"};
    Figures()[names[kind]] = seconds;
}
BENCHMARK(OfferWithNotes)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

// python3's http.server serving a folder on 127.0.0.1.
class TFolderServer
{
public:
    explicit TFolderServer(const QString& Folder)
    {
        fProcess.setStandardErrorFile(QProcess::nullDevice());
        fProcess.start(QStandardPaths::findExecutable("python3"),
            {"-u", "-m", "http.server", "0", "--bind", "127.0.0.1", "--directory", Folder});
        QByteArray said;
        const QRegularExpression port(QStringLiteral("port (\\d+)"));
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && fProcess.state() != QProcess::NotRunning && fPort.isEmpty()) {
            fProcess.waitForReadyRead(200);
            said += fProcess.readAllStandardOutput();
            fPort = port.match(QString::fromUtf8(said)).captured(1);
        }
    }
    ~TFolderServer()
    {
        fProcess.kill();
        fProcess.waitForFinished(5000);
    }
    QString BaseURL() const { return QStringLiteral("http://127.0.0.1:") + fPort; }

private:
    QProcess fProcess;
    QString fPort;
};

// A 400 MiB installer from a local server as fast as loopback goes, into a file, then its
// signature check: the memory each takes above what the process held before.
void DownloadAndVerifyMemory(benchmark::State& State)
{
    QTemporaryDir served;
    QTemporaryDir target;
    QFile installer(served.filePath("QuiloViewer_Setup.1.1.exe"));
    if (!installer.open(QIODevice::WriteOnly) || !installer.resize(installerBytes)) {
        State.SkipWithError("cannot make the installer");
        return;
    }
    installer.close();
    TFolderServer server(served.path());
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    if (sodium_init() < 0) {
        State.SkipWithError("libsodium failed to initialise");
        return;
    }
    crypto_sign_keypair(publicKey, reinterpret_cast<unsigned char*>(secretKey.data()));
    const QString keyHex
        = QString::fromLatin1(QByteArray(reinterpret_cast<char*>(publicKey), sizeof publicKey).toHex());
    const QByteArray signature = SignSetup(installer.fileName(), "QuiloViewer_Setup.1.1.exe", secretKey);
    double download = 0;
    double verify = 0;
    for (auto _ : State) {
        QFile file(target.filePath("QuiloViewer_Setup.1.1.exe.part"));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        THttpClient http;
        download = PeakAnonymousGrowth(
            [&] { http.GetToFile(server.BaseURL() + "/QuiloViewer_Setup.1.1.exe", file, installerBytes); });
        file.close();
        bool valid = false;
        verify = PeakAnonymousGrowth([&] {
            valid = VerifySetupSignature(file.fileName(), "QuiloViewer_Setup.1.1.exe", signature, keyHex);
        });
        if (!valid)
            State.SkipWithError("the downloaded installer did not verify");
    }
    Figures()["download of 400 MiB, memory above idle (MB)"] = download;
    Figures()["check of 400 MiB, memory above idle (MB)"] = verify;
}
BENCHMARK(DownloadAndVerifyMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void ReportGoals()
{
    std::printf("\nFigures and goals:\n");
    for (const auto& [name, value] : Figures())
        std::printf("  %-52s %10.3f\n", name.c_str(), value);
    const auto figure = [](const char* Name) { return Figures().count(Name) ? Figures()[Name] : -1.0; };
    Check("offer with 4 MiB of one-line notes (s)", figure("offer, 4 MiB notes on one line (s)"), "<=", 1.0);
    Check(
        "download memory above idle (MB)", figure("download of 400 MiB, memory above idle (MB)"), "<=", 100);
    Check("check memory above idle (MB)", figure("check of 400 MiB, memory above idle (MB)"), "<=", 100);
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
    return 0;
}
