/*
 * Checks that the groups table and group summaries work together. A small in-memory study of five
 * subjects is split into groups by a groups table read from text. GroupSummary is expected to give
 * one line per group, with the subject count, the mean of the subject Means and its standard error
 * at each time point. WriteSummaryTable must write the same numbers as tab-separated text.
 * ReadGroupsTable and LoadGroupsTable are checked for order, unknown subjects, quoting and
 * line-numbered errors.
 */
#include "matrix/GroupSummary.h"
#include "QtPrinters.h"
#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/SummaryTable.h"
#include "matrix/table/TableError.h"
#include "matrix/table/TableText.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// One stored point: subject, copy, time label, the value Y and its reading count; Sigma is fixed
// at 1 when it is added.
struct TStored
{
    QString Sub, Rep, Time;
    float Y;
    int Count;
};

// Investigator Lee, data type MFI, analyte IL6. Group A holds S1, S2 and S3, whose Means in
// Week 1 are 10 (S1's two copies weighted by their readings: (4 + 3 * 12) / 4), 100 and 1000;
// at Day 10 S1 has 1 and S2 100, S3 nothing. Group B is S4 alone; S5 has no group.
TFeatureMatrix TwoGroupStudy()
{
    // Points are added out of time order (S1's Day 10 comes first), so the Week 1 before Day 10
    // order expected below comes from SortByTime in SelectionOf, not from insertion.
    const std::vector<TStored> Points = {
        {"S1", "r1", "Day 10", 1, 1},
        {"S1", "r1", "Week 1", 4, 1},
        {"S1", "r2", "Week 1", 12, 3},
        {"S2", "r1", "Week 1", 100, 2},
        {"S2", "r1", "Day 10", 100, 1},
        {"S3", "r1", "Week 1", 1000, 1},
        {"S4", "r1", "Week 1", 50, 2},
        {"S4", "r1", "Day 10", 8, 1},
        {"S5", "r1", "Week 1", 7, 1},
    };
    TFeatureMatrix Mat;
    // Every point goes under Lee, MFI and IL6; FindOrAddReplicate reuses a series when subject and
    // copy repeat, so S1 ends with two copies, r1 and r2.
    for (const TStored& P : Points)
        Mat.FindOrAddReplicate("Lee", P.Sub, "MFI", "IL6", P.Rep).Add(P.Time, {P.Y, 1, P.Count});
    return Mat;
}

// The table names B first, a subject the study lacks in a group of its own, and S5 without a group.
TGroupsTable TwoGroupTable()
{
    // Group indices follow table order: B is 0, A is 1 and the no-group line is 2. S9 is absent
    // from the study and ends in Unknown(), while S5's empty group puts it on the no-group line.
    return ReadGroupsTable("subject\tgroup\nS4\tB\nS1\tA\nS9\tC\nS2\tA\nS3\tA\nS5\t\n");
}

// Takes every copy and time point of Lee, sorted by time, with the scale under test;
// TGroupPoint::Time indexes into Selection.Times.
TPlotSelection SelectionOf(const TFeatureMatrix& Mat, TValueScale Scale)
{
    TPlotSelection Selection;
    Selection.User = "Lee";
    Selection.Mode = "MFI";
    Mat.GetCopyList(Selection.Reps, "Lee");
    Mat.GetTimeList(Selection.Times, "Lee");
    SortByTime(Selection.Times);
    Selection.Scale = Scale;
    return Selection;
}

// One expected point, listed in the order GroupSummary returns them.
struct TExpected
{
    int Group;
    QString Time;
    int N;
    double Mean;
    double Sem; // NaN: no bar
};

// Matches lines and points one by one against Expected, so the order of groups and of times within
// each group is pinned too; the final count catches points the summary left out.
void ExpectSummary(TValueScale Scale, const std::vector<TExpected>& Expected)
{
    const TFeatureMatrix Mat = TwoGroupStudy();
    const TSubjectGroups Groups(TwoGroupTable(), {"S1", "S2", "S3", "S4", "S5"});
    const TPlotSelection Selection = SelectionOf(Mat, Scale);
    const std::vector<TGroupLine> Lines = GroupSummary(Mat, Selection, Groups, "IL6");
    // B, A and the no-group line holding S5; C holds only the unknown S9 and yields no line.
    ASSERT_EQ(Lines.size(), 3u);
    std::size_t Next = 0;
    for (const TGroupLine& Line : Lines) {
        for (const TGroupPoint& Point : Line.Points) {
            ASSERT_LT(Next, Expected.size());
            const TExpected& E = Expected[Next++];
            SCOPED_TRACE(E.Time.toStdString());
            EXPECT_EQ(Line.Group, E.Group);
            EXPECT_EQ(Selection.Times[Point.Time], E.Time);
            EXPECT_EQ(Point.N, E.N);
            // A relative tolerance plus a small absolute floor, so a mean at or near zero still
            // compares.
            EXPECT_NEAR(Point.Mean, E.Mean, 1e-5 * std::fabs(E.Mean) + 1e-6);
            EXPECT_EQ(Point.HasBar(), !std::isnan(E.Sem));
            if (Point.HasBar()) {
                EXPECT_NEAR(Point.Sem, E.Sem, 1e-5 * E.Sem);
                // The plotted bar is expected to equal the SEM rounded to float, and to be NaN
                // where there is no bar.
                EXPECT_FLOAT_EQ(Point.Plotted().Above, static_cast<float>(E.Sem));
            } else {
                EXPECT_TRUE(std::isnan(Point.Plotted().Above));
            }
        }
    }
    EXPECT_EQ(Next, Expected.size());
}

