/*
 * Starts the viewer, and the fmat tool where it is needed, as child processes and checks their
 * output files, exit codes and messages. The demo study's names are read from "fmat info" in TSV
 * form and used to predict which chart files an export writes. A table of invocations pairs each
 * set of arguments with an exit code and text expected on standard output or standard error.
 * Further cases build a study from a table through "fmat import", fill a small file system to
 * force a write failure, and screenshot the real window under a virtual X server, skipping when
 * those facilities are absent.
 */
#include "tests/SmallFileSystem.h"
#include "tests/e2e/RunProcess.h"
#include "tests/e2e/ScreenFacts.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");

// The names of the demo study for its first investigator, as "fmat info" lists them.
struct TDemoNames
{
    QString User;
    QStringList Users, Subjects, Modes, Analytes, Copies;
};

// Each TSV line is "kind<TAB>name", and the names are gathered into one list per kind in the order
// the tool prints them.
TDemoNames DemoNames()
{
    const TProcessResult info = RunProcess(Fmat, {"info", Demo, "--format", "tsv"}, HeadlessEnvironment());
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    TDemoNames names;
    for (const QString& line : QString::fromUtf8(info.Out).split('\n', Qt::SkipEmptyParts)) {
        const QString kind = line.section('\t', 0, 0);
        // section('\t', 1) takes everything after the first tab, so a name that itself contains
        // tabs stays whole.
        const QString name = line.section('\t', 1);
        if (kind == "investigator")
            names.Users << name;
        else if (kind == "subject")
            names.Subjects << name;
        else if (kind == "data_type")
            names.Modes << name;
        else if (kind == "analyte")
            names.Analytes << name;
        else if (kind == "copy")
            names.Copies << name;
    }
    // value(0) gives an empty string when no investigator was listed, which is why callers assert
    // that User is not empty.
    names.User = names.Users.value(0);
    return names;
}

// Builds the tree an export is expected to write: one "user/subject/analyte_mode.png" path for
// every subject and analyte pair.
QStringList ExpectedFiles(
    const QString& user, const QStringList& subjects, const QStringList& analytes, const QString& mode)
{
    QStringList files;
    for (const QString& s : subjects)
        for (const QString& a : analytes)
            files << user + '/' + s + '/' + a + '_' + mode + ".png";
    // The list is sorted because the comparison with FilesBelow depends on order.
    files.sort();
    return files;
}

