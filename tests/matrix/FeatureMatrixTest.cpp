/*
 * Exercises TFeatureMatrix, which stores data points under investigator, subject, data type,
 * analyte, copy and time. Build adds each row through FindOrAddReplicate followed by Add. The
 * tests cover the list queries, with their ordering and duplicates removed. They also cover the
 * errors for an unknown investigator (EListError) and for a number too large in a subject or time
 * name (EConvertError), which leave the list empty. Finally they cover GetPoint's need for an
 * exact path and GetAveragePoint's reading-weighted mean, including failed copies and reading
 * counts past 32 bits.
 */
#include "matrix/FeatureMatrix.h"
#include "matrix/Errors.h"
#include "tests/matrix/QtPrinters.h"
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

struct TRow
{
    QString User, Sub, Mode, Analyte, Rep, Time;
    TDataPoint Point;
};

TFeatureMatrix Build(const std::vector<TRow>& Rows)
{
    TFeatureMatrix Matrix;
    for (const TRow& Row : Rows)
        Matrix.FindOrAddReplicate(Row.User, Row.Sub, Row.Mode, Row.Analyte, Row.Rep).Add(Row.Time, Row.Point);
    return Matrix;
}

// Two investigators that share some names and not others, with names out of order.
TFeatureMatrix Study()
{
    return Build({
        {"Chen", "S10", "MFI", "IL6", "rep1", "Day 10", {1, 0, 1}},
        {"Chen", "S2", "MFI", "TNF", "rep1", "Baseline", {1, 0, 1}},
        {"Chen", "S1", "Concentration", "IL6", "Rep1", "Day 2", {1, 0, 1}},
        {"Chen", "S1", "MFI", "TNF", "rep1", "Day 2", {1, 0, 1}},
        {"Alvarez", "S3", "Net MFI", "IL10", "A", "Day 28", {1, 0, 1}},
    });
}

TEST(FeatureMatrix, ListsAtEachLevel)
{
    const TFeatureMatrix Matrix = Study();
    // The list starts non-empty to show that every Get*List call replaces its contents rather than
    // appending.
    QStringList List {"left over"};
    Matrix.GetUserList(List);
    EXPECT_EQ(List, QStringList({"Chen", "Alvarez"}));
    Matrix.GetSubjectList(List, "Chen");
    // The numbers inside names are compared as numbers: by text, S10 would come before S2.
    EXPECT_EQ(List, QStringList({"S1", "S2", "S10"}));
    Matrix.GetModeList(List);
    // Data types and analytes come out in the order first added, not alphabetically: Concentration
    // was added after MFI.
    EXPECT_EQ(List, QStringList({"MFI", "Concentration", "Net MFI"}));
    Matrix.GetAnalyteList(List);
    EXPECT_EQ(List, QStringList({"IL6", "TNF", "IL10"})); // IL10 exists under Alvarez only
    EXPECT_EQ(Matrix.AnalyteCount(), 3);
    Matrix.GetCopyList(List, "Chen");
    // Copy names differing only in case are kept apart.
    EXPECT_EQ(List, QStringList({"rep1", "Rep1"}));
    Matrix.GetTimeList(List, "Chen");
    EXPECT_EQ(List, QStringList({"Baseline", "Day 2", "Day 10"})); // B before D by text
    Matrix.GetTimeList(List, "Alvarez");
    EXPECT_EQ(List, QStringList({"Day 28"}));
    EXPECT_EQ(Matrix.SubjectCount("Alvarez"), 1);
}

TEST(FeatureMatrix, EmptyMatrix)
{
    const TFeatureMatrix Matrix;
    QStringList List;
    Matrix.GetUserList(List);
    EXPECT_TRUE(List.isEmpty());
    Matrix.GetModeList(List);
    EXPECT_TRUE(List.isEmpty());
    Matrix.GetAnalyteList(List);
    EXPECT_TRUE(List.isEmpty());
    EXPECT_EQ(Matrix.AnalyteCount(), 0);
    // On an empty matrix any investigator is unknown, the empty name included.
    EXPECT_THROW(Matrix.GetSubjectList(List, ""), EListError);
}

TEST(FeatureMatrix, MissingUserIsItemNotFoundAndLeavesTheListEmpty)
{
    const TFeatureMatrix Matrix = Study();
    using TQuery = void (TFeatureMatrix::*)(QStringList&, const QString&) const;
    for (TQuery Query :
        {&TFeatureMatrix::GetSubjectList, &TFeatureMatrix::GetCopyList, &TFeatureMatrix::GetTimeList}) {
        // Investigator names match exactly: "chen" is not Chen, and the empty name matches no one.
        for (const QString User : {"chen", "", "Nobody"}) {
            // Pre-filled so the check below shows the list is cleared even when the call throws.
            QStringList List {"stale"};
            try {
                (Matrix.*Query)(List, User);
                ADD_FAILURE() << User.toStdString();
            } catch (const EListError& Error) {
                EXPECT_STREQ(Error.what(), "Item not found");
            }
            EXPECT_TRUE(List.isEmpty());
        }
    }
    EXPECT_THROW(Matrix.SubjectCount("x"), EListError);
}

