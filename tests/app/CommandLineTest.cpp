/*
 * Tests ParseCommandLine, which turns an argument list into a TCommandLine or throws TUsageError.
 * The TCommandLine holds the run mode, the study file, the output targets and the chart options.
 * Table-driven cases cover the window, export, report, summary, overview, help, version and
 * update-check modes. They also cover options written either as "--opt value" or as "--opt=value",
 * options that are accepted only beside certain modes, and the exact messages given for bad
 * values.
 */
#include "app/output/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, AcceptedLines)
{
    struct Row
    {
        QStringList args;
        TRunMode mode;
        QString file;
        QString dir;
        int size;
    };
    // Size defaults to 256. "--" ends the options, so a following name that starts with dashes is
    // the study file. Options may come before or after the file, and --help wins over --export,
    // giving Help mode with no file.
    const std::vector<Row> rows = {
        {{}, TRunMode::Window, "", "", 256},
        {{"a.fmat"}, TRunMode::Window, "a.fmat", "", 256},
        {{"--", "--odd.fmat"}, TRunMode::Window, "--odd.fmat", "", 256},
        {{"--export", "out", "a.fmat"}, TRunMode::Export, "a.fmat", "out", 256},
        {{"a.fmat", "--export=out", "--size", "100"}, TRunMode::Export, "a.fmat", "out", 100},
        {{"--export", "out", "--size=64", "a.fmat"}, TRunMode::Export, "a.fmat", "out", 64},
        {{"--export", "out", "--size", "1024", "a.fmat"}, TRunMode::Export, "a.fmat", "out", 1024},
        {{"--check-update"}, TRunMode::CheckUpdate, "", "", 256},
        {{"--help"}, TRunMode::Help, "", "", 256},
        {{"--version"}, TRunMode::Version, "", "", 256},
        {{"--export", "out", "--help"}, TRunMode::Help, "", "", 256},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.join(' ').toStdString());
        TCommandLine cl;
        // A refused line counts as a test failure that carries its message, and the loop moves on
        // to the next row.
        try {
            cl = ParseCommandLine(row.args);
        } catch (const TUsageError& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        EXPECT_EQ(cl.Mode, row.mode);
        // For Help rows only the mode is compared.
        if (row.mode == TRunMode::Help)
            continue;
        EXPECT_EQ(cl.FileName, row.file);
        EXPECT_EQ(cl.ExportDir, row.dir);
        EXPECT_EQ(cl.Size, row.size);
    }
}

TEST(CommandLine, ExportSelections)
{
    // A value with a space stays whole, and --hide-copy may repeat in either form, collecting rep1
    // and rep2 in order.
    const TCommandLine cl = ParseCommandLine({"--export", "d", "--investigator", "Lab 1", "--data-type=MFI",
        "--log", "--mean", "--hide-copy", "rep1", "--hide-copy=rep2", "f.fmat"});
    EXPECT_TRUE(cl.HasInvestigator);
    EXPECT_EQ(cl.Investigator, "Lab 1");
    EXPECT_TRUE(cl.HasDataType);
    EXPECT_EQ(cl.DataType, "MFI");
    EXPECT_TRUE(cl.Log);
    EXPECT_TRUE(cl.Mean);
    EXPECT_EQ(cl.HiddenCopies, QStringList({"rep1", "rep2"}));

    // Without these options every flag is off, no copy is hidden and the selection keeps every
    // name.
    const TCommandLine plain = ParseCommandLine({"--export", "d", "f.fmat"});
    EXPECT_FALSE(plain.HasInvestigator);
    EXPECT_FALSE(plain.HasDataType);
    EXPECT_FALSE(plain.Log);
    EXPECT_FALSE(plain.Mean);
    EXPECT_TRUE(plain.HiddenCopies.isEmpty());
    EXPECT_TRUE(plain.Selection.KeepsAll());
    EXPECT_FALSE(plain.SameScale);

    // --analytes and --subjects keep their text as typed; Keeps matches ignoring case, so "il6"
    // keeps "IL6", while "S1" does not keep "P1".
    const TCommandLine narrowed = ParseCommandLine(
        {"--export", "d", "--analytes", "il6 TNF", "--subjects=S1", "--same-scale", "f.fmat"});
    EXPECT_EQ(narrowed.Selection.Analytes.Text(), "il6 TNF");
    EXPECT_EQ(narrowed.Selection.Subjects.Text(), "S1");
    EXPECT_TRUE(narrowed.Selection.Analytes.Keeps("IL6"));
    EXPECT_FALSE(narrowed.Selection.Subjects.Keeps("P1"));
    EXPECT_TRUE(narrowed.SameScale);
}