// Marks a point expected to have no SEM; in these cases only one subject has a value at that time.
const double NoBar = std::nan("");

// B's S4 and the no-group S5 stand alone, so their points carry the lone subject's Mean and no
// bar.
TEST(GroupSummary, LinearMeansOfSubjectMeansWithTheirStandardError)
{
    // Week 1, group A: mean (10 + 100 + 1000) / 3 = 370; squares about it 360² + 270² + 630² =
    // 599400, so SD² = 299700 and SEM = √(299700 / 3) = √99900. Day 10 without S3: 1 and 100,
    // mean 50.5, SEM 49.5.
    ExpectSummary(TValueScale::Linear,
        {
            {0, "Week 1", 1, 50, NoBar},
            {0, "Day 10", 1, 8, NoBar},
            {1, "Week 1", 3, 370, std::sqrt(99900.0)},
            {1, "Day 10", 2, 50.5, 49.5},
            {2, "Week 1", 1, 7, NoBar},
        });
}

TEST(GroupSummary, LogScaleTakesTheGeometricMeanAndItsErrorInLogSpace)
{
    // Week 1, group A: logs 1, 2, 3, mean 2, SD 1, SEM 1/√3; Day 10: logs 0 and 2, SEM 1.
    ExpectSummary(TValueScale::Log,
        {
            {0, "Week 1", 1, std::log10(50.0), NoBar},
            {0, "Day 10", 1, std::log10(8.0), NoBar},
            {1, "Week 1", 3, 2, 1 / std::sqrt(3.0)},
            {1, "Day 10", 2, 1, 1},
            {2, "Week 1", 1, std::log10(7.0), NoBar},
        });
}

TEST(GroupSummary, TidyTableInTimeOrderWithUnknownSubjectsLeftOut)
{
    const TFeatureMatrix Mat = TwoGroupStudy();
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    WriteSummaryTable(Mat, TwoGroupTable(), {}, Out);
    // The expected SEM text goes through the same FormatFloat of the float value, so it matches
    // whatever digits the writer prints.
    const QByteArray Sem = TableText::FormatFloat(static_cast<float>(std::sqrt(99900.0)));
    EXPECT_EQ(Out.data(),
        "investigator\tdata_type\tanalyte\tgroup\ttime\tn\tmean\tsem\n"
        "Lee\tMFI\tIL6\tB\tWeek 1\t1\t50\tNA\n"
        "Lee\tMFI\tIL6\tB\tDay 10\t1\t8\tNA\n"
        "Lee\tMFI\tIL6\tA\tWeek 1\t3\t370\t"
            + Sem
            + "\n"
              "Lee\tMFI\tIL6\tA\tDay 10\t2\t50.5\t49.5\n"
              "Lee\tMFI\tIL6\t(no group)\tWeek 1\t1\t7\tNA\n");
    QBuffer Log;
    Log.open(QIODevice::WriteOnly);
    // The third query field picks the scale; on Log, A's Day 10 row carries mean 1 and SEM 1, as
    // in the log test.
    WriteSummaryTable(Mat, TwoGroupTable(), {std::nullopt, std::nullopt, TValueScale::Log}, Log);
    EXPECT_TRUE(Log.data().contains("Lee\tMFI\tIL6\tA\tDay 10\t2\t1\t1\n")) << Log.data().constData();
    // A first or second query field naming something the study lacks must throw EListError rather
    // than write a table.
    for (const TSummaryQuery& Query : {TSummaryQuery {"Ng", {}}, TSummaryQuery {{}, "Conc"}}) {
        QBuffer Nowhere;
        Nowhere.open(QIODevice::WriteOnly);
        EXPECT_THROW(WriteSummaryTable(Mat, TwoGroupTable(), Query, Nowhere), EListError);
    }
}

