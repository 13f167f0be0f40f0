/*
 * Checks the overview grid of one investigator's charts against values worked by hand: for each
 * choice of what a cell shows, the value, time point and problem of each analyte-by-subject cell.
 * Then it checks the Means and counts a cell carries, the sentences that describe problems, and
 * the colour limit and median over the cell values. The Means weigh each copy by its count over
 * all copies, whatever the legend shows.
 */
#include "matrix/OverviewCells.h"
#include "matrix/DrawnSeries.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

const float NaN = std::numeric_limits<float>::quiet_NaN();

struct TStored
{
    QString Sub, Analyte, Rep, Time;
    float Y;
    int Count;
};

// Two analytes by three subjects over three days, worked out by hand below. The Means:
//   IL6 S1: Day 1 = 2 (2 x1 and 2 x3), Day 8 = 8, Day 15 = 1
//   IL6 S2: Day 1 = (1 x1 + 5 x3) / 4 = 4, no Day 8, Day 15 = 16
//   IL6 S3: Day 1 = 0, Day 15 = 10
//   TNF S1: Day 1 not finite, Day 15 = 4;  TNF S2: 4 and 4;  TNF S3: nothing
TFeatureMatrix HandStudy()
{
    // TNF S3's only point has Count 0 and is reported as no measurement when Day 8 is the
    // baseline.
    const std::vector<TStored> Points {
        {"S1", "IL6", "A", "Day 1", 2, 1},
        {"S1", "IL6", "B", "Day 1", 2, 3},
        {"S1", "IL6", "A", "Day 8", 8, 1},
        {"S1", "IL6", "A", "Day 15", 1, 1},
        {"S2", "IL6", "A", "Day 1", 1, 1},
        {"S2", "IL6", "B", "Day 1", 5, 3},
        {"S2", "IL6", "A", "Day 15", 16, 2},
        {"S3", "IL6", "A", "Day 1", 0, 1},
        {"S3", "IL6", "A", "Day 15", 10, 1},
        {"S1", "TNF", "A", "Day 1", NaN, 2},
        {"S1", "TNF", "A", "Day 15", 4, 1},
        {"S2", "TNF", "A", "Day 1", 4, 1},
        {"S2", "TNF", "B", "Day 15", 4, 5},
        {"S3", "TNF", "B", "Day 8", 3, 0},
    };
    TFeatureMatrix Mat;
    for (const TStored& P : Points)
        Mat.FindOrAddReplicate("U", P.Sub, "M", P.Analyte, P.Rep).Add(P.Time, {P.Y, 0.1f, P.Count});
    return Mat;
}

TPlotSelection Selection(const TFeatureMatrix& Mat)
{
    TPlotSelection S;
    S.User = "U";
    S.Mode = "M";
    Mat.GetCopyList(S.Reps, "U");
    Mat.GetTimeList(S.Times, "U");
    SortByTime(S.Times);
    S.CopyShown = {true, false}; // the legend does not change the Mean
    return S;
}

constexpr int Day1 = 0;
constexpr int Day8 = 1;
constexpr int Day15 = 2;
const double None = std::numeric_limits<double>::quiet_NaN();

struct TExpected
{
    double Value; // NaN when the cell has a problem
    TCellProblem Problem;
    int Time; // the time point shown, or where the problem is
};

struct TCase
{
    const char* Name;
    TOverviewChoice Choice;
    std::vector<TExpected> Cells; // IL6 S1..S3, then TNF S1..S3
};

} // namespace