TEST(CommandLine, FormatAndReport)
{
    // Without --format the export writes png, and labels stay off unless --labels is given.
    EXPECT_EQ(ParseCommandLine({"--export", "d", "f.fmat"}).ExportFormat, "png");
    EXPECT_FALSE(ParseCommandLine({"--export", "d", "f.fmat"}).Labels);
    EXPECT_TRUE(ParseCommandLine({"--export", "d", "--labels", "f.fmat"}).Labels);
    // Only these lowercase names are accepted; "gif" and "SVG" are refused in UsageErrors.
    for (const QString format : {"png", "svg", "pdf"})
        EXPECT_EQ(ParseCommandLine({"--export", "d", "--format", format, "f.fmat"}).ExportFormat, format);
    // The report takes its file as the option's value and shares the size, log, mean and copy
    // options with the export; a study name without an extension is accepted.
    const TCommandLine report = ParseCommandLine({"--report", "r.pdf", "--investigator", "Lab 1",
        "--size=128", "--log", "--mean", "--hide-copy", "x", "f"});
    EXPECT_EQ(report.Mode, TRunMode::Report);
    EXPECT_EQ(report.ReportFile, "r.pdf");
    EXPECT_EQ(report.FileName, "f");
    EXPECT_EQ(report.Investigator, "Lab 1");
    EXPECT_EQ(report.Size, 128);
    EXPECT_TRUE(report.Log);
    EXPECT_TRUE(report.Mean);
    EXPECT_EQ(report.HiddenCopies, QStringList {"x"});
    // --groups is accepted beside --summary and beside the window mode; when it is omitted,
    // GroupsFile stays empty.
    const TCommandLine summary = ParseCommandLine(
        {"--summary", "out", "--groups", "g.csv", "--format", "svg", "--labels", "--log", "f.fmat"});
    EXPECT_EQ(summary.Mode, TRunMode::Summary);
    EXPECT_EQ(summary.SummaryTarget, "out");
    EXPECT_EQ(summary.GroupsFile, "g.csv");
    EXPECT_EQ(summary.ExportFormat, "svg");
    EXPECT_TRUE(summary.Labels && summary.Log);
    EXPECT_EQ(ParseCommandLine({"--summary=s.pdf", "f.fmat"}).GroupsFile, "");
    const TCommandLine window = ParseCommandLine({"--groups", "g.tsv", "f.fmat"});
    EXPECT_EQ(window.Mode, TRunMode::Window);
    EXPECT_EQ(window.GroupsFile, "g.tsv");
}

TEST(CommandLine, Overview)
{
    // Without further options the overview shows "change", with no time, no baseline and no
    // clustering.
    const TCommandLine plain = ParseCommandLine({"--overview", "o.svg", "f.fmat"});
    EXPECT_EQ(plain.Mode, TRunMode::Overview);
    EXPECT_EQ(plain.OverviewFile, "o.svg");
    EXPECT_EQ(plain.Show, "change");
    EXPECT_FALSE(plain.Time || plain.Baseline || plain.Cluster);
    // --analytes narrows the overview as well, so its selection no longer keeps everything.
    const TCommandLine chosen = ParseCommandLine({"--overview=o.png", "--show", "largest", "--time", "Day 7",
        "--baseline=Day 1", "--cluster", "--analytes", "IL", "--investigator", "Ann", "f.fmat"});
    EXPECT_EQ(chosen.Show, "largest");
    EXPECT_EQ(chosen.Time, QString("Day 7"));
    EXPECT_EQ(chosen.Baseline, QString("Day 1"));
    EXPECT_TRUE(chosen.Cluster);
    EXPECT_EQ(chosen.Investigator, "Ann");
    EXPECT_FALSE(chosen.Selection.KeepsAll());
}

