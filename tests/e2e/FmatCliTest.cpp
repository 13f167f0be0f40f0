/*
 * Runs the fmat tool as a subprocess through RunProcess and checks its stdout, stderr and exit
 * code, mostly byte for byte. The FmatCli fixture gives each test a fresh temporary folder. Its
 * TrickyStudy builds a study by running fmat import on TrickyTable, so info, dump, means, changes
 * and summary are checked on data the tool made itself. Across the tests, exit code 0 means
 * success and 1 a file or data error, reported as one "fmat: PATH: message" line. Exit code 2
 * means a usage error, and its message includes the usage.
 */
#include "tests/e2e/RunProcess.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace {

const QString Fmat = QStringLiteral(QV_BIN_DIR "/fmat");
const QString Demo = QStringLiteral(QV_SOURCE_DIR "/examples/demo.fmat");

// Returns empty bytes when the file cannot be opened.
QByteArray ReadFile(const QString& Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// The ASSERT inside this void helper ends only the helper, not the calling test.
void WriteFile(const QString& Path, const QByteArray& Bytes)
{
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Bytes);
}

class FmatCli : public testing::Test
{
protected:
    QString PathOf(const QString& Name) const { return Folder.filePath(Name); }

    // Input is fed to the child's stdin, which "import -" reads.
    TProcessResult Run(const QStringList& Args, const QByteArray& Input = {}) const
    {
        return RunProcess(Fmat, Args, Input);
    }

    // A small study with names that need escaping, made through import itself.
    QString TrickyStudy()
    {
        const QString Path = PathOf("tricky.fmat");
        // "-" makes import read the table from stdin.
        const TProcessResult Result = Run({"import", "-", "-o", Path}, TrickyTable);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err.constData();
        return Path;
    }

    // This is the exact text that dump prints. It serves both as import input and as expected dump
    // output. Names carry the escapes \t, \\, \n and \r. Numbers include -0, nan, 1e-45 and
    // 3.4028235e+38, near the smallest and largest float. Counts are 3, -1, 0 and 40.
    const QByteArray TrickyTable
        = "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
          "Lee\\tKim\tS10\tMFI\tIL6\trep\\\\1\tDay 1\t0.1\t1e-45\t3\n"
          "Lee\\tKim\tS2\tMFI\tIL6\trep\\\\1\tBaseline\t-0\t2.5\t-1\n"
          "Lee\\tKim\tS2\tMFI\tIL6\trep\\\\1\tline\\nbreak\\r\tnan\t3.4028235e+38\t0\n"
          "Ng\tS1\tMFI\tTNF\t1\tDay 3\t12\t1\t40\n";

    QTemporaryDir Folder;
};

