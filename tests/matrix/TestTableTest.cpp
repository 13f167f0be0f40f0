/*
 * Checks WriteTestTable against R on a small fixed study. Per analyte, and per group when a groups
 * table is given, it tests the log2 change from baseline, or with Compare the difference between
 * two groups, by t or Wilcoxon test. It then adds q and writes TSV or CSV. Study builds the
 * matrix, Arms reads the groups, Table renders one query into split fields, and ExpectRow compares
 * them.
 */
#include "matrix/table/TestTable.h"
#include "QtPrinters.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/GroupsTable.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Arm ctl (S1-S3) barely moves from Day 0 to Day 7, arm trt (S4-S6) rises three- to sixfold. S1's
// baseline is the reading-weighted Mean of two copies, (1 + 4 x 2) / 3 = 3. TNF does not change in
// anyone; CRP is measured in S1 alone.
TFeatureMatrix Study()
{
    TFeatureMatrix Mat;
    const auto Add = [&](const QString& Sub, const QString& Analyte, const QString& Rep, const QString& Time,
                         float Y, int Count = 1) {
        // Every point goes under investigator Ann and data type pg/mL with Sigma 0.
        Mat.FindOrAddReplicate("Ann", Sub, "pg/mL", Analyte, Rep).Add(Time, {Y, 0, Count});
    };
    Add("S1", "IL6", "A", "Day 0", 1);
    Add("S1", "IL6", "B", "Day 0", 4, 2);
    // Day 7 has copy A alone: log2(3.75 / 3) = log2(1.25) = 0.32193.
    Add("S1", "IL6", "A", "Day 7", 3.75f);
    // Log2 changes are S2 log2(0.75) = -0.41504 and S3 0.32193, so ctl averages 0.07627. S4
    // 1.58496, S5 2.58496 and S6 2.32193 give trt 2.16395.
    const std::vector<std::tuple<QString, float, float>> IL6 {
        {"S2", 2, 1.5f}, {"S3", 4, 5}, {"S4", 1, 3}, {"S5", 2, 12}, {"S6", 1, 5}};
    for (const auto& [Sub, Before, After] : IL6) {
        Add(Sub, "IL6", "A", "Day 0", Before);
        Add(Sub, "IL6", "A", "Day 7", After);
    }
    // TNF stays at 2, so every change is 0 and the tests have no spread.
    for (const QString Sub : {"S1", "S2", "S3", "S4", "S5", "S6"}) {
        Add(Sub, "TNF", "A", "Day 0", 2);
        Add(Sub, "TNF", "A", "Day 7", 2);
    }
    Add("S1", "CRP", "A", "Day 0", 1);
    Add("S1", "CRP", "A", "Day 7", 2);
    return Mat;
}

TGroupsTable Arms()
{
    return ReadGroupsTable("subject\tgroup\nS1\tctl\nS2\tctl\nS3\tctl\nS4\ttrt\nS5\ttrt\nS6\ttrt\n");
}

// A fresh Study is rendered for each query. Splitting on the separator works only because no text
// in this study contains one.
std::vector<QStringList> Table(const TTestQuery& Query, const TGroupsTable* Groups)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    WriteTestTable(Study(), Groups, Query, Out);
    std::vector<QStringList> Rows;
    for (const QString& Line : QString::fromUtf8(Out.data()).split('\n', Qt::SkipEmptyParts))
        Rows.push_back(Line.split(Query.Format == TTableFormat::Tsv ? '\t' : ','));
    return Rows;
}

// The named fields of a row against R's numbers: text exactly, numbers to 1e-12 relative.
void ExpectRow(const QStringList& Row, const QStringList& Expected)
{
    ASSERT_EQ(Row.size(), Expected.size()) << Row.join(' ').toStdString();
    for (qsizetype I = 0; I < Row.size(); ++I) {
        bool IsNumber = false;
        // Expected text that reads as a number gets a relative 1e-12 tolerance, so an expected 0
        // must match exactly; names and NA must match character for character.
        const double Want = Expected[I].toDouble(&IsNumber);
        if (IsNumber && Expected[I] != "NA")
            EXPECT_NEAR(Row[I].toDouble(), Want, 1e-12 * std::fabs(Want)) << Row.join(' ').toStdString();
        else
            EXPECT_EQ(Row[I], Expected[I]) << Row.join(' ').toStdString();
    }
}

} // namespace