// --limit takes a positive finite number for --overview alone; anything else is a usage error
// that says what was wrong.
TEST(CommandLine, OverviewLimit)
{
    // Limit stays unset unless given, and is read as a number that may use exponent notation, so
    // "2e-1" gives 0.2.
    EXPECT_FALSE(ParseCommandLine({"--overview", "o.svg", "f.fmat"}).Limit);
    EXPECT_EQ(ParseCommandLine({"--overview", "o.svg", "--limit", "1.5", "f.fmat"}).Limit, 1.5);
    EXPECT_EQ(ParseCommandLine({"--overview", "o.svg", "--limit=2e-1", "f.fmat"}).Limit, 0.2);
    // Each row must be refused with exactly this message; zero, negative, non-numeric, trailing
    // junk, infinite, NaN and empty values are all rejected.
    const struct
    {
        QStringList Args;
        const char* Message;
    } rows[] = {
        {{"--overview", "o.svg", "--limit", "0", "f.fmat"}, "--limit needs a positive number, not \"0\""},
        {{"--overview", "o.svg", "--limit=-1", "f.fmat"}, "--limit needs a positive number, not \"-1\""},
        {{"--overview", "o.svg", "--limit", "wide", "f.fmat"},
            "--limit needs a positive number, not \"wide\""},
        {{"--overview", "o.svg", "--limit", "2x", "f.fmat"}, "--limit needs a positive number, not \"2x\""},
        {{"--overview", "o.svg", "--limit", "inf", "f.fmat"}, "--limit needs a positive number, not \"inf\""},
        {{"--overview", "o.svg", "--limit", "nan", "f.fmat"}, "--limit needs a positive number, not \"nan\""},
        {{"--overview", "o.svg", "--limit=", "f.fmat"}, "--limit needs a positive number, not \"\""},
        {{"--overview", "o.svg", "f.fmat", "--limit"}, "option --limit needs a value"},
        {{"--limit", "2", "f.fmat"}, "option --limit needs --overview"},
        {{"--export", "d", "--limit", "2", "f.fmat"}, "option --limit needs --overview"},
        {{"--overview", "x.jpg", "f.fmat"}, "--overview writes a .png, .svg or .pdf file, not \"x.jpg\""},
        {{"--overview=overview", "f.fmat"}, "--overview writes a .png, .svg or .pdf file, not \"overview\""},
    };
    // A row that parses without throwing is reported as "accepted".
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Args.join(' ').toStdString());
        try {
            ParseCommandLine(row.Args);
            ADD_FAILURE() << "accepted";
        } catch (const TUsageError& e) {
            EXPECT_STREQ(e.what(), row.Message);
        }
    }
    // The usage text shows the option with its placeholder, X.
    EXPECT_TRUE(UsageText().contains("--limit X"));
    // The extension check ignores case, and the file name is kept as written.
    EXPECT_EQ(ParseCommandLine({"--overview", "Map.PDF", "f.fmat"}).OverviewFile, "Map.PDF");
}

// --bars for the window, the export and the report; --time-order for the export and the report.
TEST(CommandLine, BarsAndTimeOrder)
{
    // Bars stay unset unless given; the values are lowercase sd, sem and ci95, and "SD" is refused
    // in UsageErrors.
    EXPECT_FALSE(ParseCommandLine({"f.fmat"}).Bars);
    EXPECT_EQ(ParseCommandLine({"--bars", "sem", "f.fmat"}).Bars, TErrorBars::SEM);
    EXPECT_EQ(ParseCommandLine({"--export", "d", "--bars=ci95", "f.fmat"}).Bars, TErrorBars::CI95);
    const TCommandLine report
        = ParseCommandLine({"--report", "r.pdf", "--bars", "sd", "--time-order", "Week 12, Baseline", "f"});
    EXPECT_EQ(report.Bars, TErrorBars::SD);
    EXPECT_EQ(report.TimeOrder, QStringList({"Week 12", "Baseline"}));
}

