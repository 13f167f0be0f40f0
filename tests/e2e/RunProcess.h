#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// What a finished program left behind.
struct TProcessResult
{
    // The exit code, or -1 when the program crashed or did not finish in time.
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs Program with Args (no shell), feeding Input on its standard input.
inline TProcessResult RunProcess(
    const QString& Program, const QStringList& Args, const QByteArray& Input = {}, int TimeoutMs = 120000)
{
    QProcess Process;
    Process.start(Program, Args);
    TProcessResult Result;
    if (!Process.waitForStarted()) {
        Result.Err = Process.errorString().toUtf8();
        return Result;
    }
    Process.write(Input);
    Process.closeWriteChannel();
    if (!Process.waitForFinished(TimeoutMs)) {
        Process.kill();
        Process.waitForFinished();
    } else if (Process.exitStatus() == QProcess::NormalExit) {
        Result.ExitCode = Process.exitCode();
    }
    Result.Out = Process.readAllStandardOutput();
    Result.Err = Process.readAllStandardError();
    return Result;
}
