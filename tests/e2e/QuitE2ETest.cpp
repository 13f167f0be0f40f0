#include "tests/e2e/RunProcess.h"
#include "tests/e2e/ScreenFacts.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");
const QString Script = QStringLiteral(QV_SOURCE_DIR "/scripts/e2e-quit.sh");

// Runs the quit script in MODE under a virtual X server, with the user's folders in Scratch and no
// update server; the viewer inherits the sanitizers' settings, so a report at exit is its status.
TProcessResult RunQuit(const QString& Mode, const QTemporaryDir& Scratch)
{
    QProcessEnvironment env = HeadlessEnvironment();
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR"})
        env.insert(name, Scratch.path());
    env.insert("XDG_CONFIG_HOME", Scratch.filePath("config"));
    env.insert("XDG_DATA_HOME", Scratch.filePath("data"));
    env.remove("QUILOVIEWER_UPDATE_URL");
    return RunProcess(QStandardPaths::findExecutable("xvfb-run"),
        {"-a", "-s", "-screen 0 1300x1000x24", Script, Mode, Viewer, Demo, Scratch.path()}, env, 180000);
}

// Ctrl+Q ends the viewer with status 0 (a crash or a leak at exit would give another), after the
// chart window that Enter opened over the first chart has closed with Escape and with Ctrl+W.
TEST(QuitE2E, CtrlQEndsTheViewerAfterChartWindowsClosedByTheirKeys)
{
    if (!HasTools({"xvfb-run", "xdotool"}))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const TProcessResult run = RunQuit("keys", scratch);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    EXPECT_EQ(Lines(scratch.filePath("windows.txt")),
        QStringList({"opened=2", "Escape=1", "opened=2", "ctrl+w=1"}));
    EXPECT_EQ(Facts(scratch.filePath("after.txt")).value("status"), "0") << run.Err.toStdString();
}

// The close box of the window manager's frame ends the viewer with status 0 as well.
TEST(QuitE2E, TheCloseBoxEndsTheViewer)
{
    if (!HasTools({"xvfb-run", "xdotool", "openbox", "xprop", "xwininfo", "import"}))
        GTEST_SKIP()
            << "xvfb-run, xdotool, openbox, xprop, xwininfo or ImageMagick's import is not installed";
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const TProcessResult run = RunQuit("close-box", scratch);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    EXPECT_EQ(Facts(scratch.filePath("after.txt")).value("status"), "0") << run.Err.toStdString();
}

} // namespace
