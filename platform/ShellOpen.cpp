/*
 * Opens a path with xdg-open unless a handler has been installed. It waits for the opener in a
 * local event loop, so the window keeps answering. An opener still running when the wait ends
 * counts as success and is parked in a list that is never freed. The installed handler lives in a
 * function-local static, and the wait length in an atomic that the setters replace.
 */
#include "platform/ShellOpen.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <atomic>
#include <utility>
#include <vector>

namespace {

// Read anew by each ShellOpen call, so SetShellOpenWaitMs takes effect on the next open.
std::atomic<int> openerWaitMs {10000};

TShellOpenHandler& InstalledHandler()
{
    static TShellOpenHandler handler;
    return handler;
}

// Deleting a QProcess kills its program, so an opener that outlives the wait is kept here for the
// rest of the process, never deleted.
void KeepRunning(QProcess* Process)
{
    static auto* running = new std::vector<QProcess*>;
    running->push_back(Process);
}

// Waits for Process to end or Ms to pass, handling events meanwhile.
void WaitForEnd(QProcess& Process, int Ms)
{
    if (Process.state() == QProcess::NotRunning)
        return;
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    QObject::connect(&Process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&Process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The state is checked again after connecting. A process that ended between the first check
    // and the connects would never signal, and exec would then sit out the whole timeout.
    if (Process.state() != QProcess::NotRunning)
        loop.exec();
}

} // namespace

bool ShellOpen(const QString& Path)
{
    // An empty std::function converts to false, so the desktop path runs only while no handler is
    // installed.
    if (const TShellOpenHandler& handler = InstalledHandler())
        return handler(Path);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return false;
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->start(opener, {Path});
    WaitForEnd(*process, openerWaitMs);
    if (process->state() != QProcess::NotRunning) {
        KeepRunning(process);
        return true;
    }
    // Success needs all three: no start or crash error, a normal exit, and exit code 0.
    const bool opened = process->error() == QProcess::UnknownError
        && process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return opened;
}

TShellOpenHandler SetShellOpenHandler(TShellOpenHandler Handler)
{
    return std::exchange(InstalledHandler(), std::move(Handler));
}

int ShellOpenWaitMs()
{
    return openerWaitMs;
}

void SetShellOpenWaitMs(int Ms)
{
    openerWaitMs = Ms;
}
