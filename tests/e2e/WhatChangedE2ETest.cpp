/*
 * Runs the fmat command-line tool and the quiloviewer program as child processes against a study
 * built on disk, then checks what they write. It covers the change-test table, the refusals of bad
 * options, the volcano chart as SVG or PNG, and the PDF report's "What changed" page. The
 * fixture's SetUp imports a generated table into trial.fmat and writes a subject-to-arm table
 * beside it, so every test starts from the same planted changes. ShapesIn parses the SVG and
 * counts drawn shapes by fill colour, inheriting a fill from enclosing elements. The checks rest
 * on exit codes, on messages on standard error, and on pdftotext to read report pages back.
 */
#include "tests/VectorConsumers.h"
#include "tests/e2e/RunProcess.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using namespace VectorConsumers;

// QV_BIN_DIR is a string-literal macro joined to the program name at compile time, so the tests
// run the binaries of the same build.
const QString Viewer = QStringLiteral(QV_BIN_DIR "/quiloviewer");
const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");

// The colours of the volcano's points: a rise and a fall below the level, and the rest.
const QStringList PointColours {"#d62728", "#1f77b4", "#a8a8a8"};

// Each test gets a fresh temporary folder holding its own study and arm table, so a test that
// writes files cannot disturb another.
class WhatChangedE2E : public testing::Test
{
protected:
    // Eight subjects (ctl S1-S4, trt S5-S8) and ten analytes from Day 0 to Day 7: IL6 and TNF rise
    // about fourfold in everyone, IL10 falls to about a quarter, the others wander a little.
    void SetUp() override
    {
        // The header names the columns the import reads; every row below follows this order, with
        // copy fixed at 1, sigma at 1 and count at 10.
        QByteArray table = "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n";
        const QStringList analytes {"IL6", "TNF", "IL10", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
        for (int s = 1; s <= 8; ++s) {
            for (int a = 0; a < analytes.size(); ++a) {
                // The residue (s * 7 + a * 3) % 5 runs 0..4, so wobble lies between 0.84 and 1.16.
                // For example, S1/IL6 gives 7 % 5 = 2, so wobble is 1, and S2/IL6 gives 14 % 5 =
                // 4, so wobble is 1.16. The Day 7 to Day 0 ratio therefore differs between
                // subjects, which gives a paired test some spread to work with.
                const double wobble = 1 + 0.08 * ((s * 7 + a * 3) % 5 - 2);
                // IL6 and TNF (a = 0, 1) get 3.36-4.64 times their baseline, and IL10 (a = 2) gets
                // 0.21-0.29 times. A1-A7 move only by the wobble.
                const double factor = a < 2 ? 4 * wobble : a == 2 ? 0.25 * wobble : wobble;
                // Baselines differ by analyte and subject, e.g. A1 (a = 3) of S3 starts at 100 +
                // 30 + 3 = 133.
                const double base = 100 + 10 * a + s;
                table += QStringLiteral("Lee\tS%1\tMFI\t%2\t1\tDay 0\t%3\t1\t10\n")
                             .arg(s)
                             .arg(analytes[a])
                             .arg(base)
                             .toUtf8();
                table += QStringLiteral("Lee\tS%1\tMFI\t%2\t1\tDay 7\t%3\t1\t10\n")
                             .arg(s)
                             .arg(analytes[a])
                             .arg(base * factor)
                             .toUtf8();
            }
        }
        // The study lives inside Folder, which QTemporaryDir deletes along with its contents when
        // the fixture is destroyed.
        Study = Folder.filePath("trial.fmat");
        // "-" as the source together with the table passed to RunProcess feeds the generated rows
        // to the import as input rather than from a file.
        const TProcessResult made = RunProcess(Fmat, {"import", "-", "-o", Study}, table);
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // against a missing study.
        ASSERT_EQ(made.ExitCode, 0) << made.Err.constData();
        Groups = Folder.filePath("arms.tsv");
        QFile f(Groups);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // S1-S4 form the ctl arm and S5-S8 the trt arm; both arms carry the same planted changes.
        f.write("subject\tgroup\nS1\tctl\nS2\tctl\nS3\tctl\nS4\tctl\nS5\ttrt\nS6\ttrt\nS7\ttrt\nS8\ttrt\n");
    }

    // Declared before Study and Groups, whose paths point inside it; it is created when the
    // fixture is constructed, before SetUp runs.
    QTemporaryDir Folder;
    QString Study;
    QString Groups;
};

// The elements of an SVG file filled in one of Colours: the chart draws each point as a shape of
// its own in its colour.
int ShapesIn(const QString& File, const QStringList& Colours)
{
    QFile f(File);
    // -1 can never match a shape count, so an unreadable file fails the caller's EXPECT_EQ instead
    // of passing as zero.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    QXmlStreamReader xml(&f);
    int shapes = 0;
    // Stack of effective fills, one per open element, seeded with an empty entry for the document
    // level so last() always has a parent fill to inherit.
    QStringList fills {QString()};
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Popping on each end element keeps the stack in step with nesting, so a child falls back
        // to its parent's fill.
        if (token == QXmlStreamReader::EndElement)
            fills.removeLast();
        if (token != QXmlStreamReader::StartElement)
            continue;
        // An element's own fill wins; otherwise a path inside a group filled with a point colour
        // still counts as that colour.
        const QString fill = xml.attributes().hasAttribute("fill") ? xml.attributes().value("fill").toString()
                                                                   : fills.last();
        fills.append(fill);
        // Only rect, path and polygon elements count, so text, lines and other elements in a point
        // colour are not taken for points.
        if ((xml.name() == QLatin1String("rect") || xml.name() == QLatin1String("path")
                || xml.name() == QLatin1String("polygon"))
            && Colours.contains(fill))
            ++shapes;
    }
    return shapes;
}