TEST(OverviewCellsTest, EachChoiceGivesTheHandWorkedCells)
{
    // The sample standard deviation (divided by n - 1 = 2) of the IL6 log10 Means at Day 15:
    // log10(1) = 0, log10(16) = 1.204120 and log10(10) = 1, whose mean is 2.204120 / 3 = 0.734707.
    const double ZSpread
        = std::sqrt(((0 - 0.734707) * (0 - 0.734707) + (1.204120 - 0.734707) * (1.204120 - 0.734707)
                        + (1 - 0.734707) * (1 - 0.734707))
            / 2);
    const auto P = TCellProblem::None;
    // Change is the log2 ratio of two Means: IL6 S1 goes from 2 to 1, giving -1, and S2 from 4 to
    // 16, giving 2. A time of -1 falls back to the last day and a baseline of -1 to the first. The
    // baseline is judged first, so IL6 S3 reports its Day 1 Mean of 0 even when Day 8 is missing
    // too.
    const std::vector<TCase> Cases {
        {"change to the last day from the first", {TOverviewShow::Change, -1, -1},
            {{-1, P, Day15}, {2, P, Day15}, {None, TCellProblem::NotPositive, Day1},
                {None, TCellProblem::NotFinite, Day1}, {0, P, Day15},
                {None, TCellProblem::NoMeasurement, Day1}}},
        {"change to day 8", {TOverviewShow::Change, Day8, -1},
            {{2, P, Day8}, {None, TCellProblem::NoMeasurement, Day8}, {None, TCellProblem::NotPositive, Day1},
                {None, TCellProblem::NotFinite, Day1}, {None, TCellProblem::NoMeasurement, Day8},
                {None, TCellProblem::NoMeasurement, Day1}}},
        {"baseline chosen as day 8", {TOverviewShow::Change, Day15, Day8},
            {{-3, P, Day15}, {None, TCellProblem::NoMeasurement, Day8},
                {None, TCellProblem::NoMeasurement, Day8}, {None, TCellProblem::NoMeasurement, Day8},
                {None, TCellProblem::NoMeasurement, Day8}, {None, TCellProblem::NoMeasurement, Day8}}},
        {"largest change names its day", {TOverviewShow::Largest, -1, -1},
            {{2, P, Day8}, {2, P, Day15}, {None, TCellProblem::NotPositive, Day1},
                {None, TCellProblem::NotFinite, Day1}, {0, P, Day15},
                {None, TCellProblem::NoMeasurement, Day1}}},
        {"value at the last day", {TOverviewShow::Value, -1, -1},
            {{0, P, Day15}, {std::log10(16.0), P, Day15}, {1, P, Day15}, {std::log10(4.0), P, Day15},
                {std::log10(4.0), P, Day15}, {None, TCellProblem::NoMeasurement, Day15}}},
        {"z-score per analyte; equal values have no spread", {TOverviewShow::ZScore, -1, -1},
            {{(0 - 0.734707) / ZSpread, P, Day15}, {(1.204120 - 0.734707) / ZSpread, P, Day15},
                {(1 - 0.734707) / ZSpread, P, Day15}, {None, TCellProblem::NoSpread, Day15},
                {None, TCellProblem::NoSpread, Day15}, {None, TCellProblem::NoMeasurement, Day15}}},
    };
    const TFeatureMatrix Mat = HandStudy();
    const TPlotSelection S = Selection(Mat);
    ASSERT_EQ(S.Times, QStringList({"Day 1", "Day 8", "Day 15"}));
    // Under Largest, IL6 S1's log2(8 / 2) = 2 at Day 8 outweighs -1 at Day 15. Value gives log10
    // of the Mean. Under ZScore, TNF's two finite Means are both log10(4), so there is no spread
    // to divide by.
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Cells come analyte by analyte, so Cells[I] pairs with Case.Cells[I].
        const TOverviewCells Cells = OverviewCells(Mat, S, {"IL6", "TNF"}, {"S1", "S2", "S3"}, Case.Choice);
        ASSERT_EQ(Cells.Rows, 2);
        ASSERT_EQ(Cells.Cols, 3);
        for (std::size_t I = 0; I < Case.Cells.size(); ++I) {
            SCOPED_TRACE(I);
            const TOverviewCell& Cell = Cells.Cells[I];
            const TExpected& E = Case.Cells[I];
            EXPECT_EQ(Cell.Problem, E.Problem);
            if (E.Problem == TCellProblem::None) {
                EXPECT_NEAR(Cell.Value, E.Value, 1e-5);
                EXPECT_EQ(Cell.Time, E.Time);
            } else {
                EXPECT_TRUE(std::isnan(Cell.Value));
                if (E.Problem != TCellProblem::NoSpread) {
                    EXPECT_EQ(Cell.ProblemTime, E.Time);
                }
            }
        }
    }
}

