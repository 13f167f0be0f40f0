#include "BuildConfig.h"
#include "app/output/CommandLine.h"
#include "app/output/HeadlessExport.h"
#include "app/output/MemoryTuning.h"
#include "app/summary/SummaryOutput.h"
#include "app/window/Features.h"
#include "platform/Application.h"
#include "platform/QuitSignals.h"
#include "support/AppIcon.h"
#include "support/AssociateExt.h"
#include "support/MessageLog.h"
#include "support/SupportModule.h"
#include "update/ForegroundCheck.h"
#include "update/Update.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// The window's start-up steps that reach outside it: the background update check (it reads the
// version the window has just set) and the ".fmat" registration.
TFeaturesStartup ViewerStartup()
{
    TFeaturesStartup startup;
    startup.StartUpdateCheck = [] {
        UpdateModule().CurrentVersion = CurrentVersion;
        StartConfiguredUpdateCheck();
    };
    startup.RegisterFileType = [] {
        // A home whose data folder cannot be written must not keep the viewer from starting; the
        // failure is logged and the registration is tried again at the next start.
        try {
            RegisterFileTypeWhenNeeded();
        } catch (const std::exception& e) {
            LogError(QString::fromUtf8(e.what()));
        }
    };
    if (!ConfiguredUpdateURL().isEmpty())
        startup.CheckForUpdates = [] {
            UpdateModule().SilentCheck = false;
            StartConfiguredUpdateCheck();
        };
    startup.RememberSettings = true;
    return startup;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool FreeOnExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool FreeOnExit = true;
#else
constexpr bool FreeOnExit = false;
#endif
#else
constexpr bool FreeOnExit = false;
#endif

// By the time the event loop ends, the window has written the settings and the recent studies.
// What is left is memory the system takes back whole, while freeing a large study map by map took
// seconds after the window had gone. Sanitizer builds free everything, so that leaks stay visible.
[[noreturn]] void ExitWithoutFreeing(int Result)
{
    ShutdownUpdateCheck();
    std::fflush(nullptr);
    std::_Exit(Result);
}

int RunViewer(int& argc, char** argv, const TCommandLine& Line)
{
    TApplication app(argc, argv);
    app.setWindowIcon(AppIcon());
    InitializeSupport();
    int result = 0;
    {
        std::unique_ptr<TFeatures> window;
        try {
            TFeaturesStartup startup = ViewerStartup();
            startup.Bars = Line.Bars;
            startup.TimeAxis = Line.TimeAxis;
            startup.GroupsFile = Line.GroupsFile;
            window = std::make_unique<TFeatures>(Line.FileName, startup);
        } catch (...) {
            result = ReportStartupError(std::current_exception());
        }
        if (window) {
            // A logout, `kill` or Ctrl+C in the terminal closes the window as Quit does; a dialog
            // open then is cancelled first, as its own Cancel would.
            const TQuitSignals quitSignals([&window] {
                while (QWidget* dialog = QApplication::activeModalWidget()) {
                    dialog->close();
                    if (QApplication::activeModalWidget() == dialog)
                        break;
                }
                window->close();
            });
            window->show();
            result = app.exec();
            if (!FreeOnExit)
                ExitWithoutFreeing(result);
        }
    }
    // A check still talking to the server is aborted so that closing never hangs.
    ShutdownUpdateCheck();
    FinalizeSupport();
    return result;
}

// Scripts read the export's standard error for the program's own messages; Qt's notes about the
// platform it runs on (no runtime folder, no window manager) would only be noise there, so only its
// critical messages pass.
void ExportMessageFilter(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        Print(stderr, message + u'\n');
}

int RunExport(int& argc, char** argv, const TCommandLine& Line)
{
    // The export draws off screen and needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(ExportMessageFilter);
    TApplication app(argc, argv);
    return Line.Mode == TRunMode::Summary ? RunHeadlessSummary(Line) : RunHeadlessExport(Line);
}

int RunCheckUpdate(int& argc, char** argv)
{
    // The check talks HTTP through an event loop but shows nothing.
    QCoreApplication app(argc, argv);
    InitializeSupport();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int result = RunForegroundUpdateCheck(out, err);
    FinalizeSupport();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    KeepFreedMemoryForPictures();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    TCommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const TUsageError& e) {
        Print(stderr,
            QStringLiteral("quiloviewer: %1\nTry 'quiloviewer --help'.\n").arg(QString::fromUtf8(e.what())));
        return 2;
    }
    switch (line.Mode) {
    case TRunMode::Help:
        Print(stdout, UsageText());
        return 0;
    case TRunMode::Version:
        Print(stdout, QStringLiteral("quiloviewer " QV_VERSION "\n"));
        return 0;
    case TRunMode::CheckUpdate:
        return RunCheckUpdate(argc, argv);
    case TRunMode::Export:
    case TRunMode::Report:
    case TRunMode::Overview:
    case TRunMode::Volcano:
    case TRunMode::Summary:
        return RunExport(argc, argv, line);
    case TRunMode::Window:
        break;
    }
    return RunViewer(argc, argv, line);
}