TEST(GroupsTable, GroupsInTableOrderAndTheSubjectsWithoutOne)
{
    // S6 is in the study but not in the table, so it joins S5 on the no-group line.
    const TSubjectGroups Groups(TwoGroupTable(), {"S1", "S2", "S3", "S4", "S5", "S6"});
    EXPECT_EQ(Groups.Groups(), QStringList({"B", "A", "(no group)"}));
    EXPECT_EQ(Groups.SubjectsOf(1), QStringList({"S1", "S2", "S3"}));
    EXPECT_EQ(Groups.SubjectsOf(2), QStringList({"S5", "S6"}));
    // Subjects are listed group by group, in group order, with the no-group subjects last.
    EXPECT_EQ(Groups.Ordered(), QStringList({"S4", "S1", "S2", "S3", "S5", "S6"}));
    EXPECT_EQ(Groups.GroupOf("S6"), 2);
    EXPECT_EQ(Groups.GroupOf("S9"), -1);
    EXPECT_EQ(Groups.Unknown(), QStringList({"S9"}));
    EXPECT_EQ(UnknownSubjectsWarning("g.tsv", Groups.Unknown()),
        "g.tsv names 1 subject(s) the study does not have: S9");
    // With no unknown subjects the warning is empty, so the caller can show nothing.
    EXPECT_EQ(UnknownSubjectsWarning("g.tsv", {}), "");
    // Every subject in a group: no "(no group)".
    EXPECT_EQ(TSubjectGroups(TwoGroupTable(), {"S1", "S4"}).Groups(), QStringList({"B", "A"}));
}

TEST(GroupsTable, ReadsTabAndCommaTablesAsThePointTablesDo)
{
    // Covers a byte-order mark, CRLF line ends, a blank line, quoted fields holding commas and
    // doubled quotes, and an empty group. The exact repeat of the first row is accepted and
    // merged, which leaves three rows from four.
    const TGroupsTable Csv
        = ReadGroupsTable("\xEF\xBB\xBFsubject,group\r\n\"S 1, left\",\"Arm \"\"A\"\"\"\r\n"
                          "\r\nS2,Arm B\nS 3,\n\"S 1, left\",\"Arm \"\"A\"\"\"\n");
    ASSERT_EQ(Csv.Rows.size(), 3u);
    EXPECT_EQ(Csv.Rows[0].Subject, "S 1, left");
    EXPECT_EQ(Csv.Rows[0].Group, "Arm \"A\"");
    EXPECT_EQ(Csv.Rows[1].Group, "Arm B");
    EXPECT_EQ(Csv.Rows[2].Group, "");
    // In tab tables \t inside a field stands for a tab, while commas and quotes are literal.
    const TGroupsTable Tsv = ReadGroupsTable("subject\tgroup\nS\\t1\tArm, \"A\"\n");
    ASSERT_EQ(Tsv.Rows.size(), 1u);
    EXPECT_EQ(Tsv.Rows[0].Subject, "S\t1");
    EXPECT_EQ(Tsv.Rows[0].Group, "Arm, \"A\"");
    // A header alone yields no rows and no error.
    EXPECT_TRUE(ReadGroupsTable("subject,group\n").Rows.empty());
}

TEST(GroupsTable, ErrorsNameTheLine)
{
    const std::vector<std::pair<QByteArray, QString>> Cases = {
        {"", "line 1: the header must name the columns subject and group"},
        {"subject,groups\nS1,A\n", "line 1: the header must name the columns subject and group"},
        {"group,subject\nS1,A\n", "line 1: the header must name the columns subject and group"},
        {"subject\tgroup\nS1\n", "line 2: expected 2 columns, found 1"},
        {"subject,group\nS1,A\n\nS2,A,x\n", "line 4: expected 2 columns, found 3"},
        {"subject,group\n,A\n", "line 2: the subject is empty"},
        {"subject,group\nS1,A\nS2,B\nS1,B\n", "line 4: subject \"S1\" is in group \"A\" on line 2 already"},
        {"subject,group\n\"S1,A\n", "line 2: quoted field not closed"},
        {"subject\tgroup\nS\\x\tA\n", "line 2: malformed escape sequence"},
    };
    // Each text must throw ETableError with exactly the message given; returning normally counts
    // as a failure.
    for (const auto& [Text, Message] : Cases) {
        try {
            ReadGroupsTable(Text);
            ADD_FAILURE() << "no error for " << Text.constData();
        } catch (const ETableError& Error) {
            EXPECT_EQ(QString::fromUtf8(Error.what()), Message);
        }
    }
}

TEST(GroupsTable, FileErrorsNameTheFile)
{
    QTemporaryDir Dir;
    const QString Name = Dir.filePath("arms.csv");
    QFile File(Name);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("subject,group\nS1,A\nS1,B\n");
    File.close();
    try {
        LoadGroupsTable(Name);
        ADD_FAILURE() << "no error";
    } catch (const EStudyFileError& Error) {
        // Loading from a file puts the path in front of the table's own message, in an
        // EStudyFileError.
        EXPECT_EQ(QString::fromUtf8(Error.what()),
            Name + ": line 3: subject \"S1\" is in group \"A\" on line 2 already");
    }
    try {
        LoadGroupsTable(Dir.filePath("missing.tsv"));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& Error) {
        // A file that cannot be opened throws EFileError, whose message contains the path.
        EXPECT_TRUE(QString::fromUtf8(Error.what()).contains(Dir.filePath("missing.tsv")));
    }
}

} // namespace
