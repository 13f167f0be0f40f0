#include "tests/e2e/RunProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");

// The recent studies the settings file of Config names now.
QStringList RecentIn(const QString& Config)
{
    const QString file = Config + QStringLiteral("/quiloviewer/quiloviewer.conf");
    if (!QFile::exists(file))
        return {};
    return QSettings(file, QSettings::IniFormat).value(QStringLiteral("Recent/Files")).toStringList();
}

} // namespace

// A viewer ended by SIGTERM (a logout, kill), SIGINT (Ctrl+C) or SIGHUP closes as Quit does, and
// the study it opened is in Open Recent already before that, written when it was opened.
TEST(QuitE2E, TheQuitSignalsCloseTheWindowAndTheStudyIsRemembered)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "TMPDIR"}) {
            const QString dir = home.filePath(QString::fromLatin1(name));
            QDir().mkpath(dir);
            env.insert(QString::fromLatin1(name), dir);
        }
        const QString config = home.filePath("XDG_CONFIG_HOME");
        QProcess viewer;
        viewer.setProcessEnvironment(env);
        viewer.start(Viewer, {Demo});
        ASSERT_TRUE(viewer.waitForStarted());
        QElapsedTimer clock;
        clock.start();
        while (RecentIn(config).isEmpty() && clock.elapsed() < 60000 && viewer.state() == QProcess::Running)
            QThread::msleep(50);
        ASSERT_EQ(RecentIn(config), QStringList {QFileInfo(Demo).absoluteFilePath()})
            << viewer.readAllStandardError().toStdString();
        ::kill(static_cast<pid_t>(viewer.processId()), signal);
        ASSERT_TRUE(viewer.waitForFinished(30000));
        EXPECT_EQ(viewer.exitStatus(), QProcess::NormalExit) << "ended by the signal, not by Quit";
        EXPECT_EQ(viewer.exitCode(), 0);
        EXPECT_EQ(RecentIn(config), QStringList {QFileInfo(Demo).absoluteFilePath()});
    }
}