// --time-axis for the window, the export, the report and the summary; unset, each keeps its own.
TEST(CommandLine, TimeAxis)
{
    EXPECT_FALSE(ParseCommandLine({"f.fmat"}).TimeAxis);
    // Each mode that takes --time-axis stores the chosen value, and when the option is omitted
    // TimeAxis stays unset.
    EXPECT_EQ(ParseCommandLine({"--time-axis", "scale", "f.fmat"}).TimeAxis, TTimeAxis::Scale);
    EXPECT_EQ(ParseCommandLine({"--export", "d", "--time-axis=order", "f"}).TimeAxis, TTimeAxis::Order);
    EXPECT_EQ(
        ParseCommandLine({"--report", "r.pdf", "--time-axis", "scale", "f"}).TimeAxis, TTimeAxis::Scale);
    EXPECT_EQ(ParseCommandLine({"--summary", "out", "--time-axis", "scale", "f"}).TimeAxis, TTimeAxis::Scale);
    // Only the exact lowercase words order and scale are accepted, and the message quotes the
    // refused value, even when it is empty.
    for (const QString& bad : QStringList {"Scale", "time", ""}) {
        try {
            ParseCommandLine({"--export", "d", "--time-axis", bad, "f"});
            ADD_FAILURE() << bad.toStdString();
        } catch (const TUsageError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                QStringLiteral("--time-axis is order or scale, not \"%1\"").arg(bad));
        }
    }
    EXPECT_THROW(ParseCommandLine({"--export", "d", "--time-axis", "f"}), TUsageError);
}

TEST(CommandLine, UsageErrors)
{
    // The refused lines cover an unknown option, two files, a mode with no file or an empty
    // target, and bad or missing values. They also cover export-only options on a window line,
    // overview-only options beside other modes, flags given "=yes", --groups with no file or
    // beside --check-update, and --format or --labels beside --report.
    const std::vector<QStringList> rows = {
        {"--bogus"},
        {"a.fmat", "b.fmat"},
        {"--export", "out"},
        {"--export"},
        {"--export="},
        {"--export", "out", "--size", "big", "a.fmat"},
        {"--export", "out", "--size", "a.fmat"},
        {"--log", "a.fmat"},
        {"--hide-copy", "r", "a.fmat"},
        {"--analytes", "IL6", "a.fmat"},
        {"--same-scale", "a.fmat"},
        {"--export", "out", "--subjects"},
        {"--export", "out", "--same-scale=yes", "a.fmat"},
        {"--check-update", "a.fmat"},
        {"--log=yes", "--export", "out", "a.fmat"},
        {"--export", "out", "--format", "gif", "a.fmat"},
        {"--export", "out", "--format", "SVG", "a.fmat"},
        {"--format", "svg", "a.fmat"},
        {"--report", "r.pdf", "--format", "pdf", "a.fmat"},
        {"--report", "r.pdf"},
        {"--report=", "a.fmat"},
        {"--labels", "a.fmat"},
        {"--report", "r.pdf", "--labels", "a.fmat"},
        {"--export", "out", "--labels=yes", "a.fmat"},
        {"--overview", "o.png"},
        {"--overview=", "a.fmat"},
        {"--overview", "o.png", "--show", "ratio", "a.fmat"},
        {"--cluster", "a.fmat"},
        {"--export", "out", "--time", "Day 1", "a.fmat"},
        {"--report", "r.pdf", "--baseline", "Day 1", "a.fmat"},
        {"--overview", "o.png", "--cluster=yes", "a.fmat"},
        {"--bars", "SD", "a.fmat"},
        {"--export", "out", "--bars", "a.fmat"},
        {"--time-order", "Day 1", "a.fmat"},
        {"--export", "out", "--time-order", " , ", "a.fmat"},
        {"--summary", "out"},
        {"--summary=", "a.fmat"},
        {"--summary", "out", "--groups=", "a.fmat"},
        {"--groups", "g.tsv"},
        {"--check-update", "--groups", "g.tsv"},
    };
    for (const QStringList& args : rows) {
        SCOPED_TRACE(args.join(' ').toStdString());
        // Only the exception's type is checked here, not its message.
        EXPECT_THROW(ParseCommandLine(args), TUsageError);
    }
}

TEST(CommandLine, SizeOutsideTheSlidersRangeIsRefused)
{
    // 63 and 1025 sit just outside the accepted 64 to 1024, whose ends pass in the other tests;
    // every refused size gives the same message.
    for (const char* size : {"63", "1025", "10", "5000", "-256"}) {
        SCOPED_TRACE(size);
        try {
            ParseCommandLine({"--export", "out", "--size", size, "a.fmat"});
            ADD_FAILURE() << "accepted";
        } catch (const TUsageError& e) {
            EXPECT_STREQ(e.what(), "--size must be between 64 and 1024");
        }
    }
}

} // namespace