TEST_F(FmatCli, InfoAsTextAndTsv)
{
    const QString File = TrickyStudy();
    // The TSV form prints one line per name, grouped by kind. S2 comes before S10 even though S10
    // was imported first.
    TProcessResult Result = Run({"info", File, "--format", "tsv"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_EQ(Result.Out,
        "investigator\tLee\\tKim\n"
        "investigator\tNg\n"
        "subject\tS2\n"
        "subject\tS10\n"
        "data_type\tMFI\n"
        "analyte\tIL6\n"
        "analyte\tTNF\n"
        "copy\trep\\\\1\n"
        "time\tBaseline\n"
        "time\tDay 1\n"
        "time\tline\\nbreak\\r\n");

    // The --name=value form works like the two-word form, and the filter limits the lines to that
    // investigator's names.
    Result = Run({"info", File, "--investigator=Ng", "--format=tsv"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_TRUE(Result.Out.endsWith(
        "subject\tS1\ndata_type\tMFI\nanalyte\tIL6\nanalyte\tTNF\ncopy\t1\ntime\tDay 3\n"))
        << Result.Out.constData();

    Result = Run({"info", Demo});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_TRUE(Result.Out.startsWith("Investigators (3): Alvarez, Brandt, Chen\nInvestigator Alvarez:\n"
                                      "  Subjects (12): S1, S2, S3, S4, S5, S6, S7, S8, S9, S10, S11, S12\n"
                                      "  Data types (2): MFI, Concentration\n"
                                      "  Analytes (4): IL6, TNF, IL8, IL10\n"
                                      "  Copies (3): 1, 2, 3\n"
                                      "  Time points (6): Baseline, Day 1, Day 3, Day 7, Day 14, Day 28\n"
                                      "  Time points in chart order (6): Baseline, Day 1, Day 3, Day 7, "
                                      "Day 14, Day 28\n"))
        << Result.Out.constData();

    // The charts show time points in time order, which the list of names need not have.
    WriteFile(PathOf("late.tsv"),
        "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
        "U\tS\tM\tA\tr\tWeek 2\t1\t0\t1\nU\tS\tM\tA\tr\tBaseline\t1\t0\t1\nU\tS\tM\tA\tr\tDay 3\t1\t0\t1\n");
    // The lower-case "u" finds investigator "U". The list keeps the names' order (Baseline, Week
    // 2, Day 3), while chart order sorts by time (Baseline, Day 3, Week 2).
    Result = Run({"info", PathOf("late.tsv"), "--investigator", "u"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_TRUE(Result.Out.contains("  Time points (3): Baseline, Week 2, Day 3\n"
                                    "  Time points in chart order (3): Baseline, Day 3, Week 2\n"))
        << Result.Out.constData();
}

TEST_F(FmatCli, DumpPrintsEveryPointEscaped)
{
    // The dump must reproduce the imported text exactly, escapes included.
    const TProcessResult Result = Run({"dump", TrickyStudy()});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_EQ(Result.Out, TrickyTable);
}

TEST_F(FmatCli, MeansListWhatTheChartsDraw)
{
    const QString File = TrickyStudy();
    // Means puts time before copy, unlike import. Each copy line is followed by a Mean line for
    // its chart and time point. low and high are y minus and plus sigma, for example 12 and 1 give
    // 11 and 13.
    TProcessResult Result = Run({"means", File});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    // The point with a Count of 0 is left out; a Count of -1 is drawn as the window draws it, but
    // no mean is taken over it. low and high are the ends of the error bar.
    EXPECT_EQ(Result.Out,
        "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\ty\tsigma\tcount\tlow\thigh\n"
        "Lee\\tKim\tS2\tMFI\tIL6\tBaseline\trep\\\\1\t-0\t2.5\t-1\t-2.5\t2.5\n"
        "Lee\\tKim\tS10\tMFI\tIL6\tDay 1\trep\\\\1\t0.1\t1e-45\t3\t0.1\t0.1\n"
        "Lee\\tKim\tS10\tMFI\tIL6\tDay 1\tMean\t0.1\t0\t3\t0.1\t0.1\n"
        "Ng\tS1\tMFI\tTNF\tDay 3\t1\t12\t1\t40\t11\t13\n"
        "Ng\tS1\tMFI\tTNF\tDay 3\tMean\t12\t1\t40\t11\t13\n");

    // On the log scale the value of 0 at Baseline is left out.
    Result
        = Run({"means", File, "--log", "--format=csv", "--investigator", "Lee\tKim", "--data-type", "MFI"});
    // The log output holds the header, the S10 copy and its Mean: 3 lines, with y = log10(0.1) =
    // -1. The CSV form quotes the field holding a real tab and writes the backslash unescaped.
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_TRUE(
        Result.Out.startsWith("investigator,subject,data_type,analyte,time,copy,y,sigma,count,low,high\n"
                              "\"Lee\tKim\",S10,MFI,IL6,Day 1,rep\\1,-1,"))
        << Result.Out.constData();
    EXPECT_EQ(Result.Out.count('\n'), 3);

    // The demo study: every copy and the mean of every investigator and data type.
    Result = Run({"means", Demo, "--investigator", "Alvarez", "--data-type", "MFI"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_TRUE(Result.Out.startsWith(
        "investigator\tsubject\tdata_"
        "type\tanalyte\ttime\tcopy\ty\tsigma\tcount\tlow\thigh\nAlvarez\tS1\tMFI\tIL6\t"))
        << Result.Out.constData();
    EXPECT_TRUE(Result.Out.contains("\tMean\t"));

    // A name that differs only in letter case is the study's name; a table reads as its study.
    EXPECT_EQ(Run({"means", Demo, "--investigator", "alvarez", "--data-type", "mfi"}).Out, Result.Out);
    WriteFile(PathOf("tricky.tsv"), TrickyTable);
    EXPECT_EQ(Run({"means", PathOf("tricky.tsv")}).Out, Run({"means", File}).Out);

    // Unknown names exit with 1, print one line listing the study's names, and leave stdout empty.
    const std::vector<std::pair<QStringList, QString>> Missing = {
        {{"means", File, "--investigator", "Kim"}, "Unknown User \"Kim\" (the study has: Lee\tKim, Ng)"},
        {{"means", File, "--data-type", "Conc"}, "Unknown Data Type \"Conc\" (the study has: MFI)"},
    };
    for (const auto& [Args, Message] : Missing) {
        Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(Result.Err.toStdString(), QString("fmat: %1: %2\n").arg(File, Message).toStdString());
        EXPECT_TRUE(Result.Out.isEmpty());
    }
}

// The largest changes of the demo study, each line agreeing with the Means that `fmat means`
// prints for the same chart and time points.
TEST_F(FmatCli, ChangesListTheLargestFirst)
{
    // --top 5 gives a header and 5 rows. Each row's change must equal log2(mean_time /
    // mean_baseline), and rows must come in order of falling absolute change.
    TProcessResult Result = Run({"changes", Demo, "--investigator", "Alvarez", "--top", "5"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    const QList<QByteArray> Lines = Result.Out.trimmed().split('\n');
    ASSERT_EQ(Lines.size(), 6);
    EXPECT_EQ(Lines[0],
        "investigator\tdata_type\tanalyte\tsubject\tbaseline\ttime\tmean_baseline\tmean_time\tlog2_change");
    double Previous = std::numeric_limits<double>::infinity();
    const TProcessResult Means = Run({"means", Demo, "--investigator", "Alvarez"});
    for (const QByteArray& Line : Lines.mid(1)) {
        const QList<QByteArray> F = Line.split('\t');
        ASSERT_EQ(F.size(), 9);
        EXPECT_EQ(F[0], "Alvarez");
        EXPECT_EQ(F[4], "Baseline");
        const double Change = F[8].toDouble();
        EXPECT_NEAR(Change, std::log2(F[7].toDouble() / F[6].toDouble()), 1e-5);
        EXPECT_LE(std::fabs(Change), Previous);
        Previous = std::fabs(Change);
        // This rebuilds the Mean line that means prints for the same chart. The fields are
        // investigator (0), subject (3), data type (1), analyte (2), then the baseline (4) or the
        // time (5), then "Mean" and that time's mean (6 or 7).
        for (int T : {4, 5}) {
            const QByteArray Drawn = F[0] + '\t' + F[3] + '\t' + F[1] + '\t' + F[2] + '\t' + F[T] + "\tMean\t"
                + F[T == 4 ? 6 : 7] + '\t';
            EXPECT_TRUE(Means.Out.contains(Drawn)) << Drawn.constData();
        }
    }
    // A non-numeric --top is a usage error.
    EXPECT_EQ(Run({"changes", Demo, "--top", "many"}).ExitCode, 2);
}

TEST_F(FmatCli, DumpThenImportIsByteIdentical)
{
    // The dump must equal the checked-in demo.tsv, and importing it again must rebuild demo.fmat
    // byte for byte, so the binary form depends only on the data.
    const TProcessResult Dumped = Run({"dump", Demo});
    ASSERT_EQ(Dumped.ExitCode, 0) << Dumped.Err.constData();
    EXPECT_EQ(Dumped.Out, ReadFile(QV_SOURCE_DIR "/examples/demo.tsv"));

    const QString Copy = PathOf("copy.fmat");
    WriteFile(PathOf("demo.tsv"), Dumped.Out);
    const TProcessResult Imported = Run({"import", PathOf("demo.tsv"), "-o", Copy});
    ASSERT_EQ(Imported.ExitCode, 0) << Imported.Err.constData();
    EXPECT_EQ(ReadFile(Copy), ReadFile(Demo));
}

TEST_F(FmatCli, ImportCommaSeparated)
{
    // This is the tricky table as CRLF-separated CSV, where quoted fields hold a literal tab,
    // newline and carriage return. Importing it must give the same bytes as the TSV import, so
    // CSV's literal characters equal TSV's escapes.
    const QByteArray Csv = "investigator,subject,data_type,analyte,copy,time,y,sigma,count\r\n"
                           "\"Lee\tKim\",S10,MFI,IL6,\"rep\\1\",Day 1,0.1,1e-45,3\r\n"
                           "\"Lee\tKim\",S2,MFI,IL6,\"rep\\1\",Baseline,-0,2.5,-1\r\n"
                           "\"Lee\tKim\",S2,MFI,IL6,\"rep\\1\",\"line\nbreak\r\",nan,3.4028235e+38,0\r\n"
                           "Ng,S1,MFI,TNF,1,Day 3,12,1,40\r\n";
    WriteFile(PathOf("t.csv"), Csv);
    const TProcessResult Result = Run({"import", PathOf("t.csv"), "-o", PathOf("csv.fmat")});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    EXPECT_EQ(ReadFile(PathOf("csv.fmat")), ReadFile(TrickyStudy()));
}

TEST_F(FmatCli, BadImportNamesTheLineAndLeavesTheOutput)
{
    const QByteArray Header = "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n";
    const QByteArray Row = "U\tS\tM\tA\tR\tT\t1\t2\t3\n";
    const std::vector<std::pair<QByteArray, QByteArray>> Cases = {
        {Header + Row + Row, "fmat: <stdin>: line 3: repeated point\n"},
        {Header + "U\tS\tM\tA\tR\tT\t1\t2\n", "fmat: <stdin>: line 2: expected 9 columns, found 8\n"},
        {Header + "U\tS\tM\tA\tR\tT\t1,5\t2\t3\n",
            "fmat: <stdin>: line 2: malformed number \"1,5\" in column y\n"},
        {"investigator,subject,data_type,analyte,copy,time,y,sigma,count\n\"U,S,M,A,R,T,1,2,3\n",
            "fmat: <stdin>: line 2: quoted field not closed\n"},
    };
    const QString Output = PathOf("out.fmat");
    // The output file is filled in advance so each failed import can be shown to leave it
    // untouched.
    WriteFile(Output, "previous");
    for (const auto& [Input, Message] : Cases) {
        const TProcessResult Result = Run({"import", "-", "-o", Output}, Input);
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(Result.Err, Message);
        EXPECT_EQ(ReadFile(Output), "previous");
    }
    // A missing input file must not create the output file.
    const TProcessResult Missing = Run({"import", PathOf("none.tsv"), "-o", PathOf("new.fmat")});
    EXPECT_EQ(Missing.ExitCode, 1);
    EXPECT_FALSE(QFile::exists(PathOf("new.fmat")));
}

TEST_F(FmatCli, FileErrors)
{
    // The damaged file keeps only the first 20 bytes of the demo. The text file holds a TSV header
    // rather than a study.
    WriteFile(PathOf("empty.fmat"), "");
    WriteFile(PathOf("damaged.fmat"), ReadFile(Demo).left(20));
    WriteFile(PathOf("text.fmat"), "investigator\tsubject\n");
    const QByteArray Duplicated
        = QByteArray::fromHex("01000000 02000000 01000000 5500 00000000 01000000 5500 00000000");
    WriteFile(PathOf("twice.fmat"), Duplicated);
    struct TCase
    {
        QStringList Args;
        QString Message;
    };
    const std::vector<TCase> Cases = {
        {{"info", PathOf("none.fmat")},
            QString("fmat: %1: Cannot open file \"%1\". No such file or directory\n")
                .arg(PathOf("none.fmat"))},
        {{"dump", Folder.path()},
            QString("fmat: %1: Cannot open file \"%1\". file to open is a directory\n").arg(Folder.path())},
        {{"info", PathOf("empty.fmat")},
            QString("fmat: %1: Stream Read Error: this is not a feature matrix file\n")
                .arg(PathOf("empty.fmat"))},
        {{"dump", PathOf("text.fmat")},
            QString("fmat: %1: Stream Read Error: this is not a feature matrix file\n")
                .arg(PathOf("text.fmat"))},
        {{"dump", PathOf("damaged.fmat")},
            QString("fmat: %1: Stream Read Error: the file ends early: it may be incomplete or damaged\n")
                .arg(PathOf("damaged.fmat"))},
        {{"info", PathOf("damaged.fmat")},
            QString("fmat: %1: Stream Read Error: the file ends early: it may be incomplete or damaged\n")
                .arg(PathOf("damaged.fmat"))},
        {{"info", PathOf("twice.fmat")},
            QString("fmat: %1: Duplicates not allowed: the file is damaged: it holds the same name twice in "
                    "one list\n")
                .arg(PathOf("twice.fmat"))},
        {{"info", Demo, "--investigator", "Nobody"},
            QString("fmat: %1: Unknown User \"Nobody\" (the study has: Alvarez, Brandt, Chen)\n").arg(Demo)},
    };
    // Every case must exit with 1, print exactly one message line and leave stdout empty.
    for (const TCase& Case : Cases) {
        const TProcessResult Result = Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Args.join(' ').toStdString();
        EXPECT_EQ(Result.Err.toStdString(), Case.Message.toStdString());
        EXPECT_TRUE(Result.Out.isEmpty());
    }
}

// A file cut inside its last point loads with that point's missing bytes as zero: info warns and
// succeeds, dump prints the points as read, without a mark.
TEST_F(FmatCli, CutInsideTheLastPoint)
{
    const QByteArray Full = ReadFile(Demo);
    const QString Cut = PathOf("cut.fmat");
    // Dropping the last 5 bytes cuts inside the final point.
    WriteFile(Cut, Full.left(Full.size() - 5));
    const TProcessResult Info = Run({"info", Cut});
    EXPECT_EQ(Info.ExitCode, 0);
    EXPECT_EQ(Info.Err.toStdString(),
        QString("fmat: warning: %1 ends inside its last point (investigator Chen, subject S6, data type "
                "Concentration, analyte IL10, copy 3, time point Day 28): that value is incomplete\n")
            .arg(Cut)
            .toStdString());
    // Apart from the warning, info prints the same as for the whole file.
    EXPECT_EQ(Info.Out, Run({"info", Demo}).Out);

    const TProcessResult Dump = Run({"dump", Cut});
    EXPECT_EQ(Dump.ExitCode, 0);
    EXPECT_TRUE(Dump.Err.isEmpty()) << Dump.Err.constData();
    const QList<QByteArray> Lines = Dump.Out.trimmed().split('\n');
    const QList<QByteArray> FullLines = Run({"dump", Demo}).Out.trimmed().split('\n');
    ASSERT_EQ(Lines.size(), FullLines.size());
    EXPECT_EQ(Lines.mid(0, Lines.size() - 1), FullLines.mid(0, FullLines.size() - 1));
    EXPECT_TRUE(Lines.last().endsWith("\t0")) << Lines.last().constData(); // Count read as zero
}

// Root reads every file whatever its mode, so under root the tool runs as "nobody" (CI runs as
// root). The file lies in a folder that user may enter, and a readable copy beside it shows that
// only the file's own mode stops the read.
TEST_F(FmatCli, UnreadableFile)
{
    // The folder gets mode rwx for the owner and r-x for others, so the user "nobody" can enter
    // it.
    QTemporaryDir Shared(QStringLiteral("/tmp/fmat-unreadable-XXXXXX"));
    ASSERT_TRUE(Shared.isValid());
    const QFileDevice::Permissions Everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
        | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(Shared.path(), Everyone));
    const QString Path = Shared.filePath("locked.fmat");
    const QString Readable = Shared.filePath("open.fmat");
    ASSERT_TRUE(QFile::copy(Demo, Path) && QFile::copy(Demo, Readable));
    // The locked file keeps only owner write, while the readable copy gets read for owner and
    // others.
    QFile::setPermissions(Path, QFileDevice::WriteOwner);
    QFile::setPermissions(Readable, QFileDevice::ReadOwner | QFileDevice::ReadOther);
    const auto RunAsUser = [](const QStringList& Args) {
        // When not running as root, the tool runs as the current user. Under root, setpriv drops
        // the user, the group and the extra groups before starting fmat.
        if (geteuid() != 0)
            return RunProcess(Fmat, Args);
        return RunProcess(QStringLiteral("setpriv"),
            QStringList {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--", Fmat} + Args);
    };
    EXPECT_EQ(RunAsUser({"info", Readable}).ExitCode, 0);
    const TProcessResult Result = RunAsUser({"info", Path});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Err.toStdString(),
        QString("fmat: %1: Cannot open file \"%1\". Permission denied\n").arg(Path).toStdString());
}

TEST_F(FmatCli, UsageErrorsExitWithTwo)
{
    // The cases cover a missing command or file, an unknown command, extra files, an unknown
    // format or option, an option without its value, --format on dump, a repeated option,
    // non-numeric or negative counts, and a generate shape of 100000 × 100000.
    const std::vector<QStringList> Cases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", "a.fmat", "b.fmat"},
        {"info", Demo, "--format", "xml"},
        {"info", Demo, "--colour", "red"},
        {"info", Demo, "--investigator"},
        {"dump", Demo, "--format", "tsv"},
        {"means"},
        {"means", Demo, "--format", "text"},
        {"means", Demo, "--log=yes"},
        {"means", Demo, "--log", "--log"},
        {"import", "in.tsv"},
        {"generate"},
        {"generate", "-o", "x.fmat", "--subjects", "many"},
        {"generate", "-o", "x.fmat", "--subjects", "-1"},
        {"generate", "-o", "x.fmat", "--subjects", "5", "--subjects", "6"},
        {"generate", "-o", "x.fmat", "--subjects", "100000", "--analytes", "100000"},
    };
    for (const QStringList& Args : Cases) {
        const TProcessResult Result = Run(Args);
        EXPECT_EQ(Result.ExitCode, 2) << Args.join(' ').toStdString();
        EXPECT_TRUE(Result.Err.startsWith("fmat: ")) << Result.Err.constData();
        // Every usage error prints the usage on stderr, including its "fmat info FILE" line.
        EXPECT_TRUE(Result.Err.contains("usage: fmat info FILE")) << Result.Err.constData();
    }
}

// A name the study lacks is answered with one line naming the study's names, without the usage;
// --help after any command prints the usage and succeeds.
TEST_F(FmatCli, NamesTheStudysNamesAndHelpsAfterACommand)
{
    const QString DemoTimes = "Baseline, Day 1, Day 3, Day 7, Day 14, Day 28";
    struct TCase
    {
        QStringList Args;
        int ExitCode;
        QString Err;
    };
    // An unknown name given to --time-order is an option error: it exits with 2, is prefixed with
    // the option, and prints no usage. An unknown name looked up in the study exits with 1 and is
    // prefixed with the file. "day 0" fails even though letter case is ignored.
    const std::vector<TCase> Cases = {
        {{"means", Demo, "--time-order", "Day 99,Baseline"}, 2,
            "fmat: --time-order: unknown time point \"Day 99\" (the study has: " + DemoTimes + ")\n"},
        {{"changes", Demo, "--time", "Day 99"}, 1,
            "fmat: " + Demo + ": Unknown Time Point \"Day 99\" (the study has: " + DemoTimes + ")\n"},
        {{"changes", Demo, "--baseline", "day 0"}, 1,
            "fmat: " + Demo + ": Unknown Time Point \"day 0\" (the study has: " + DemoTimes + ")\n"},
        {{"means", Demo, "--investigator", "Nobody"}, 1,
            "fmat: " + Demo + ": Unknown User \"Nobody\" (the study has: Alvarez, Brandt, Chen)\n"},
    };
    for (const TCase& Case : Cases) {
        const TProcessResult Result = Run(Case.Args);
        EXPECT_EQ(Result.ExitCode, Case.ExitCode) << Case.Args.join(' ').toStdString();
        EXPECT_EQ(Result.Err.toStdString(), Case.Err.toStdString());
        EXPECT_TRUE(Result.Out.isEmpty()) << Result.Out.constData();
    }
    // --help or -h after any command, even after other arguments, prints the usage on stdout and
    // exits with 0.
    for (const QStringList& Args : std::vector<QStringList> {{"--help"}, {"generate", "--help"},
             {"generate", "-o", "x.fmat", "-h"}, {"means", Demo, "--help"}}) {
        const TProcessResult Help = Run(Args);
        EXPECT_EQ(Help.ExitCode, 0) << Args.join(' ').toStdString();
        EXPECT_TRUE(Help.Out.startsWith("usage: fmat")) << Help.Out.constData();
        EXPECT_TRUE(Help.Out.contains("fmat generate -o OUTPUT.fmat")) << Help.Out.constData();
        EXPECT_TRUE(Help.Err.isEmpty()) << Help.Err.constData();
    }
    // No x.fmat in the working folder shows that generate never ran when help was asked for.
    EXPECT_FALSE(QFile::exists("x.fmat"));
}

TEST_F(FmatCli, GenerateIsDeterministicForASeed)
{
    const QStringList Shape {"--investigators", "2", "--subjects", "5", "--data-types", "2", "--analytes",
        "3", "--copies", "2", "--times", "4"};
    // Seeds 7, 7 and 8 must give two identical files and one different file.
    for (const QString Name : {"a", "b", "c"}) {
        const QString Seed = Name == "c" ? "8" : "7";
        const TProcessResult Result
            = Run(QStringList {"generate", "-o", PathOf(Name + ".fmat"), "--seed", Seed} + Shape);
        ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    }
    const QByteArray A = ReadFile(PathOf("a.fmat"));
    EXPECT_EQ(A, ReadFile(PathOf("b.fmat")));
    EXPECT_NE(A, ReadFile(PathOf("c.fmat")));

    const TProcessResult Dumped = Run({"dump", PathOf("a.fmat")});
    // The shape gives 2 * 5 * 2 * 3 * 2 * 4 = 480 points, plus 1 header line.
    EXPECT_EQ(Dumped.Out.count('\n'), 1 + 2 * 5 * 2 * 3 * 2 * 4);
}

TEST_F(FmatCli, SummaryOfGroupsFromATableBesideTheStudy)
{
    const QString Study = PathOf("arms.fmat");
    const TProcessResult Made = Run({"import", "-", "-o", Study},
        "investigator\tsubject\tdata_type\tanalyte\tcopy\ttime\ty\tsigma\tcount\n"
        "Lee\tS1\tMFI\tIL6\t1\tDay 3\t4\t1\t1\n"
        "Lee\tS1\tMFI\tIL6\t1\tDay 1\t2\t1\t1\n"
        "Lee\tS2\tMFI\tIL6\t1\tDay 1\t4\t1\t1\n"
        "Lee\tS3\tMFI\tIL6\t1\tDay 1\t10\t1\t1\n");
    ASSERT_EQ(Made.ExitCode, 0) << Made.Err.constData();
    const QString Groups = PathOf("arms.groups.csv");
    // The groups file is CRLF CSV with a quoted comma. S7 is not in the study and draws a warning.
    WriteFile(Groups, "subject,group\r\nS3,\"Arm B, high\"\r\nS1,Arm A\r\nS2,Arm A\r\nS7,Arm A\r\n");

    TProcessResult Result = Run({"summary", Study, "--groups", Groups});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    // Arm A on Day 1 holds S1 = 2 and S2 = 4: n = 2, the mean is 3, the standard deviation is √2
    // and the standard error is √2 / √2 = 1. A group with n = 1 prints NA as its standard error.
    EXPECT_EQ(Result.Out,
        "investigator\tdata_type\tanalyte\tgroup\ttime\tn\tmean\tsem\n"
        "Lee\tMFI\tIL6\tArm B, high\tDay 1\t1\t10\tNA\n"
        "Lee\tMFI\tIL6\tArm A\tDay 1\t2\t3\t1\n"
        "Lee\tMFI\tIL6\tArm A\tDay 3\t1\t4\tNA\n");
    EXPECT_EQ(Result.Err,
        "fmat: warning: " + Groups.toUtf8() + " names 1 subject(s) the study does not have: S7\n");

    // On the log scale: the logs of 2 and 4, their mean log10(√8) and standard error log10(2) / 2.
    Result = Run({"summary", Study, "--groups", Groups, "--log", "--data-type", "MFI"});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.constData();
    const QList<QByteArray> Fields = Result.Out.split('\n').value(2).split('\t');
    ASSERT_EQ(Fields.size(), 8) << Result.Out.constData();
    EXPECT_NEAR(Fields[6].toDouble(), std::log10(std::sqrt(8.0)), 1e-6);
    EXPECT_NEAR(Fields[7].toDouble(), std::log10(2.0) / 2, 1e-6);
    Result = Run({"summary", Study, "--groups", Groups, "--data-type", "Conc"});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_TRUE(Result.Err.endsWith("fmat: " + Study.toUtf8() + ": Item not found\n"))
        << Result.Err.constData();

    WriteFile(Groups, "subject,group\nS1,Arm A\nS1,Arm B\n");
    Result = Run({"summary", Study, "--groups", Groups});
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Out, "");
    EXPECT_EQ(Result.Err,
        "fmat: " + Groups.toUtf8() + ": line 3: subject \"S1\" is in group \"Arm A\" on line 2 already\n");
    // summary without --groups is a usage error.
    EXPECT_EQ(Run({"summary", Study}).ExitCode, 2);
}

} // namespace
