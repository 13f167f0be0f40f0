/*
 * Checks WriteChangesTable, which writes one row per subject, analyte and later time point with
 * the mean at baseline, the mean at that time and their log2 change, as TSV or CSV. Study builds a
 * small matrix in memory, and Table runs the writer into a buffer and splits the result into
 * lines. The tests cover the ordering by size of change, the time and baseline filters, the row
 * limit and format, and EListError for unknown names.
 */
#include "matrix/table/ChangesTable.h"
#include "QtPrinters.h"
#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// IL6 of S1 doubles by Day 7 and falls to a quarter by Day 28; TNF of S1 stays; IL6 of S2 has no
// baseline; TNF of S2 rises eightfold by Day 28 from a reading-weighted baseline of 2.
TFeatureMatrix Study()
{
    TFeatureMatrix Mat;
    const auto Add = [&](const QString& Sub, const QString& Analyte, const QString& Rep, const QString& Time,
                         float Y, int Count) {
        Mat.FindOrAddReplicate("Ann", Sub, "pg/mL", Analyte, Rep).Add(Time, {Y, 0, Count});
    };
    Add("S1", "IL6", "A", "Day 0", 10, 1);
    Add("S1", "IL6", "A", "Day 7", 20, 1);
    Add("S1", "IL6", "A", "Day 28", 2.5f, 1);
    Add("S1", "TNF", "A", "Day 0", 3, 1);
    Add("S1", "TNF", "A", "Day 7", 3, 1);
    Add("S1", "TNF", "A", "Day 28", 3, 1);
    Add("S2", "IL6", "A", "Day 7", 5, 1);
    Add("S2", "TNF", "A", "Day 0", 1, 1);
    // Two copies at Day 0 with one reading each: the baseline mean is (1 + 3) / 2 = 2.
    Add("S2", "TNF", "B", "Day 0", 3, 1);
    Add("S2", "TNF", "A", "Day 28", 16, 2);
    return Mat;
}

QStringList Table(const TChangesQuery& Query)
{
    QBuffer Out;
    Out.open(QIODevice::WriteOnly);
    WriteChangesTable(Study(), Query, Out);
    return QString::fromUtf8(Out.data()).split('\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(ChangesTableTest, ListsTheLargestChangesFirst)
{
    // With the defaults, Day 0 is the baseline and IL6 of S2, which has none, is left out. Rows
    // are ordered by size of change: log2(16 / 2) = 3, log2(2.5 / 10) = -2, then 1, 0, 0.
    const QStringList All = Table({});
    EXPECT_EQ(All,
        QStringList({
            "investigator\tdata_type\tanalyte\tsubject\tbaseline\ttime\tmean_baseline\tmean_time\tlog2_"
            "change",
            "Ann\tpg/mL\tTNF\tS2\tDay 0\tDay 28\t2\t16\t3",
            "Ann\tpg/mL\tIL6\tS1\tDay 0\tDay 28\t10\t2.5\t-2",
            "Ann\tpg/mL\tIL6\tS1\tDay 0\tDay 7\t10\t20\t1",
            "Ann\tpg/mL\tTNF\tS1\tDay 0\tDay 7\t3\t3\t0",
            "Ann\tpg/mL\tTNF\tS1\tDay 0\tDay 28\t3\t3\t0",
        }));
    TChangesQuery Query;
    // Lower-case "day 7" still selects Day 7, and Top = 1 keeps only the largest change.
    Query.Time = "day 7";
    Query.Top = 1;
    Query.Format = TTableFormat::Csv;
    EXPECT_EQ(Table(Query),
        QStringList({"investigator,data_type,analyte,subject,baseline,time,mean_baseline,"
                     "mean_time,log2_change",
            "Ann,pg/mL,IL6,S1,Day 0,Day 7,10,20,1"}));
    Query = {};
    // With Day 7 as baseline, S2 drops out because it has no TNF at Day 7. IL6 of S1 gives
    // log2(2.5 / 20) = -3.
    Query.Baseline = "Day 7";
    Query.Time = "Day 28";
    EXPECT_EQ(Table(Query).mid(1),
        QStringList({"Ann\tpg/mL\tIL6\tS1\tDay 7\tDay 28\t20\t2.5\t-3",
            "Ann\tpg/mL\tTNF\tS1\tDay 7\tDay 28\t3\t3\t0"}));
}

TEST(ChangesTableTest, UnknownNamesAreErrors)
{
    TChangesQuery Query;
    Query.Time = "Day 9";
    EXPECT_THROW(Table(Query), EListError);
    Query = {};
    Query.User = "Bob";
    EXPECT_THROW(Table(Query), EListError);
}
