#include "RunProcess.h"
#include "tests/VectorConsumers.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");

// One copy rising by 10 per time point over a protocol's time points, in another order in the
// file; four readings (spread 4) each, but one reading at Lunch, which does not read as a time.
const QByteArray ProtocolTable = "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
                                 "U\tS1\tM\tIL6\tr1\tEnd of study\t40\t4\t4\n"
                                 "U\tS1\tM\tIL6\tr1\tLunch\t50\t4\t1\n"
                                 "U\tS1\tM\tIL6\tr1\tWeek 12\t30\t4\t4\n"
                                 "U\tS1\tM\tIL6\tr1\tBaseline\t10\t4\t4\n"
                                 "U\tS1\tM\tIL6\tr1\tWeek 4\t20\t4\t4\n";

const QByteArray Warning = "Time points \"Lunch\" do not read as times and are shown last; View > Time order "
                           "sets the order.\n";

struct TSegment
{
    double X1, Y1, X2, Y2;
};

// The two-point lines an SVG draws in a series colour (any saturated stroke), in file order.
std::vector<TSegment> SeriesSegments(const QString& File)
{
    QFile f(File);
    std::vector<TSegment> segments;
    if (!f.open(QIODevice::ReadOnly))
        return segments;
    QXmlStreamReader xml(&f);
    std::vector<bool> coloured {false};
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g"))
            coloured.pop_back();
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("g")) {
            const QColor stroke(xml.attributes().value("stroke").toString());
            coloured.push_back(stroke.isValid() && stroke.hsvSaturation() > 100);
        } else if (xml.name() == QLatin1String("polyline") && coloured.back()) {
            const QStringList p = xml.attributes().value("points").toString().simplified().split(u' ');
            if (p.size() == 2) {
                const QStringList a = p[0].split(u','), b = p[1].split(u',');
                segments.push_back({a[0].toDouble(), a[1].toDouble(), b[0].toDouble(), b[1].toDouble()});
            }
        }
    }
    return segments;
}

class ProtocolE2E : public testing::Test
{
protected:
    void SetUp() override
    {
        Study = Dir.filePath("protocol.fmat");
        const TProcessResult made = RunProcess(Fmat, {"import", "-", "-o", Study}, ProtocolTable);
        ASSERT_EQ(made.ExitCode, 0) << made.Err.constData();
    }

    // The one chart exported as SVG with labels and the extra options.
    QString ExportSvg(const QString& Name, const QStringList& Options, TProcessResult* Run = nullptr)
    {
        const QString out = Dir.filePath(Name);
        const TProcessResult run = RunProcess(Viewer,
            QStringList {"--export", out, "--format", "svg", "--labels", "--size", "512"} + Options
                + QStringList {Study},
            HeadlessEnvironment());
        EXPECT_EQ(run.ExitCode, 0) << run.Err.constData();
        if (Run)
            *Run = run;
        return out + "/U/S1/IL6_M.svg";
    }

    QTemporaryDir Dir;
    QString Study;
};

// The line between the time points, as the series' diagonal segments go, left to right: up (-1)
// or down (1) on the page.
std::vector<int> Directions(const std::vector<TSegment>& Segments)
{
    std::vector<int> directions;
    for (const TSegment& s : Segments)
        if (s.X1 != s.X2 && s.Y1 != s.Y2)
            directions.push_back(s.Y2 < s.Y1 ? -1 : 1);
    return directions;
}

// The vertical segments (the bars), as half lengths in data units; PerUnit pixels make a unit.
std::vector<double> BarHalves(const std::vector<TSegment>& Segments, double PerUnit)
{
    std::vector<double> halves;
    for (const TSegment& s : Segments)
        if (s.X1 == s.X2)
            halves.push_back(std::abs(s.Y2 - s.Y1) / 2 / PerUnit);
    return halves;
}