TEST(OverviewCellsTest, CellsCarryTheChartMeansAndTheirCounts)
{
    const TFeatureMatrix Mat = HandStudy();
    // An empty choice takes Day 1 as the baseline: IL6 S2's Day 1 Mean weighs 1 (count 1) and 5
    // (count 3) to 16 / 4 = 4 with counts summed to 4, and its Day 15 Mean is 16 with count 2.
    const TOverviewCells Cells = OverviewCells(Mat, Selection(Mat), {"IL6"}, {"S2"}, {});
    const TOverviewCell& Cell = Cells.At(0, 0);
    EXPECT_EQ(Cell.Baseline, Day1);
    EXPECT_FLOAT_EQ(Cell.BaselineMean.Y, 4);
    EXPECT_EQ(Cell.BaselineMean.Count, 4);
    EXPECT_FLOAT_EQ(Cell.TimeMean.Y, 16);
    EXPECT_EQ(Cell.TimeMean.Count, 2);
}

TEST(OverviewCellsTest, ProblemsReadAsSentences)
{
    const QStringList Times {"Day 1", "Day 8"};
    TOverviewCell Cell;
    Cell.Problem = TCellProblem::NoMeasurement;
    Cell.ProblemTime = 1;
    EXPECT_EQ(CellProblemText(Cell, Times), "no measurement at Day 8");
    Cell.Problem = TCellProblem::NotPositive;
    Cell.ProblemTime = 0;
    EXPECT_EQ(CellProblemText(Cell, Times), "the Mean at Day 1 is 0 or less and has no logarithm");
    Cell.Problem = TCellProblem::NotFinite;
    EXPECT_EQ(CellProblemText(Cell, Times), "no finite value at Day 1");
    // Names match without regard to case, and a name not listed gives -1.
    EXPECT_EQ(TimePosition(Times, "day 8"), 1);
    EXPECT_EQ(TimePosition(Times, "Day 9"), -1);
}

TEST(OverviewCellsTest, ColourLimitIsThePercentileOfTheSizes)
{
    TOverviewCells Cells;
    Cells.Rows = 1;
    for (int I = 0; I <= 100; ++I) {
        TOverviewCell Cell;
        Cell.Value = I % 2 ? -I / 10.0 : I / 10.0; // sizes 0, 0.1, ... 10 with both signs
        Cells.Cells.push_back(Cell);
    }
    Cells.Cells.push_back({}); // a missing cell does not count
    Cells.Cells.back().Problem = TCellProblem::NoMeasurement;
    Cells.Cols = static_cast<int>(Cells.Cells.size());
    // The default limit 9.8 is where 98 % falls among the 101 sizes 0 to 10. Measured from -10,
    // the largest size is 10 - (-10) = 20.
    EXPECT_NEAR(ColourLimit(Cells), 9.8, 1e-9);
    EXPECT_NEAR(ColourLimit(Cells, 0, 50), 5.0, 1e-9);
    EXPECT_NEAR(ColourLimit(Cells, 0, 100), 10.0, 1e-9);
    EXPECT_NEAR(ColourLimit(Cells, -10, 100), 20.0, 1e-9);
    // Sorted, the 101 values are 50 negatives, then 0 and 50 positives, so the middle one is 0.
    EXPECT_NEAR(MedianValue(Cells), 0.0, 1e-9);
    Cells.Cells.resize(4); // 0, -0.1, 0.2 and -0.3
    // With four values the median is the mean of the middle two, (-0.1 + 0) / 2.
    EXPECT_NEAR(MedianValue(Cells), -0.05, 1e-9);
    // With no cells the limit falls back to 1.
    EXPECT_EQ(ColourLimit(TOverviewCells {}), 1);
}
