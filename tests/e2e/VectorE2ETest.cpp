/*
 * Runs the viewer program as a separate process with the display variables removed, and checks the
 * files its --export and --report modes write. SVG and PDF exports are compared with a PNG export
 * of the same study: they must have the same file tree and look like their PNG twins. Further
 * cases check that label text appears only when asked for, check the report's text, and check the
 * exit codes and messages for bad option combinations. Small studies written as tab-separated
 * tables are exported with labels to check the time-point names and log-axis ticks.
 */
#include "tests/VectorConsumers.h"
#include "tests/e2e/RunProcess.h"
#include "tests/e2e/ScreenFacts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace VectorConsumers;

// QV_BIN_DIR and QV_SOURCE_DIR are string-literal macros, so each path is joined to its literal at
// compile time.
const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");

TEST(VectorE2E, ExportFormatsWriteTheSameTreeAsVectors)
{
    QTemporaryDir out;
    const QStringList common = {"--size", "128", "--mean", "--log", Demo};
    // The PNG export comes first and serves as the reference: its file list and images are what
    // the SVG and PDF runs are checked against.
    const TProcessResult png
        = RunProcess(Viewer, QStringList {"--export", out.filePath("png")} + common, HeadlessEnvironment());
    ASSERT_EQ(png.ExitCode, 0) << png.Err.toStdString();
    const QStringList pngFiles = FilesBelow(out.filePath("png"));
    ASSERT_FALSE(pngFiles.isEmpty());
    // Only the output directory and --format change between the two runs, so any difference from
    // the PNG tree comes from the format.
    for (const QString& format : {QStringLiteral("svg"), QStringLiteral("pdf")}) {
        SCOPED_TRACE(format.toStdString());
        const QString dir = out.filePath(format);
        const TProcessResult run = RunProcess(
            Viewer, QStringList {"--export", dir, "--format", format} + common, HeadlessEnvironment());
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        QStringList expected;
        for (const QString& f : pngFiles)
            expected << f.chopped(3) + format;
        ASSERT_EQ(FilesBelow(dir), expected);
        // Each file renders as its PNG twin; the first and the last are looked at.
        for (const QString& f : {pngFiles.first(), pngFiles.last()}) {
            const QImage twin(out.filePath("png/" + f));
            const QString file = dir + '/' + f.chopped(3) + format;
            // The vector file is rendered at its PNG twin's size and must stay within that image's
            // allowed mean difference.
            EXPECT_LE(MeanDifference(Rendered(file, twin.size()), twin), AllowedDifference(twin))
                << f.toStdString();
            // A vector export must draw everything as vectors, with no embedded raster image.
            EXPECT_EQ(EmbeddedImages(file), 0);
        }
    }
}

// --labels through the real export: every file names its analyte, subject, investigator and data
// type and lists the copies and the mean; without it the same files carry none of that.
TEST(VectorE2E, LabelsOnlyWhenAskedFor)
{
    QTemporaryDir out;
    const QStringList common = {"--format", "svg", "--mean", "--log", Demo};
    // The same export is run once without and once with --labels, and each pass expects the label
    // facts to be absent or present to match.
    for (const bool labels : {false, true}) {
        SCOPED_TRACE(labels);
        const QString dir = out.filePath(labels ? "labelled" : "plain");
        const QStringList flag = labels ? QStringList {"--labels"} : QStringList {};
        const TProcessResult run
            = RunProcess(Viewer, QStringList {"--export", dir} + flag + common, HeadlessEnvironment());
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        const QStringList files = FilesBelow(dir);
        ASSERT_FALSE(files.isEmpty());
        for (const QString& f : {files.first(), files.last()}) {
            // investigator/subject/analyte_datatype.svg
            const QStringList parts = f.chopped(4).split(u'/');
            // The last path part is "analyte_datatype", so the data type follows the last
            // underscore and the analyte is everything before it: "IL6_M" gives "IL6" and "M", and
            // "TNF_a_M" gives "TNF_a".
            const QString analyte = parts[2].section(u'_', 0, -2), mode = parts[2].section(u'_', -1);
            const QString text = TextOf(dir + '/' + f);
            // For "U/S1/IL6_M.svg" the facts are "IL6 – S1" and "U · M · log scale", built with an
            // en dash and a middle dot.
            for (const QString& fact : {analyte + QStringLiteral(" \u2013 ") + parts[1],
                     parts[0] + QStringLiteral(" \u00b7 ") + mode + QStringLiteral(" \u00b7 log scale"),
                     QStringLiteral("Mean")})
                EXPECT_EQ(text.contains(fact), labels) << fact.toStdString() << " in " << text.toStdString();
        }
    }
}

