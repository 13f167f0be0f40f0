#include "tests/LocalServers.h"
#include "tests/e2e/RunProcess.h"
#include "tests/e2e/ScreenFacts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");
const QString Script = QStringLiteral(QV_SOURCE_DIR "/scripts/e2e-interact.sh");

// Runs the interaction script with ScriptArgs under a virtual X server without a window manager.
TProcessResult RunUnderXvfb(
    const QStringList& ScriptArgs, const QTemporaryDir& Scratch, const QString& UpdateURL)
{
    QProcessEnvironment env = HeadlessEnvironment();
    env.insert("XDG_RUNTIME_DIR", Scratch.path());
    env.insert("QUILOVIEWER_UPDATE_URL", UpdateURL);
    return RunProcess(QStandardPaths::findExecutable("xvfb-run"),
        QStringList {"-a", "-s", "-screen 0 1300x1100x24", Script} + ScriptArgs, env, 60000);
}

// The most pixels of one column of Area that are dark in After but were not in Before.
int LongestNewDarkColumn(const QImage& Before, const QImage& After, const QRect& Area)
{
    int longest = 0;
    for (int x = Area.left(); x <= Area.right(); ++x)
        longest = std::max(longest,
            CountPixels(After, QRect(x, Area.top(), 1, Area.height()),
                [&](int px, int py) { return Dark(After.pixel(px, py)) && !Dark(Before.pixel(px, py)); }));
    return longest;
}

// Right-clicking a chart of the grid opens its popup menu at the pointer; picking "Add cursor" with
// the keyboard closes the menu and draws a vertical cursor line across the chart.
TEST(InteractionE2E, ChartPopupMenuAddsACursor)
{
    if (!HasTools({"xvfb-run", "xdotool", "import"}))
        GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import is not installed";
    QTemporaryDir scratch;
    const TProcessResult run = RunUnderXvfb({"menu", Viewer, Demo, scratch.path()}, scratch, QString());
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();

    const QStringList before = Lines(scratch.filePath("windows-before.txt"));
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(Lines(scratch.filePath("windows-menu.txt")).size(), before.size() + 1);
    EXPECT_EQ(Lines(scratch.filePath("windows-after.txt")), before);

    // The click was at (200, 120), clear of the data points; the menu lists nine entries.
    const QRect menu = Geometry(scratch.filePath("menu-geometry.txt"));
    EXPECT_NEAR(menu.x(), 200, 10);
    EXPECT_NEAR(menu.y(), 120, 10);
    EXPECT_GE(menu.width(), 100);
    EXPECT_GE(menu.height(), 9 * 15);

    const QImage shotBefore(scratch.filePath("before.png"));
    const QImage shotMenu(scratch.filePath("menu.png"));
    const QImage shotAfter(scratch.filePath("after.png"));
    ASSERT_FALSE(shotBefore.isNull() || shotMenu.isNull() || shotAfter.isNull());
    // The entries' text: dark pixels where the chart had none.
    const int newDark = CountPixels(shotMenu, menu,
        [&](int x, int y) { return Dark(shotMenu.pixel(x, y)) && !Dark(shotBefore.pixel(x, y)); });
    EXPECT_GT(newDark, 300);

    // The first chart's plot area: a new dark line over most of its height.
    const QRect plot(20, 60, 240, 220);
    EXPECT_GT(LongestNewDarkColumn(shotBefore, shotAfter, plot), plot.height() / 2);
}

// "Add band" draws the band and asks for its name at once in a dialog of its own; the name typed
// there is written on the chart below the band's red bar as soon as the dialog closes.
TEST(InteractionE2E, AddBandAsksForTheNameAtOnce)
{
    if (!HasTools({"xvfb-run", "xdotool", "import"}))
        GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import is not installed";
    QTemporaryDir scratch;
    const TProcessResult run = RunUnderXvfb({"band", Viewer, Demo, scratch.path()}, scratch, QString());
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();

    const QStringList before = Lines(scratch.filePath("windows-before.txt"));
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(Lines(scratch.filePath("windows-prompt.txt")).size(), before.size() + 1);
    EXPECT_EQ(Lines(scratch.filePath("windows-after.txt")), before);

    const QImage prompt(scratch.filePath("prompt.png"));
    const QImage after(scratch.filePath("after.png"));
    ASSERT_FALSE(prompt.isNull() || after.isNull());
    // The bar: the pure red pixels at the top of the first chart's plot area (the grid starts right
    // of the legend, below the demo's group band).
    QRect bar;
    const QRect top(130, 40, 270, 120);
    for (int y = top.top(); y <= top.bottom(); ++y)
        for (int x = top.left(); x <= top.right(); ++x)
            if (prompt.pixel(x, y) == qRgb(255, 0, 0))
                bar |= QRect(x, y, 1, 1);
    ASSERT_GT(bar.width(), 30) << "no band bar on the first chart";
    ASSERT_GE(bar.height(), 10);
    // The name: new dark pixels under the bar, between the band's edges.
    const QRect below(bar.left() + 2, bar.bottom() + 1, bar.width() - 4, 40);
    EXPECT_GT(CountPixels(after, below,
                  [&](int x, int y) { return Dark(after.pixel(x, y)) && !Dark(prompt.pixel(x, y)); }),
        30);
}