TEST(FeatureMatrix, OverflowingNumberInANameLeavesTheListEmpty)
{
    // 99999999999 and 2147483648 both exceed the largest 32-bit int, one in a subject name and the
    // other in a time name.
    const TFeatureMatrix Matrix = Build({
        {"U", "S1", "M", "A", "R", "Day 1", {}},
        {"U", "S99999999999", "M", "A", "R", "T2147483648", {}},
    });
    QStringList List {"stale"};
    try {
        Matrix.GetSubjectList(List, "U");
        ADD_FAILURE();
    } catch (const EConvertError& Error) {
        EXPECT_STREQ(Error.what(), "'99999999999' is not a valid integer value");
    }
    EXPECT_TRUE(List.isEmpty());
    List = QStringList {"stale"};
    EXPECT_THROW(Matrix.GetTimeList(List, "U"), EConvertError);
    EXPECT_TRUE(List.isEmpty());
}

TEST(FeatureMatrix, GetPointNeedsTheWholePath)
{
    const TFeatureMatrix Matrix = Build({
        {"U", "S", "M", "A", "R1", "Day 1", {5, 1, 2}},
        {"U", "S", "M", "A", "R2", "Day 3", {6, 1, 2}},
    });
    const TDataPoint None {};
    EXPECT_EQ(Matrix.GetPoint("U", "S", "M", "A", "R1", "Day 1"), (TDataPoint {5, 1, 2}));
    // R1 has no Day 3; the point with that time belongs to R2, so the copy must match as well.
    EXPECT_EQ(Matrix.GetPoint("U", "S", "M", "A", "R1", "Day 3"), None); // another copy's time point
    EXPECT_EQ(Matrix.GetPoint("u", "S", "M", "A", "R1", "Day 1"), None);
    EXPECT_EQ(Matrix.GetPoint("U", "S", "M", "a", "R1", "Day 1"), None);
    EXPECT_EQ(Matrix.GetPoint("U", "S", "M", "A", "R3", "Day 1"), None);
}

TEST(FeatureMatrix, AveragePointIsReadingWeighted)
{
    // The two Big copies each have 2147483647 readings, so their sum, 4294967294, does not fit in
    // 32 bits. Unread has zero readings.
    const TFeatureMatrix Matrix = Build({
        {"U", "S", "M", "A", "R1", "T", {2, 1, 1}},
        {"U", "S", "M", "A", "R2", "T", {4, 3, 3}},
        {"U", "S", "M", "A", "Big1", "T", {1, 1, 2147483647}},
        {"U", "S", "M", "A", "Big2", "T", {3, 1, 2147483647}},
        {"U", "S", "M", "A", "NaN", "T", {std::numeric_limits<float>::quiet_NaN(), 1, 5}},
        {"U", "S", "M", "A", "Inf", "T", {1, std::numeric_limits<float>::infinity(), 2}},
        {"U", "S", "M", "A", "Unread", "T", {100, 100, 0}},
    });
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    struct TCase
    {
        QStringList Reps;
        float Y, Sigma;
        qint32 Count;
    };
    // For R1 and R2, the mean is (1 * 2 + 3 * 4) / 4 = 3.5. Sigma matches the count-weighted mean
    // of variances: (1 * 1^2 + 3 * 3^2) / 4 = 7, giving sqrt(7). Names of missing copies are
    // skipped.
    const std::vector<TCase> Cases = {
        {{"R1", "R2"}, 3.5f, float(std::sqrt(7.0)), 4},
        {{"R2", "missing", "R1"}, 3.5f, float(std::sqrt(7.0)), 4},
        {{"R1"}, 2, 1, 1},
        {{}, 0, 0, 0},
        {{"missing", "other"}, 0, 0, 0},
        // The reading counts add up past 32 bits: the mean stays a mean.
        {{"Big1", "Big2"}, 2, 1, 2147483647},
        // A failed copy (value or spread not finite) leaves the mean to the copies measured.
        {{"R1", "NaN", "R2", "Inf"}, 3.5f, float(std::sqrt(7.0)), 4},
        {{"NaN", "R1"}, 2, 1, 1},
        {{"Unread", "R1"}, 2, 1, 1},
        // When every measured copy failed, so did the mean.
        {{"NaN", "Inf", "Unread"}, NaN, NaN, 7},
    };
    for (const TCase& Case : Cases) {
        const TDataPoint Mean = Matrix.GetAveragePoint("U", "S", "M", "A", Case.Reps, "T");
        if (std::isnan(Case.Y)) {
            // A failed mean is NaN in both value and spread, checked with isnan because NaN never
            // compares equal.
            EXPECT_TRUE(std::isnan(Mean.Y) && std::isnan(Mean.Sigma)) << Case.Reps.join(',').toStdString();
        } else {
            EXPECT_FLOAT_EQ(Mean.Y, Case.Y) << Case.Reps.join(',').toStdString();
            EXPECT_FLOAT_EQ(Mean.Sigma, Case.Sigma) << Case.Reps.join(',').toStdString();
        }
        // The count is checked even for a failed mean: 5 + 2 + 0 = 7 readings of failed copies
        // still add up.
        EXPECT_EQ(Mean.Count, Case.Count) << Case.Reps.join(',').toStdString();
    }
}

TEST(FeatureMatrix, CopyNameSharedByAnalytesIsListedOnce)
{
    // Copy "1" appears under two subjects of U but is listed once; V's copy "3" belongs to another
    // investigator and is not listed.
    const TFeatureMatrix Matrix = Build({
        {"U", "S1", "M", "IL6", "1", "T", {}},
        {"U", "S1", "M", "TNF", "2", "T", {}},
        {"U", "S2", "M", "TNF", "1", "T", {}},
        {"V", "S1", "M", "TNF", "3", "T", {}},
    });
    QStringList List;
    Matrix.GetCopyList(List, "U");
    EXPECT_EQ(List, QStringList({"1", "2"}));
}

} // namespace
