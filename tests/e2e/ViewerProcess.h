#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The outcome of one run of a program started by a viewer test.
struct TViewerRun
{
    int ExitCode = -1; // -1: crashed or timed out
    QByteArray Out;
    QByteArray Err;
};

// Runs Program with Args (no shell) in Env and waits for it.
inline TViewerRun RunViewerProcess(
    const QString& Program, const QStringList& Args, const QProcessEnvironment& Env, int TimeoutMs = 180000)
{
    QProcess process;
    process.setProcessEnvironment(Env);
    process.start(Program, Args);
    TViewerRun run;
    if (!process.waitForStarted()) {
        run.Err = process.errorString().toUtf8();
        return run;
    }
    process.closeWriteChannel();
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.ExitCode = process.exitCode();
    }
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// The test's environment without any display, as on a server.
inline QProcessEnvironment HeadlessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}