TEST(VectorE2E, ReportWithoutADisplay)
{
    QTemporaryDir out;
    const QString file = out.filePath("demo report.pdf");
    const TProcessResult run = RunProcess(
        Viewer, {"--report", file, "--log", "--mean", "--size", "128", Demo}, HeadlessEnvironment());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The report must be accepted by PdfInfo as well as carry the expected text.
    const TProcessResult info = PdfInfo(file);
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    const QString text = TextOf(file);
    // "Page 1 of" checks the footer without fixing the page count.
    for (const char* fact : {"demo.fmat", "Investigator:", "Scale: log", "Mean", "Page 1 of"})
        EXPECT_TRUE(text.contains(QLatin1String(fact))) << fact << " in " << text.toStdString();
    EXPECT_EQ(EmbeddedImages(file), 0);
}

TEST(VectorE2E, FormatAndReportErrors)
{
    QTemporaryDir out;
    struct Row
    {
        QStringList args;
        int exitCode;
        QString text; // expected on standard error
    };
    // Usage mistakes are expected to exit with 2, and failures met while running, such as an
    // unwritable path or an unknown investigator, with 1.
    const std::vector<Row> rows = {
        {{"--export", out.filePath("a"), "--format", "bmp", Demo}, 2, "png, svg or pdf"},
        {{"--format", "svg", Demo}, 2, "--format needs --export"},
        {{"--report", out.filePath("r.pdf"), "--format", "svg", Demo}, 2, "--format needs --export"},
        {{"--report", out.filePath("r.pdf")}, 2, "--report needs the file"},
        {{"--mean", Demo}, 2, "needs --export or --report"},
        {{"--report", out.filePath("no/such/r.pdf"), Demo}, 1, "Cannot create file"},
        {{"--report", out.filePath("r.pdf"), "--investigator", "Nobody", Demo}, 1, "Unknown User"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        const TProcessResult run = RunProcess(Viewer, row.args, HeadlessEnvironment());
        EXPECT_EQ(run.ExitCode, row.exitCode) << run.Err.toStdString();
        EXPECT_TRUE(QString::fromUtf8(run.Err).contains(row.text)) << run.Err.toStdString();
    }
    // None of the rejected runs may leave output behind: "a" is the bmp export's directory and
    // "r.pdf" is the report that several rows name.
    EXPECT_FALSE(QFileInfo::exists(out.filePath("a")));
    EXPECT_FALSE(QFileInfo::exists(out.filePath("r.pdf")));
}

} // namespace

namespace {

// A study table in fmat import's format: one subject S1, analyte IL6, data type M, one copy.
QString WriteStudy(const QTemporaryDir& Dir, const QStringList& Times, const std::vector<double>& Ys)
{
    const QString path = Dir.filePath(QStringLiteral("study.tsv"));
    QFile f(path);
    // If the table cannot be written, the empty path that comes back makes the later viewer run
    // fail its exit-code check.
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n");
    // Ys is indexed alongside Times, so it must hold at least as many values as there are time
    // points.
    for (qsizetype i = 0; i < Times.size(); ++i)
        f.write(QStringLiteral("U\tS1\tM\tIL6\t1\t%1\t%2\t0\t3\n")
                    .arg(Times[i])
                    .arg(Ys[static_cast<std::size_t>(i)])
                    .toUtf8());
    return path;
}

// The texts of the one labelled SVG that --export writes for the study, at 512 pixels.
QStringList LabelledSvgTexts(const QTemporaryDir& Dir, const QString& Study, const QStringList& Options)
{
    const QString out = Dir.filePath(QStringLiteral("svg"));
    // The options come before the study, so the study path is always the last argument.
    const TProcessResult run = RunProcess(Viewer,
        QStringList {"--export", out, "--format", "svg", "--size", "512", "--labels"} + Options
            + QStringList {Study},
        HeadlessEnvironment());
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // The path follows from WriteStudy's fixed names: investigator U, subject S1, analyte IL6 and
    // data type M.
    return TextOf(out + QStringLiteral("/U/S1/IL6_M.svg")).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// A labelled 512-pixel picture of the eight-time-point study names every time point.
TEST(VectorE2E, LabelledPictureNamesEveryTimePoint)
{
    QTemporaryDir dir;
    const QStringList eight
        = {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Month 3", "Month 6"};
    // The eight y values cover 2 to 740, one for each time point.
    const QStringList texts
        = LabelledSvgTexts(dir, WriteStudy(dir, eight, {2, 5, 12, 30, 70, 150, 330, 740}), {});
    for (const QString& t : eight)
        EXPECT_TRUE(texts.contains(t)) << t.toStdString() << " in " << texts.join(", ").toStdString();
}

// A labelled 512-pixel log chart over 2..500 labels 1, 2 and 5 times each power of ten.
TEST(VectorE2E, LabelledLogChartOverTwoToFiveHundred)
{
    QTemporaryDir dir;
    const QStringList texts
        = LabelledSvgTexts(dir, WriteStudy(dir, {"Day 1", "Day 2", "Day 3"}, {2, 30, 500}), {"--log"});
    QStringList ticks;
    for (const QString& t : texts)
        if (t.front().isDigit())
            ticks << t;
    // Over 2..500 the expected ticks are 2, 5, 10, 20, 50, 100, 200 and 500, in the order they
    // appear in the text.
    EXPECT_EQ(ticks, QStringList({"2", "5", "10", "20", "50", "100", "200", "500"}));
}