// The background check at start-up finds a newer setup on the server and offers it in its window.
TEST(InteractionE2E, UpdateFormOffersTheNewerRelease)
{
    if (!HasTools({"xvfb-run", "xdotool", "import", "python3"}))
        GTEST_SKIP() << "xvfb-run, xdotool, ImageMagick's import or python3 is not installed";
    TListingServer server;
    ASSERT_TRUE(server.Valid());
    server.AddFile("quiloviewer/win/64/QuiloViewer_Setup.1.1.exe", "setup");
    server.AddFile("quiloviewer/win/64/QuiloViewer_Notes.txt", "Faster charts.\n");
    QTemporaryDir scratch;
    const TProcessResult run = RunUnderXvfb({"update", Viewer, scratch.path()}, scratch, server.BaseURL());
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();

    const QRect form = Geometry(scratch.filePath("form-geometry.txt"));
    EXPECT_NEAR(form.width(), 565, 20);
    EXPECT_NEAR(form.height(), 291, 20);
    const QImage shot(scratch.filePath("screen.png"));
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.rect().contains(form));
    // Text on the window's face, and the white box of the release notes.
    const int area = form.width() * form.height();
    EXPECT_GT(CountPixels(shot, form, [&](int x, int y) { return Dark(shot.pixel(x, y)); }), 300);
    EXPECT_GT(CountPixels(shot, form, [&](int x, int y) { return White(shot.pixel(x, y)); }), area / 4);
}

// Export through Qt's own (non-native) folder dialog, driven as a user does: the typed folder gets
// the charts, and with "Label the pictures" ticked they are the labelled pictures, the very ones
// "--export --labels" writes of the same charts.
TEST(InteractionE2E, ExportDialogTakesATypedFolderAndLabelsThePictures)
{
    if (!HasTools({"xvfb-run", "xdotool", "import"}))
        GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import is not installed";
    QTemporaryDir scratch;
    const QString typed = scratch.filePath("typed");
    ASSERT_TRUE(QDir().mkpath(typed));
    const TProcessResult run
        = RunUnderXvfb({"export", Viewer, Demo, scratch.path(), typed}, scratch, QString());
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();

    const QString labelled = scratch.filePath("labelled");
    const QString plain = scratch.filePath("plain");
    ASSERT_EQ(
        RunProcess(Viewer, {"--export", labelled, "--labels", Demo}, HeadlessEnvironment()).ExitCode, 0);
    ASSERT_EQ(RunProcess(Viewer, {"--export", plain, Demo}, HeadlessEnvironment()).ExitCode, 0);
    const QStringList files = FilesBelow(typed);
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(files, FilesBelow(labelled));
    for (const QString& f : {files.first(), files.last()}) {
        const QImage saved(typed + '/' + f);
        ASSERT_FALSE(saved.isNull()) << f.toStdString();
        EXPECT_EQ(saved, QImage(labelled + '/' + f).convertToFormat(saved.format())) << f.toStdString();
        EXPECT_NE(saved, QImage(plain + '/' + f).convertToFormat(saved.format())) << f.toStdString();
    }
}

// "--check-update" prints the offer and the notes; an unreachable server is an error.
TEST(InteractionE2E, CheckUpdateOnTheCommandLine)
{
    if (!HasTools({"python3"}))
        GTEST_SKIP() << "python3 is not installed";
    TListingServer server;
    ASSERT_TRUE(server.Valid());
    server.AddFile("quiloviewer/win/64/QuiloViewer_Setup.1.1.exe", "setup");
    server.AddFile("quiloviewer/win/64/QuiloViewer_Notes.txt", "Faster charts.\nFixed the legend.\n");
    QProcessEnvironment env = HeadlessEnvironment();
    env.insert("QUILOVIEWER_UPDATE_URL", server.BaseURL());
    const TProcessResult offer = RunProcess(Viewer, {"--check-update"}, env, 60000);
    EXPECT_EQ(offer.ExitCode, 0) << offer.Err.toStdString();
    EXPECT_EQ(QString::fromUtf8(offer.Out),
        "New version QuiloViewer_Setup.1.1.exe is available\nFaster charts.\nFixed the legend.\n");

    server.Stop();
    const TProcessResult closed = RunProcess(Viewer, {"--check-update"}, env, 60000);
    EXPECT_EQ(closed.ExitCode, 1);
    EXPECT_TRUE(closed.Out.isEmpty()) << closed.Out.toStdString();
    EXPECT_FALSE(closed.Err.isEmpty());
}

} // namespace
