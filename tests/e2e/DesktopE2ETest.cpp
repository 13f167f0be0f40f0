/*
 * Runs the installed programs from outside, in a headless environment, and checks what they print,
 * their manual pages and their behaviour on a desktop. One test compares each program's --help
 * with its roff manual page and renders that page with man. The other runs a script under xvfb-run
 * that registers the viewer, opens a copied study through xdg-open and takes a screenshot. It then
 * checks the script's key=value report, the desktop entry and icon written under the scratch data
 * folder, and the colours in the screenshot. Matches and ValueAfter are the text helpers these
 * checks use.
 */
#include "tests/e2e/RunProcess.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Paths come from the QV_BIN_DIR and QV_SOURCE_DIR macros. The manual pages live in the packaging
// folder beside the binary folder.
const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");
const QString Pages = QStringLiteral(QV_BIN_DIR "/../packaging");

// Returns an empty string when the file cannot be opened, so callers assert that the text is not
// empty.
QString ReadText(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Collects capture group 1 of every match, without duplicates and in first-seen order. Patterns
// passed here must have a group.
QStringList Matches(const QString& Text, const QString& Pattern)
{
    QStringList found;
    for (const QRegularExpressionMatch& m : QRegularExpression(Pattern).globalMatch(Text))
        found << m.captured(1);
    found.removeDuplicates();
    return found;
}

// Every option and command that a program's --help names appears in its manual page, and the
// page renders without a warning.
TEST(DesktopE2E, ManualPagesDescribeEveryOptionTheProgramsAccept)
{
    struct Page
    {
        QString Program;
        QString Name;
        QString CommandPattern; // captures the subcommands in the help text, or empty
        QStringList Sections;
    };
    const QStringList common = {"SYNOPSIS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES"};
    const std::vector<Page> pages = {
        {Viewer, "quiloviewer", "",
            common
                + QStringList {"QUILOVIEWER_UPDATE_URL", "QUILOVIEWER_UPDATE_KEY", "XDG_DATA_HOME",
                    "QT_QPA_PLATFORM"}},
        {Fmat, "fmat", R"(\bfmat ([a-z]+)\b)", common + QStringList {"COMMANDS"}},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.Name.toStdString());
        const TProcessResult help = RunProcess(page.Program, {"--help"}, HeadlessEnvironment());
        ASSERT_EQ(help.ExitCode, 0) << help.Err.toStdString();
        const QString usage = QString::fromUtf8(help.Out);
        const QString file = Pages + '/' + page.Name + ".1";
        // In roff a minus sign is written "\-".
        const QString source = ReadText(file).replace(QLatin1String("\\-"), QLatin1String("-"));
        ASSERT_FALSE(source.isEmpty()) << file.toStdString();

        // Options start with one or two dashes followed by lowercase letters and hyphens. The
        // lookbehind keeps a match from starting inside a word or after another dash, so
        // "file-name" yields nothing and "--format" yields itself once.
        const QStringList options = Matches(usage, R"((?<![\w-])(--?[a-z][a-z-]*))");
        EXPECT_GE(options.size(), 2);
        for (const QString& option : options)
            EXPECT_TRUE(source.contains(QRegularExpression("(?<![\\w-])" + option + "(?![\\w-])")))
                << option.toStdString() << " is missing from " << file.toStdString();
        const QStringList commands
            = page.CommandPattern.isEmpty() ? QStringList() : Matches(usage, page.CommandPattern);
        for (const QString& command : commands)
            EXPECT_TRUE(source.contains(".B fmat " + command) && source.contains(".B " + command + '\n'))
                << command.toStdString() << " is missing from " << file.toStdString();

        QProcessEnvironment env = HeadlessEnvironment();
        // A fixed width and locale make the rendering independent of the terminal and the host's
        // language settings.
        env.insert("MANWIDTH", "80");
        env.insert("LC_ALL", "C.UTF-8");
        const TProcessResult man = RunProcess("man", {"--warnings", "-l", file}, env);
        EXPECT_EQ(man.ExitCode, 0);
        // With --warnings, man reports roff problems on stderr, so an empty stderr means the page
        // rendered without a warning.
        EXPECT_EQ(man.Err, "");
        const QString rendered = QString::fromUtf8(man.Out);
        for (const QString& section : page.Sections)
            EXPECT_TRUE(rendered.contains(section)) << section.toStdString();
    }
}