// The expected numbers are R's t.test and wilcox.test of the same log2 changes.
TEST(TestTableTest, ChangeFromBaselinePerGroup)
{
    const TGroupsTable Groups = Arms();
    // Header plus three analytes in two groups. Each group has a single p that is not NA, so q
    // equals p; IL6 trt, with the smaller p, comes first.
    const std::vector<QStringList> T = Table({}, &Groups);
    ASSERT_EQ(T.size(), 7u);
    EXPECT_EQ(T[0],
        QStringList({"investigator", "data_type", "analyte", "group", "time", "n", "log2_change", "statistic",
            "p", "q"}));
    ExpectRow(T[1],
        {"Ann", "pg/mL", "IL6", "trt", "Day 7", "3", "2.1639510321098916", "7.2303617941124827",
            "0.018596541719995637", "0.018596541719995637"});
    ExpectRow(T[2],
        {"Ann", "pg/mL", "IL6", "ctl", "Day 7", "3", "0.076272896831960299", "0.31048761612102604",
            "0.78555943527929495", "0.78555943527929495"});
    ExpectRow(T[3], {"Ann", "pg/mL", "TNF", "ctl", "Day 7", "3", "0", "NA", "NA", "NA"});
    ExpectRow(T[4], {"Ann", "pg/mL", "TNF", "trt", "Day 7", "3", "0", "NA", "NA", "NA"});
    ExpectRow(T[5], {"Ann", "pg/mL", "CRP", "ctl", "Day 7", "1", "1", "NA", "NA", "NA"});
    ExpectRow(T[6], {"Ann", "pg/mL", "CRP", "trt", "Day 7", "0", "NA", "NA", "NA", "NA"});

    // For trt, three positive changes give the signed-rank statistic 1 + 2 + 3 = 6 and the
    // two-sided p 2 / 8 = 0.25. The output is CSV here, so Table splits on commas.
    TTestQuery Query;
    Query.Method = TTestMethod::Wilcoxon;
    Query.Format = TTableFormat::Csv;
    const std::vector<QStringList> W = Table(Query, &Groups);
    ExpectRow(W[1], {"Ann", "pg/mL", "IL6", "trt", "Day 7", "3", "2.1639510321098916", "6", "0.25", "0.25"});
    ExpectRow(W[2], {"Ann", "pg/mL", "IL6", "ctl", "Day 7", "3", "0.076272896831960299", "3", "1", "1"});
}

TEST(TestTableTest, AllSubjectsWithoutGroups)
{
    TTestQuery Query;
    // Time is matched regardless of case: day 7 finds Day 7. Without groups, all six subjects form
    // the group all.
    Query.Time = "day 7";
    const std::vector<QStringList> T = Table(Query, nullptr);
    ASSERT_EQ(T.size(), 4u);
    ExpectRow(T[1],
        {"Ann", "pg/mL", "IL6", "all", "Day 7", "6", "1.1201119644709259", "2.2496753243001035",
            "0.074307174655146191", "0.074307174655146191"});
    ExpectRow(T[3], {"Ann", "pg/mL", "CRP", "all", "Day 7", "1", "1", "NA", "NA", "NA"});
}

TEST(TestTableTest, GroupsCompared)
{
    const TGroupsTable Groups = Arms();
    TTestQuery Query;
    Query.Compare = {"trt", "ctl"};
    // The IL6 difference is trt minus ctl: 2.16395 - 0.07627 = 2.08768. For CRP, trt has no change
    // and ctl has S1's alone.
    const std::vector<QStringList> T = Table(Query, &Groups);
    ASSERT_EQ(T.size(), 4u);
    EXPECT_EQ(T[0],
        QStringList({"investigator", "data_type", "analyte", "time", "n", "n_a", "n_b", "difference",
            "statistic", "p", "q"}));
    ExpectRow(T[1],
        {"Ann", "pg/mL", "IL6", "Day 7", "6", "3", "3", "2.0876781352779314", "5.3918177945143189",
            "0.0063617032593068596", "0.0063617032593068596"});
    ExpectRow(T[3], {"Ann", "pg/mL", "CRP", "Day 7", "1", "0", "1", "NA", "NA", "NA", "NA"});

    // W = 9 = 3 x 3: every trt change exceeds every ctl change.
    Query.Method = TTestMethod::Wilcoxon;
    ExpectRow(Table(Query, &Groups)[1],
        {"Ann", "pg/mL", "IL6", "Day 7", "6", "3", "3", "2.0876781352779314", "9", "0.076522500475059221",
            "0.076522500475059221"});

    // The Means themselves at Day 7, and at the baseline, which a comparison of values may take.
    Query.Method = TTestMethod::T;
    // With Values, the log2 values themselves are compared at Day 0 and Day 7. For Day 0 IL6, trt
    // averages (0 + 1 + 0) / 3 and ctl (1.585 + 1 + 2) / 3, a difference of -1.19499. Its q is 2 x
    // p because both IL6 times are adjusted together.
    Query.Values = true;
    const std::vector<QStringList> V = Table(Query, &Groups);
    ASSERT_EQ(V.size(), 7u);
    ExpectRow(V[1],
        {"Ann", "pg/mL", "IL6", "Day 0", "6", "3", "3", "-1.1949875002403854", "-2.7044049250455791",
            "0.054950336549199161", "0.10990067309839832"});
    ExpectRow(V[2],
        {"Ann", "pg/mL", "IL6", "Day 7", "6", "3", "3", "0.89269063503754564", "1.1380516123239284",
            "0.31933029747799585", "0.31933029747799585"});
}