// The picture rises steadily through the protocol's time points and says nothing on stderr but the
// one label it shows last; a hand-set order moves Lunch and Week 12 first, and the line falls
// from Lunch to Week 12 and again to Baseline.
TEST_F(ProtocolE2E, TimeOrderThroughTheExport)
{
    TProcessResult run;
    std::vector<TSegment> segments = SeriesSegments(ExportSvg("auto", {}, &run));
    EXPECT_EQ(Directions(segments), std::vector<int>({-1, -1, -1, -1}));
    EXPECT_EQ(run.Err, "quiloviewer: warning: " + Warning);
    segments = SeriesSegments(ExportSvg("hand", {"--time-order", "Lunch, Week 12"}, &run));
    EXPECT_EQ(Directions(segments), std::vector<int>({1, 1, -1, -1}));
    EXPECT_TRUE(run.Err.isEmpty()) << run.Err.constData();

    const TProcessResult bad = RunProcess(Viewer,
        {"--export", Dir.filePath("bad"), "--time-order", "Week 12,Week 5", Study}, HeadlessEnvironment());
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_TRUE(bad.Err.contains("unknown time point \"Week 5\" (the study has: Baseline, Week 4, Week 12, "
                                 "End of study, Lunch)"))
        << bad.Err.constData();
    EXPECT_FALSE(QFile::exists(Dir.filePath("bad")));
}

// SD, SEM and the 95 % interval (t = 3.182 for four readings) as the bars' lengths in the SVG; the
// single reading at Lunch has no interval; the labels and fmat means say the same.
TEST_F(ProtocolE2E, ErrorBarsThroughTheExportAndTheTable)
{
    struct TCase
    {
        QString Name;
        double Half;
        int Bars; // Lunch has a bar but for the interval
        QString Caption;
    };
    const std::vector<TCase> cases = {
        {"sd", 4, 5, QStringLiteral("U \u00b7 M \u00b7 bars \u00b1SD")},
        {"sem", 2, 5, QStringLiteral("U \u00b7 M \u00b7 bars \u00b1SEM")},
        {"ci95", 3.182446305 * 2, 4, QStringLiteral("U \u00b7 M \u00b7 bars 95 % CI")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        const QString svg = ExportSvg(c.Name, {"--bars", c.Name});
        EXPECT_TRUE(VectorConsumers::TextOf(svg).contains(c.Caption));
        const std::vector<TSegment> segments = SeriesSegments(svg);
        // The first line joins 10 and 20: ten units.
        const auto first = std::find_if(
            segments.begin(), segments.end(), [](const TSegment& s) { return s.X1 != s.X2 && s.Y1 != s.Y2; });
        ASSERT_NE(first, segments.end());
        const double perUnit = std::abs(first->Y2 - first->Y1) / 10;
        const std::vector<double> halves = BarHalves(segments, perUnit);
        ASSERT_EQ(static_cast<int>(halves.size()), c.Bars);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(halves[static_cast<std::size_t>(i)], c.Half, 0.05) << i;

        const TProcessResult table = RunProcess(Fmat, {"means", Study, "--bars", c.Name});
        ASSERT_EQ(table.ExitCode, 0);
        const QList<QByteArray> lines = table.Out.split('\n');
        EXPECT_TRUE(lines[0].contains(c.Name == "sd" ? "\tsigma\t" : "\t" + c.Name.toUtf8() + "\t"));
        const QList<QByteArray> baseline = lines[1].split('\t');
        EXPECT_EQ(baseline[4], "Baseline");
        EXPECT_NEAR(baseline[7].toDouble(), c.Half, 1e-5);
        EXPECT_NEAR(baseline[10].toDouble() - baseline[9].toDouble(), 2 * c.Half, 1e-4);
        EXPECT_EQ(table.Err, "fmat: warning: " + Warning);
    }
    const TProcessResult bad = RunProcess(Fmat, {"means", Study, "--time-order", "Week 5"});
    EXPECT_EQ(bad.ExitCode, 2);
    EXPECT_TRUE(
        bad.Err.startsWith("fmat: --time-order: unknown time point \"Week 5\" (the study has: Baseline, "
                           "Week 4, Week 12, End of study, Lunch)\n"))
        << bad.Err.constData();
    EXPECT_EQ(RunProcess(Fmat, {"means", Study, "--bars", "se"}).ExitCode, 2);
}

} // namespace
