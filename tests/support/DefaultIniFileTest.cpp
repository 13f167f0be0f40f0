/*
 * Tests the support module's folders and its message log. The config home comes from an absolute
 * XDG_CONFIG_HOME, otherwise from HOME plus .config. The app folder is that home plus the
 * executable's name and a slash. InitializeSupport reads the environment again on each call, and
 * FinalizeSupport clears the folder. The log test checks the ERROR: prefix, ordering, and that no
 * line is lost when four threads write at once.
 */
#include "support/DefaultIniFile.h"
#include "support/MessageLog.h"
#include "support/SupportModule.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

TEST(DefaultIniFile, AppFolderIsTheConfigFolderPlusTheExecutableName)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.path() + "/home";
    const QString xdg = root.path() + "/xdg";
    QDir().mkpath(home + "/.config");
    QDir().mkpath(xdg);
    struct Case
    {
        QByteArray XdgConfigHome;
        QByteArray Home;
        QString ExpectedHome;
    };
    // Cases: a trailing slash is removed; an empty or relative XDG value falls back to
    // HOME/.config; a missing parent is still used but not created; with both values empty the
    // home is empty.
    const std::vector<Case> cases = {
        {xdg.toUtf8(), home.toUtf8(), xdg},
        {xdg.toUtf8() + "/", home.toUtf8(), xdg},
        {"", home.toUtf8(), home + "/.config"},
        {"relative/config", home.toUtf8(), home + "/.config"},
        {root.path().toUtf8() + "/missing/parent", home.toUtf8(), root.path() + "/missing/parent"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ExpectedHome.toStdString());
        const TEnvironmentScope xdgVar("XDG_CONFIG_HOME", c.XdgConfigHome);
        const TEnvironmentScope homeVar("HOME", c.Home);
        InitializeSupport();
        EXPECT_EQ(HomeFolder(), c.ExpectedHome);
        EXPECT_EQ(ExeName(), "test_support");
        EXPECT_EQ(AppFolder(), c.ExpectedHome + "/test_support/");
        // Created when its parent exists, silently skipped otherwise, never at the file-system root.
        const bool parentExists = !c.ExpectedHome.isEmpty() && QFileInfo(c.ExpectedHome).isDir();
        EXPECT_EQ(QFileInfo(AppFolder()).isDir(), parentExists);
        FinalizeSupport();
        EXPECT_TRUE(AppFolder().isEmpty());
    }
}

TEST(MessageLog, LogErrorAppendsLinesInOrderFromAnyThread)
{
    InitializeMessageLog();
    LogError("Version Format Error (FYI)");
    LogError("");
    // An empty message is still logged and keeps its prefix.
    EXPECT_EQ(MessageLog(), (QStringList {"ERROR: Version Format Error (FYI)", "ERROR: "}));

    // Clears the lines from the first part so the count below only sees the threads' lines.
    InitializeMessageLog();
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                LogError("x");
        });
    for (std::thread& writer : writers)
        writer.join();
    // Four threads writing 500 lines each must leave exactly 2000 lines.
    EXPECT_EQ(MessageLog().size(), 2000);
    FinalizeMessageLog();
    EXPECT_TRUE(MessageLog().isEmpty());
}

} // namespace