// Each bad choice throws EUnknownChoice, naming the option and, for times and groups, what the
// study offers.
TEST(TestTableTest, RefusesWhatTheStudyLacks)
{
    const TGroupsTable Groups = Arms();
    struct TCase
    {
        const char* Name;
        TTestQuery Query;
        bool WithGroups;
        QString Message;
    };
    const auto With = [](auto Set) {
        TTestQuery Query;
        Set(Query);
        return Query;
    };
    const std::vector<TCase> Cases {
        {"unknown time", With([](TTestQuery& Q) { Q.Time = "Day 9"; }), false,
            "--time: unknown time point \"Day 9\" (the study has: Day 0, Day 7)"},
        {"unknown baseline", With([](TTestQuery& Q) { Q.Baseline = "Week 1"; }), false,
            "--baseline: unknown time point \"Week 1\" (the study has: Day 0, Day 7)"},
        {"time at the baseline", With([](TTestQuery& Q) { Q.Time = "Day 0"; }), false,
            "--time Day 0 is the baseline: a change needs another time point"},
        {"unknown group", With([](TTestQuery& Q) {
             Q.Compare = {"trt", "placebo"};
         }),
            true, "--compare: unknown group \"placebo\" (the groups are: ctl, trt)"},
        {"a group against itself", With([](TTestQuery& Q) {
             Q.Compare = {"trt", "trt"};
         }),
            true, "--compare needs two different groups"},
        {"no groups table", With([](TTestQuery& Q) {
             Q.Compare = {"trt", "ctl"};
         }),
            false, "--compare needs a groups table: name one with --groups"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        try {
            Table(Case.Query, Case.WithGroups ? &Groups : nullptr);
            ADD_FAILURE() << "no error";
        } catch (const EUnknownChoice& Error) {
            EXPECT_EQ(QString::fromUtf8(Error.what()), Case.Message);
        }
    }
    // An investigator the study lacks throws EListError instead.
    TTestQuery Query;
    Query.User = "Bob";
    EXPECT_THROW(Table(Query, nullptr), EListError);
}

// q is adjusted within each group's rows, never across groups, and NA rows sort last in their order.
TEST(TestTableTest, AdjustsEachGroupApartAndSortsByP)
{
    // Group a holds 0.04, 0.01 and a NaN that is not counted, so 0.04 x 2 / 2 = 0.04; group b
    // gives 0.5 x 2 / 2 = 0.5. Equal p values keep their input order, analyte 1 before 3.
    const auto Row = [](const char* Group, int Analyte, double P) {
        TAnalyteTest R;
        R.Group = Group;
        R.Analyte = Analyte;
        R.Result.P = P;
        return R;
    };
    const double NA = std::numeric_limits<double>::quiet_NaN();
    std::vector<TAnalyteTest> Rows {
        Row("a", 0, 0.04), Row("b", 1, 0.01), Row("a", 2, NA), Row("a", 3, 0.01), Row("b", 4, 0.5)};
    AdjustQ(Rows);
    SortByP(Rows);
    std::vector<int> Order;
    for (const TAnalyteTest& R : Rows)
        Order.push_back(R.Analyte);
    EXPECT_EQ(Order, std::vector<int>({1, 3, 0, 4, 2}));
    EXPECT_DOUBLE_EQ(Rows[0].Q, 0.02); // b: 0.01 x 2 / 1
    EXPECT_DOUBLE_EQ(Rows[1].Q, 0.02); // a: 0.01 x 2 / 1
    EXPECT_DOUBLE_EQ(Rows[2].Q, 0.04);
    EXPECT_DOUBLE_EQ(Rows[3].Q, 0.5);
    EXPECT_TRUE(std::isnan(Rows[4].Q));
}