TEST_F(WhatChangedE2E, TestTableFindsThePlantedChanges)
{
    // With no options, the test compares Day 7 with Day 0 over all subjects; the volcano title
    // below names the same default.
    const TProcessResult run = RunProcess(Fmat, {"test", Study});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    const QStringList lines = QString::fromUtf8(run.Out).split('\n', Qt::SkipEmptyParts);
    // One header line plus one row per analyte: 1 + 10 = 11.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "investigator\tdata_type\tanalyte\tgroup\ttime\tn\tlog2_change\tstatistic\tp\tq");
    QStringList top;
    // Rows 1-3 must be the three planted analytes, each with q (column 9) below 0.05. They are
    // sorted before comparison because their order among themselves is not fixed.
    for (int i = 1; i <= 3; ++i) {
        const QStringList fields = lines[i].split('\t');
        top << fields[2];
        EXPECT_LT(fields[9].toDouble(), 0.05) << lines[i].toStdString();
    }
    top.sort();
    EXPECT_EQ(top, QStringList({"IL10", "IL6", "TNF"}));

    // Comparing the trt arm with ctl uses another column set: no group column, and arm sizes n_a
    // and n_b plus a difference in place of log2_change.
    const TProcessResult csv = RunProcess(Fmat,
        {"test", Study, "--groups", Groups, "--compare", "trt,ctl", "--method", "wilcoxon", "--format",
            "csv"});
    ASSERT_EQ(csv.ExitCode, 0) << csv.Err.constData();
    EXPECT_TRUE(
        csv.Out.startsWith("investigator,data_type,analyte,time,n,n_a,n_b,difference,statistic,p,q\n"));
    // Eleven newlines means the header and ten rows, each line ended by a newline.
    EXPECT_EQ(csv.Out.count('\n'), 11);
}

TEST_F(WhatChangedE2E, RefusalsNameWhatTheStudyHas)
{
    struct TCase
    {
        QStringList Args;
        int Exit;
        QString Message;
    };
    // Option errors exit with 2, while the unknown investigator exits with 1. Every message names
    // the values the study does have.
    const std::vector<TCase> cases {
        {{"--time", "Day 9"}, 2, "--time: unknown time point \"Day 9\" (the study has: Day 0, Day 7)"},
        {{"--baseline", "Week 2"}, 2,
            "--baseline: unknown time point \"Week 2\" (the study has: Day 0, Day 7)"},
        {{"--time", "Day 0"}, 2, "--time Day 0 is the baseline"},
        {{"--groups", "GROUPS", "--compare", "trt,placebo"}, 2,
            "--compare: unknown group \"placebo\" (the groups are: ctl, trt)"},
        {{"--groups", "GROUPS", "--compare", "trt,trt"}, 2, "--compare needs two different groups"},
        {{"--groups", "GROUPS", "--compare", "trt"}, 2, "--compare must name two groups as A,B"},
        {{"--compare", "trt,ctl"}, 2, "--compare needs a groups table"},
        {{"--values"}, 2, "--values needs --compare"},
        {{"--method", "anova"}, 2, "--method must be t or wilcoxon"},
        {{"--format", "xlsx"}, 2, "--format must be tsv or csv"},
        {{"--investigator", "Bob"}, 1, "Unknown User \"Bob\" (the study has: Lee)"},
    };
    for (const TCase& c : cases) {
        QStringList args {"test", Study};
        for (const QString& a : c.Args)
            args << (a == "GROUPS" ? Groups : a);
        const TProcessResult run = RunProcess(Fmat, args);
        EXPECT_EQ(run.ExitCode, c.Exit) << args.join(' ').toStdString();
        EXPECT_TRUE(run.Err.contains(c.Message.toUtf8()))
            << args.join(' ').toStdString() << ": " << run.Err.constData();
        // A refusal writes nothing to standard output, so a piped table can never be half written.
        EXPECT_TRUE(run.Out.isEmpty());
    }
}

