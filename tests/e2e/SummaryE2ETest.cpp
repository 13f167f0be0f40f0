#include "RunProcess.h"
#include "tests/VectorConsumers.h"
#include "tests/e2e/RunProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using namespace VectorConsumers;

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");

// The first two palette colours, which the first two groups take.
const QString FirstGroup = QStringLiteral("#ff472f");
const QString SecondGroup = QStringLiteral("#0b84ff");

struct TSegment
{
    double X1, Y1, X2, Y2;
};

// The lines of the first group element of an SVG file stroked in Colour: the plot draws a series
// in one such group, before the legend draws its sample line in another.
std::vector<TSegment> FirstLinesIn(const QString& File, const QString& Colour)
{
    std::vector<TSegment> lines;
    QFile f(File);
    if (!f.open(QIODevice::ReadOnly))
        return lines;
    QXmlStreamReader xml(&f);
    bool inside = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g") && inside)
            return lines;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("g"))
            inside = xml.attributes().value("stroke") == Colour;
        if (!inside || xml.name() != QLatin1String("polyline"))
            continue;
        const QStringList points
            = xml.attributes().value("points").toString().split(u' ', Qt::SkipEmptyParts);
        if (points.size() != 2)
            continue;
        lines.push_back({points[0].section(u',', 0, 0).toDouble(), points[0].section(u',', 1).toDouble(),
            points[1].section(u',', 0, 0).toDouble(), points[1].section(u',', 1).toDouble()});
    }
    return lines;
}

class SummaryE2E : public testing::Test
{
protected:
    // Arm A holds S1 and S2 (10 and 30 on Day 1, 20 and 40 on Day 3: means 20 and 30, each ±10),
    // Arm B holds S3 alone (100, then 50); the table also names S9, which the study lacks.
    void SetUp() override
    {
        Study = Folder.filePath("trial.fmat");
        const TProcessResult made = RunProcess(Fmat, {"import", "-", "-o", Study},
            "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
            "Lee\tS1\tMFI\tIL6\t1\tDay 1\t10\t1\t1\n"
            "Lee\tS1\tMFI\tIL6\t1\tDay 3\t20\t1\t1\n"
            "Lee\tS2\tMFI\tIL6\t1\tDay 1\t30\t1\t1\n"
            "Lee\tS2\tMFI\tIL6\t1\tDay 3\t40\t1\t1\n"
            "Lee\tS3\tMFI\tIL6\t1\tDay 1\t100\t1\t1\n"
            "Lee\tS3\tMFI\tIL6\t1\tDay 3\t50\t1\t1\n");
        ASSERT_EQ(made.ExitCode, 0) << made.Err.constData();
        WriteText(Folder.filePath("trial.groups.tsv"),
            "subject\tgroup\nS1\tArm A\nS2\tArm A\nS3\tArm B\nS9\tArm B\n");
    }

    static void WriteText(const QString& Path, const QByteArray& Text)
    {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }

    TProcessResult Summary(const QStringList& Args) const
    {
        return RunProcess(Viewer, QStringList {"--summary"} + Args, HeadlessEnvironment());
    }

    QTemporaryDir Folder;
    QString Study;
};

// The table beside the study is found; the SVG read back shows Arm A's line with a bar of the same
// length at each point, centred on it, and Arm B's line without bars, higher on Day 1 and falling.
TEST_F(SummaryE2E, ChartsPerAnalyteWithALinePerGroup)
{
    const QString dir = Folder.filePath("out");
    const TProcessResult run = Summary({dir, "--format", "svg", "--labels", Study});
    ASSERT_EQ(run.ExitCode, 0) << std::string(run.Err.constData());
    EXPECT_TRUE(run.Err.contains("trial.groups.tsv names 1 subject(s) the study does not have: S9"))
        << std::string(run.Err.constData());
    const QString file = dir + "/Lee/groups/IL6_MFI.svg";
    const QString text = TextOf(file);
    for (const QString& fact : {QStringLiteral("IL6 \u2013 group summary"), QStringLiteral("Arm A"),
             QStringLiteral("Arm B"), QStringLiteral("mean \u00b1 SEM across subjects")})
        EXPECT_TRUE(text.contains(fact)) << fact.toStdString() << " in " << text.toStdString();

    const std::vector<TSegment> a = FirstLinesIn(file, FirstGroup);
    const std::vector<TSegment> b = FirstLinesIn(file, SecondGroup);
    // One segment, then per point a bar and its two whiskers; Arm B's single subjects draw no bar.
    ASSERT_EQ(a.size(), 7u);
    ASSERT_EQ(b.size(), 1u);
    const TSegment& line = a[0];
    const TSegment& firstBar = a[1];
    const TSegment& secondBar = a[4];
    EXPECT_EQ(firstBar.X1, line.X1);
    EXPECT_NEAR((firstBar.Y1 + firstBar.Y2) / 2, line.Y1, 1.0);
    EXPECT_NEAR((secondBar.Y1 + secondBar.Y2) / 2, line.Y2, 1.0);
    EXPECT_NEAR(std::abs(firstBar.Y1 - firstBar.Y2), std::abs(secondBar.Y1 - secondBar.Y2), 1.0);
    // 10 units of bar above the mean reach as far as the mean rises from Day 1 to Day 3.
    EXPECT_NEAR(std::abs(firstBar.Y1 - firstBar.Y2) / 2, line.Y1 - line.Y2, 1.0);
    EXPECT_LT(b[0].Y1, line.Y1);
    EXPECT_GT(b[0].Y2, b[0].Y1);
}

TEST_F(SummaryE2E, ReportAndErrors)
{
    const QString pdf = Folder.filePath("summary.pdf");
    TProcessResult run = Summary({pdf, "--log", "--groups", Folder.filePath("trial.groups.tsv"), Study});
    ASSERT_EQ(run.ExitCode, 0) << std::string(run.Err.constData());
    const QString text = TextOf(pdf);
    for (const char* fact :
        {"trial.fmat", "Scale: log", "Group summary", "Arm A", "Arm B", "IL6", "Page 1 of"})
        EXPECT_TRUE(text.contains(QLatin1String(fact))) << fact << " in " << text.toStdString();

    const QString bad = Folder.filePath("bad.csv");
    WriteText(bad, "subject,group\nS1,A\nS2\n");
    run = Summary({Folder.filePath("x"), "--groups", bad, Study});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains((bad + ": line 3: expected 2 columns, found 1").toUtf8()))
        << std::string(run.Err.constData());

    QFile::remove(Folder.filePath("trial.groups.tsv"));
    run = Summary({Folder.filePath("x"), Study});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains("No groups table")) << std::string(run.Err.constData());
    EXPECT_EQ(Summary({Folder.filePath("x")}).ExitCode, 2);
}

} // namespace
