#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <initializer_list>

// What a finished program left behind.
struct TProcessResult
{
    // The exit code, or -1 when the program crashed or did not finish in time.
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

// Runs Program with Args (no shell) in Env, feeding Input on its standard input, and waits for it.
inline TProcessResult RunProcess(const QString& Program, const QStringList& Args,
    const QProcessEnvironment& Env, int TimeoutMs = 180000, const QByteArray& Input = {})
{
    QProcess process;
    process.setProcessEnvironment(Env);
    process.start(Program, Args);
    TProcessResult result;
    if (!process.waitForStarted()) {
        result.Err = process.errorString().toUtf8();
        return result;
    }
    process.write(Input);
    process.closeWriteChannel();
    if (!process.waitForFinished(TimeoutMs)) {
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        result.ExitCode = process.exitCode();
    }
    result.Out = process.readAllStandardOutput();
    result.Err = process.readAllStandardError();
    return result;
}

// Runs Program with Args in the test's own environment.
inline TProcessResult RunProcess(
    const QString& Program, const QStringList& Args, const QByteArray& Input = {})
{
    return RunProcess(Program, Args, QProcessEnvironment::systemEnvironment(), 180000, Input);
}

// The test's environment without any display, as on a server.
inline QProcessEnvironment HeadlessEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Whether every program of Tools is on the PATH.
inline bool HasTools(std::initializer_list<const char*> Tools)
{
    for (const char* tool : Tools)
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    return true;
}