// The SVG read back: a shape per analyte in the points' colours, three of them in colour, and the
// names of those three written as text.
TEST_F(WhatChangedE2E, VolcanoPictureHasAPointPerAnalyte)
{
    const QString svg = Folder.filePath("volcano.svg");
    const TProcessResult run = RunProcess(Viewer, {"--volcano", svg, Study}, HeadlessEnvironment());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    // Every analyte is drawn as one shape in one of the three point colours.
    EXPECT_EQ(ShapesIn(svg, PointColours), 10);
    // Only the rise and fall colours: the three planted analytes and no others.
    EXPECT_EQ(ShapesIn(svg, PointColours.mid(0, 2)), 3);
    const QString text = TextOf(svg);
    for (const char* name : {"IL6", "TNF", "IL10", "Day 7 vs Day 0, all subjects, paired t", "-log10 p"})
        EXPECT_TRUE(text.contains(QLatin1String(name))) << name << " in " << text.toStdString();
    // The anchored pattern with MultilineOption matches A1 or A5 only as a line on its own, so the
    // test rejects a label and not the same letters inside longer text.
    for (const char* name : {"A1", "A5"})
        EXPECT_FALSE(text.contains(
            QRegularExpression(QStringLiteral("^%1$").arg(name), QRegularExpression::MultilineOption)))
            << name;

    // The PNG path is taken from the extension, and the arm comparison with Wilcoxon is only
    // checked to yield a loadable image.
    const QString png = Folder.filePath("volcano.png");
    EXPECT_EQ(
        RunProcess(Viewer,
            {"--volcano", png, "--groups", Groups, "--compare", "trt,ctl", "--method", "wilcoxon", Study},
            HeadlessEnvironment())
            .ExitCode,
        0);
    EXPECT_FALSE(QImage(png).isNull());

    struct TCase
    {
        QStringList Args;
        QString Message;
    };
    // Each viewer refusal exits with 2. The last case shows that --method is refused without
    // --volcano even when --export is given.
    const std::vector<TCase> refused {
        {{"--volcano", svg, "--time", "Day 9", Study},
            "unknown time point \"Day 9\" (the study has: Day 0, Day 7)"},
        {{"--volcano", svg, "--compare", "trt,ctl", Study}, "needs a groups table"},
        {{"--volcano", svg, "--method", "anova", Study}, "--method is t or wilcoxon"},
        {{"--export", svg, "--method", "t", Study}, "option --method needs --volcano"},
    };
    for (const TCase& c : refused) {
        const TProcessResult r = RunProcess(Viewer, c.Args, HeadlessEnvironment());
        EXPECT_EQ(r.ExitCode, 2) << c.Args.join(' ').toStdString();
        EXPECT_TRUE(r.Err.contains(c.Message.toUtf8())) << r.Err.constData();
    }
}

// The report gains its "What changed" page right after the overview's (the contents come first),
// with the volcano's title, its names and the table of the smallest q.
TEST_F(WhatChangedE2E, ReportHasAWhatChangedPage)
{
    const QString pdf = Folder.filePath("report.pdf");
    const TProcessResult run = RunProcess(Viewer, {"--report", pdf, Study}, HeadlessEnvironment());
    ASSERT_EQ(run.ExitCode, 0) << run.Err.constData();
    // Extracts a single page's text with pdftotext, keeping layout, and writes it to standard
    // output ("-"). Pages count from 1.
    const auto page = [&](int n) {
        return QString::fromUtf8(
            RunProcess("pdftotext", {"-layout", "-f", QString::number(n), "-l", QString::number(n), pdf, "-"})
                .Out);
    };
    // Page 2 carries the overview, recognised by its "Change from baseline" heading.
    EXPECT_TRUE(page(2).contains("Change from baseline")) << page(2).toStdString();
    const QString changed = page(3);
    // A7 is expected as well, so the page's table reaches past the three planted analytes.
    for (const char* fact :
        {"What changed", "Day 7 vs Day 0, all subjects, paired t", "log2 change", "IL10", "IL6", "TNF", "A7"})
        EXPECT_TRUE(changed.contains(QLatin1String(fact))) << fact << " in " << changed.toStdString();
}

} // namespace