TEST(ViewerE2E, ExportWritesTheDemoChartsWithoutADisplay)
{
    const TDemoNames demo = DemoNames();
    ASSERT_FALSE(demo.User.isEmpty());
    QTemporaryDir out;
    const TProcessResult run = RunProcess(Viewer, {"--export", out.path(), Demo}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList files = FilesBelow(out.path());
    // With no selection options the export is expected to cover only the first investigator and
    // the first data type.
    EXPECT_EQ(files, ExpectedFiles(demo.User, demo.Subjects, demo.Analytes, demo.Modes.value(0)));
    for (const QString& f : files) {
        const QImage image(out.filePath(f));
        // 256 by 256 is the size expected when --size is not given.
        EXPECT_EQ(image.size(), QSize(256, 256)) << f.toStdString();
    }
}

TEST(ViewerE2E, ExportSelections)
{
    const TDemoNames demo = DemoNames();
    // Users[1] and Modes[1] are indexed below, so at least two of each are required.
    ASSERT_GE(demo.Users.size(), 2);
    ASSERT_GE(demo.Modes.size(), 2);
    QTemporaryDir out;
    const TProcessResult run = RunProcess(Viewer,
        {"--export", out.path(), "--investigator", demo.Users[1], "--data-type", demo.Modes[1], "--size",
            "100", "--log", "--mean", "--hide-copy", demo.Copies.value(0), Demo},
        HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList files = FilesBelow(out.path());
    ASSERT_FALSE(files.isEmpty());
    // Only the first file is checked, and by sorted order it must belong to the chosen
    // investigator and data type.
    EXPECT_TRUE(files.first().startsWith(demo.Users[1] + '/'));
    EXPECT_TRUE(files.first().endsWith('_' + demo.Modes[1] + ".png"));
    EXPECT_EQ(QImage(out.filePath(files.first())).size(), QSize(100, 100));

    // --hide-copy leaves that copy's series out of every chart. The first copy draws in the
    // palette's first colour, #ff472f, which is then nowhere in the SVG; the second copy's,
    // #0b84ff, stays.
    for (const bool hide : {false, true}) {
        // Both passes use the same investigator and data type, so the only difference between the
        // "all" and "hidden" trees is --hide-copy.
        SCOPED_TRACE(hide);
        const QString dir = out.filePath(hide ? "hidden" : "all");
        QStringList args = {"--export", dir, "--format", "svg", "--size", "128", "--investigator",
            demo.Users[0], "--data-type", demo.Modes[0]};
        if (hide)
            args << "--hide-copy" << demo.Copies.value(0);
        // operator<< appends the study to args and returns it, so the study is always the last
        // argument.
        const TProcessResult svg = RunProcess(Viewer, args << Demo, HeadlessEnvironment());
        ASSERT_EQ(svg.ExitCode, 0) << svg.Err.toStdString();
        const QStringList written = FilesBelow(dir);
        ASSERT_FALSE(written.isEmpty());
        for (const QString& f : {written.first(), written.last()}) {
            QFile file(dir + '/' + f);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray text = file.readAll();
            EXPECT_EQ(text.contains("#ff472f"), !hide) << f.toStdString();
            EXPECT_TRUE(text.contains("#0b84ff")) << f.toStdString();
        }
    }
}

TEST(ViewerE2E, ExitCodesAndMessages)
{
    QTemporaryDir out;
    const QString cut = out.filePath("cut.fmat");
    const QString foreign = out.filePath("text.fmat");
    const QString lastCut = out.filePath("last.fmat");
    QFile demo(Demo);
    ASSERT_TRUE(demo.open(QIODevice::ReadOnly));
    const QByteArray whole = demo.readAll();
    // The three damaged inputs are the first 20 bytes of the demo, a short text that is not a
    // study, and the demo without its last 3 bytes.
    const std::vector<std::pair<QString, QByteArray>> files
        = {{cut, whole.left(20)}, {foreign, "a,b\n"}, {lastCut, whole.chopped(3)}};
    for (const auto& [path, bytes] : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    struct Row
    {
        QStringList args;
        int exitCode;
        QString stream; // "out" or "err"
        QString text; // expected in that stream
    };
    // The row with empty expected text checks only its exit code, because QString::contains with
    // an empty string returns true.
    const std::vector<Row> rows = {
        {{"--help"}, 0, "out", "--export DIR"},
        {{"--version"}, 0, "out", "quiloviewer 1.0.0"},
        {{"--export", out.filePath("a"), "--size", "big", Demo}, 2, "err", "--size"},
        {{"--export", out.filePath("a")}, 2, "err", "Try 'quiloviewer --help'"},
        {{"--bogus"}, 2, "err", "unknown option --bogus"},
        {{"--export", out.filePath("b"), out.filePath("missing.fmat")}, 1, "err", "missing.fmat"},
        {{"--export", out.filePath("c"), "--investigator", "Nobody", Demo}, 1, "err",
            "Unknown User \"Nobody\" (the study has: Alvarez, Brandt, Chen)"},
        {{"--export", out.filePath("c"), "--data-type", "conc", Demo}, 1, "err",
            "Unknown Data Type \"conc\" (the study has: MFI, Concentration)"},
        // A name that differs only in letter case is the study's name.
        {{"--export", out.filePath("e"), "--size", "64", "--investigator", "chen", "--data-type", "mfi",
             "--hide-copy", "1", Demo},
            0, "err", ""},
        {{"--export", out.filePath("c"), "--hide-copy", "4", Demo}, 1, "err",
            "Unknown Copy \"4\" (the study has: 1, 2, 3)"},
        {{"--export", out.filePath("c"), "--size", "5000", Demo}, 2, "err",
            "--size must be between 64 and 1024"},
        {{"--report", out.filePath("c.pdf"), "--size=10", Demo}, 2, "err",
            "--size must be between 64 and 1024"},
        {{"--export", out.filePath("c"), cut}, 1, "err",
            cut + ": Stream Read Error: the file ends early: it may be incomplete or damaged"},
        {{"--report", out.filePath("c.pdf"), foreign}, 1, "err",
            foreign + ": Stream Read Error: this is not a feature matrix file"},
        // A study that opens although its last value is cut short is written, with a warning.
        {{"--export", out.filePath("d"), "--size", "64", lastCut}, 0, "err",
            "quiloviewer: warning: " + lastCut
                + " ends inside its last point (investigator Chen, subject S6, data type Concentration, "
                  "analyte IL10, copy 3, time point Day 28): that value is incomplete"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const TProcessResult run = RunProcess(Viewer, row.args, HeadlessEnvironment());
        EXPECT_EQ(run.ExitCode, row.exitCode) << run.Err.toStdString();
        // Each row's stream field picks which captured output is searched.
        const QString text = QString::fromUtf8(row.stream == "out" ? run.Out : run.Err);
        EXPECT_TRUE(text.contains(row.text)) << text.toStdString();
    }
    // Every row that writes into a, b, c or c.pdf is expected to fail, so none of them may exist
    // afterwards.
    EXPECT_FALSE(QDir(out.filePath("a")).exists());
    EXPECT_FALSE(QDir(out.filePath("b")).exists());
    EXPECT_FALSE(QDir(out.filePath("c")).exists());
    EXPECT_FALSE(QFile::exists(out.filePath("c.pdf")));
}

// A study whose investigators are "Lab1" and the empty name; each is exported on its own, and a
// name the study does not have is refused.
TEST(ViewerE2E, ExportsExactlyTheInvestigatorNamed)
{
    QTemporaryDir dir;
    const QString table = dir.filePath("study.tsv");
    const QString study = dir.filePath("study.fmat");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The second row leaves the investigator field empty, which gives the study the empty
    // investigator name.
    file.write("investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
               "Lab1\tS1\tMFI\tIL6\tr1\t1\t5\t1\t1\n"
               "\tS2\tMFI\tIL6\tr1\t1\t6\t1\t1\n");
    file.close();
    // The study file is made by the fmat tool's import from the table, so the viewer reads a real
    // study file.
    const TProcessResult made = RunProcess(Fmat, {"import", table, "-o", study}, HeadlessEnvironment());
    ASSERT_EQ(made.ExitCode, 0) << made.Err.toStdString();

    const QString lab = dir.filePath("lab");
    TProcessResult run
        = RunProcess(Viewer, {"--export", lab, "--investigator", "Lab1", study}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(FilesBelow(lab), QStringList {"Lab1/S1/IL6_MFI.png"});

    // The empty name is chosen; it cannot name a folder, which is said, and nothing is written.
    const QString empty = dir.filePath("empty");
    run = RunProcess(Viewer, {"--export", empty, "--investigator", "", study}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 1);
    // The empty investigator yields an empty path part, which shows up as the doubled slash before
    // "S2" in the message.
    EXPECT_TRUE(run.Err.contains("Cannot create directory: " + empty.toUtf8() + "//S2"))
        << run.Err.toStdString();
    EXPECT_TRUE(FilesBelow(empty).isEmpty());

    // Letter case aside, "lab1" names Lab1 alone; "lab" names nobody.
    run = RunProcess(
        Viewer, {"--export", dir.filePath("case"), "--investigator", "lab1", study}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(FilesBelow(dir.filePath("case")), QStringList {"Lab1/S1/IL6_MFI.png"});
    run = RunProcess(
        Viewer, {"--export", dir.filePath("none"), "--investigator", "lab", study}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("Unknown User")) << run.Err.toStdString();
}

TEST(ViewerE2E, ExportIntoAFullDiskFails)
{
    // Unavailable() is non-empty when the small file system cannot be set up, and the test then
    // skips with that reason.
    TSmallFileSystem small(200);
    if (!small.Unavailable().isEmpty())
        GTEST_SKIP() << small.Unavailable().toStdString();
    const TProcessResult run = RunProcess(Viewer, {"--export", small.Path(), Demo}, HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 1);
    const QString err = QString::fromUtf8(run.Err);
    EXPECT_TRUE(err.contains("Cannot create file \"" + small.Path() + "/")) << err.toStdString();
    // std::strerror(ENOSPC) is the platform's text for running out of space, and the message must
    // carry it.
    EXPECT_TRUE(err.contains(std::strerror(ENOSPC))) << err.toStdString();
    const QStringList files = FilesBelow(small.Path());
    // The charts written before the disk filled must be complete, readable 256 by 256 images.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& f : files)
        EXPECT_EQ(QImage(small.FilePath(f)).size(), QSize(256, 256)) << f.toStdString();
}

// The real window on a virtual X server: a screenshot shows the charts in the series colours.
TEST(ViewerE2E, WindowShowsChartsInPaletteColours)
{
    // The window test needs xvfb-run, ImageMagick's import and xdotool, and skips when any of them
    // is missing.
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty() || QStandardPaths::findExecutable("import").isEmpty()
        || QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xvfb-run, xdotool or ImageMagick's import is not installed";
    QTemporaryDir scratch;
    const QString shot = scratch.filePath("shot.png");
    QProcessEnvironment env = HeadlessEnvironment();
    // The runtime directory points into the scratch directory, which is removed when the test
    // ends.
    env.insert("XDG_RUNTIME_DIR", scratch.path());
    // -a lets xvfb-run pick a free server number, and -s sets a 1400x1100 screen with 24-bit
    // colour; the script receives the viewer, the study and the screenshot path.
    const TProcessResult run = RunProcess(xvfb,
        {"-a", "-s", "-screen 0 1400x1100x24", QStringLiteral(QV_SOURCE_DIR "/scripts/e2e-window.sh"), Viewer,
            Demo, shot},
        env);
    ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
    const QImage image(shot);
    ASSERT_FALSE(image.isNull());
    // Palette colours 0 and 1: the series of the first two copies.
    const QList<QRgb> palette = {0xFFFF472F, 0xFF0B84FF};
    QSet<QRgb> seen;
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Setting the alpha bits makes the pixel comparable with the opaque palette values
            // whatever alpha the screenshot holds.
            const QRgb p = image.pixel(x, y) | 0xFF000000;
            if (palette.contains(p))
                seen.insert(p);
            // A pixel counts as grey when its three channels are equal and below 128; the
            // comparison adds 1 or 0.
            grey += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) < 128;
        }
    }
    // Both palette colours must appear somewhere, and the threshold of more than 1000 dark grey
    // pixels stands for drawn axes and text.
    EXPECT_EQ(seen.size(), palette.size());
    EXPECT_GT(grey, 1000); // axes and text
}

} // namespace