// Returns the rest of the first line that starts with "Key=". A missing key gives an empty string,
// which fails the equality checks below.
QString ValueAfter(const QString& Output, const QString& Key)
{
    for (const QString& line : Output.split('\n'))
        if (line.startsWith(Key + '='))
            return line.mid(Key.size() + 1);
    return {};
}

// After the viewer has registered itself, the desktop's own tools know the type and open a file
// of it in the viewer.
TEST(DesktopE2E, XdgOpenStartsTheViewerOnTheFile)
{
    // The test is skipped if any tool the script uses is missing.
    for (const char* tool :
        {"xvfb-run", "xdotool", "xprop", "import", "xdg-open", "xdg-mime", "gio", "update-mime-database"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " is not installed";
    QTemporaryDir scratch;
    ASSERT_TRUE(QDir(scratch.path()).mkpath("study"));
    const QString study = scratch.filePath("study/demo.fmat");
    ASSERT_TRUE(QFile::copy(Demo, study));
    const QString shot = scratch.filePath("shot.png");

    QProcessEnvironment env = HeadlessEnvironment();
    // Home, XDG folders, runtime and temp folders all point into the scratch folder, so the
    // registration writes only there. XDG_DATA_DIRS keeps /usr/share so the system MIME database
    // is still found.
    env.insert("HOME", scratch.path());
    env.insert("XDG_DATA_HOME", scratch.filePath("data"));
    env.insert("XDG_CONFIG_HOME", scratch.filePath("config"));
    env.insert("XDG_CONFIG_DIRS", scratch.filePath("etc"));
    env.insert("XDG_DATA_DIRS", "/usr/share");
    env.insert("XDG_RUNTIME_DIR", scratch.path());
    env.insert("TMPDIR", scratch.path());
    // Without a desktop xdg-utils fall back to "file", which knows nothing of the user's types.
    env.insert("XDG_CURRENT_DESKTOP", "GNOME");
    const TProcessResult run = RunProcess("xvfb-run",
        {"-a", "-s", "-screen 0 1400x1100x24", QStringLiteral(QV_SOURCE_DIR "/scripts/e2e-xdg-open.sh"),
            Viewer, study, shot},
        env);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    const QString out = QString::fromUtf8(run.Out);
    EXPECT_EQ(ValueAfter(out, "filetype"), "application/x-fmat");
    EXPECT_EQ(ValueAfter(out, "default"), "fmatFile.desktop");
    EXPECT_EQ(ValueAfter(out, "command"), Viewer + ' ' + study + ' ');
    // The window carries the program's icon.
    EXPECT_TRUE(ValueAfter(out, "icon").contains(QRegularExpression(R"(Icon \((\d+) x \1\))")))
        << out.toStdString();

    // The registration names the icon by name and keeps a copy of it beside the entry.
    const QString entry = ReadText(scratch.filePath("data/applications/fmatFile.desktop"));
    EXPECT_TRUE(entry.contains("\nIcon=quiloviewer\n")) << entry.toStdString();
    // A non-null QImage shows that the icon file exists and decodes as an image.
    EXPECT_FALSE(QImage(scratch.filePath("data/icons/hicolor/256x256/apps/quiloviewer.png")).isNull());

    // The window shows the study's charts: the series colours of the first two copies.
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Each pixel is ORed with opaque alpha before comparison, so the screenshot's alpha does not
    // matter. Both series colours must appear at least once.
    const QList<QRgb> palette = {0xFFFF472F, 0xFF0B84FF};
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (palette.contains(image.pixel(x, y) | 0xFF000000))
                seen.insert(image.pixel(x, y) | 0xFF000000);
    EXPECT_EQ(seen.size(), palette.size());
}

} // namespace
