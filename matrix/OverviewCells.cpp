/*
 * Builds the analyte-by-subject overview grid from each chart's own Mean series, plus the figures
 * that its colouring and tooltips need. OverviewCells asks ChartMeans for one Mean per selected
 * time point for every cell, and each missing Mean gets a reason. SetChange, SetLargest or
 * SetValue then turns those Means into a logarithm or a problem. For z-scores, ToZScores rescales
 * each row once all cells are set. Cells are filled row after row, in the order At reads them, and
 * ColourLimit and MedianValue look only at computed cells.
 */
#include "matrix/OverviewCells.h"

#include "matrix/DrawnSeries.h"
#include "matrix/FeatureMatrix.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The Mean of one chart at one time point, or why there is none.
struct TMeanAt
{
    TDataPoint Point;
    // Starts as NoMeasurement, so a time point that the Mean series never visits keeps this until
    // the second pass of ChartMeans reclassifies it.
    TCellProblem Problem = TCellProblem::NoMeasurement;
};

// The selection that makes DrawnSeries list the chart's Mean alone, on the linear scale so that
// a Mean of 0 or less is still listed and can be named as such.
TPlotSelection MeanOnly(const TPlotSelection& Selection)
{
    TPlotSelection Only = Selection;
    Only.CopyShown.clear();
    Only.MeanShown = true;
    Only.Scale = TValueScale::Linear;
    return Only;
}

// One TMeanAt per position in Only.Times. The Mean series is read as the first series DrawnSeries
// returns, and each drawn point's Time is used directly as the index into Means.
std::vector<TMeanAt> ChartMeans(
    const TFeatureMatrix& Mat, const TPlotSelection& Only, const QString& Sub, const QString& Analyte)
{
    std::vector<TMeanAt> Means(static_cast<std::size_t>(Only.Times.size()));
    const std::vector<TDrawnSeries> Series = DrawnSeries(Mat, Only, Sub, Analyte);
    for (const TDrawnPoint& Drawn : Series.front().Points) {
        TMeanAt& Mean = Means[static_cast<std::size_t>(Drawn.Time)];
        Mean.Point = Drawn.Measured;
        // Only a strictly positive Mean can take a logarithm later; Y = 0.5 gives None, while Y =
        // 0 or Y = -1 gives NotPositive.
        Mean.Problem = Drawn.Measured.Y > 0 ? TCellProblem::None : TCellProblem::NotPositive;
    }
    // A time point the Mean series leaves out had no measurement or only ones that are not
    // finite; only these few are asked for again to tell which.
    for (int T = 0; T < Only.Times.size(); ++T) {
        TMeanAt& Mean = Means[static_cast<std::size_t>(T)];
        if (Mean.Problem != TCellProblem::NoMeasurement)
            continue;
        // The Count of the average tells the two cases apart: Count 0 keeps NoMeasurement, while a
        // Count above 0 with nothing drawn means that the measured values were not finite.
        Mean.Point = Mat.GetAveragePoint(Only.User, Sub, Only.Mode, Analyte, Only.Reps, Only.Times[T]);
        if (Mean.Point.Count > 0)
            Mean.Problem = TCellProblem::NotFinite;
    }
    return Means;
}

// Any position outside 0..Count-1 falls back to Default; with Count 4, Position -1 or 5 gives
// Default and Position 2 stays 2.
int Resolved(int Position, int Default, int Count)
{
    return Position >= 0 && Position < Count ? Position : Default;
}

// Records which Mean failed and at which time point, and sets Value to NaN so that RowValues and
// ColValues show NaN there.
void Fail(TOverviewCell& Cell, const TMeanAt& Mean, int Time)
{
    Cell.Problem = Mean.Problem;
    Cell.ProblemTime = Time;
    Cell.Value = std::numeric_limits<double>::quiet_NaN();
}

// The Means are stored even when the change fails, so a tooltip can still show them. The baseline
// is checked first, so when both fail the baseline's problem is reported. Example: a baseline Mean
// of 50 and a time Mean of 200 give log2(4) = 2; 100 over 400 gives -2.
void SetChange(TOverviewCell& Cell, const std::vector<TMeanAt>& Means, int Baseline, int Time)
{
    const TMeanAt& Base = Means[static_cast<std::size_t>(Baseline)];
    const TMeanAt& At = Means[static_cast<std::size_t>(Time)];
    Cell.Baseline = Baseline;
    Cell.Time = Time;
    Cell.BaselineMean = Base.Point;
    Cell.TimeMean = At.Point;
    if (Base.Problem != TCellProblem::None)
        return Fail(Cell, Base, Baseline);
    if (At.Problem != TCellProblem::None)
        return Fail(Cell, At, Time);
    Cell.Problem = TCellProblem::None;
    Cell.ProblemTime = -1;
    // Both Ys are positive here, because None is only set for Y > 0.
    Cell.Value = std::log2(double(At.Point.Y) / double(Base.Point.Y));
}

// The change at the time point where it is largest in size; at equal sizes the earlier time
// point wins. With no computed change the cell keeps the problem of the first time point tried.
void SetLargest(TOverviewCell& Cell, const std::vector<TMeanAt>& Means, int Baseline)
{
    const int Count = static_cast<int>(Means.size());
    std::optional<TOverviewCell> Best;
    std::optional<TOverviewCell> First;
    for (int T = 0; T < Count; ++T) {
        if (T == Baseline)
            continue;
        TOverviewCell Tried;
        SetChange(Tried, Means, Baseline, T);
        // Keeps the first time point tried other than the baseline, so its problem can be reported
        // when no change is computed.
        if (!First)
            First = Tried;
        // Sizes are compared with a strict >, so an earlier time point keeps ties. For changes
        // 1.5, -2 and 2, the -2 wins.
        if (Tried.Computed() && (!Best || std::fabs(Tried.Value) > std::fabs(Best->Value)))
            Best = Tried;
    }
    // With a single time point the loop tries nothing, so the cell becomes the baseline over
    // itself: 0 when its Mean is positive, otherwise its problem.
    if (Best)
        Cell = *Best;
    else if (First)
        Cell = *First;
    else
        SetChange(Cell, Means, Baseline, Baseline);
}

// Baseline stays at the -1 set by construction, since no baseline is used. A Mean of 1000 gives 3.
void SetValue(TOverviewCell& Cell, const std::vector<TMeanAt>& Means, int Time)
{
    const TMeanAt& At = Means[static_cast<std::size_t>(Time)];
    Cell.Time = Time;
    Cell.TimeMean = At.Point;
    if (At.Problem != TCellProblem::None)
        return Fail(Cell, At, Time);
    Cell.Value = std::log10(double(At.Point.Y));
}

// Centres and scales the log values of each row across its computed cells (spread with n - 1).
void ToZScores(TOverviewCells& Cells)
{
    for (int Row = 0; Row < Cells.Rows; ++Row) {
        // Each row is a contiguous block of Cols cells, starting at Row * Cols.
        const auto Begin = Cells.Cells.begin() + std::ptrdiff_t(Row) * Cells.Cols;
        const auto End = Begin + Cells.Cols;
        double Sum = 0;
        int N = 0;
        for (auto Cell = Begin; Cell != End; ++Cell)
            if (Cell->Computed()) {
                Sum += Cell->Value;
                ++N;
            }
        const double Mean = N > 0 ? Sum / N : 0;
        double Squares = 0;
        for (auto Cell = Begin; Cell != End; ++Cell)
            if (Cell->Computed())
                Squares += (Cell->Value - Mean) * (Cell->Value - Mean);
        // Sample spread with n - 1. A row with one computed cell, or with all values equal, gets 0
        // and turns NoSpread. Values 1, 2 and 3 give mean 2, spread 1 and z-scores -1, 0 and 1.
        const double Spread = N > 1 ? std::sqrt(Squares / (N - 1)) : 0;
        for (auto Cell = Begin; Cell != End; ++Cell) {
            // A cell that already has a problem keeps it rather than becoming NoSpread.
            if (!Cell->Computed())
                continue;
            if (Spread > 0) {
                Cell->Value = (Cell->Value - Mean) / Spread;
            } else {
                Cell->Problem = TCellProblem::NoSpread;
                Cell->Value = std::numeric_limits<double>::quiet_NaN();
            }
        }
    }
}

} // namespace

// Reads through At, so the result follows the row-major layout; failed cells give NaN.
std::vector<double> TOverviewCells::RowValues(int Row) const
{
    std::vector<double> Values(static_cast<std::size_t>(Cols));
    for (int Col = 0; Col < Cols; ++Col)
        Values[static_cast<std::size_t>(Col)] = At(Row, Col).Value;
    return Values;
}

std::vector<double> TOverviewCells::ColValues(int Col) const
{
    std::vector<double> Values(static_cast<std::size_t>(Rows));
    for (int Row = 0; Row < Rows; ++Row)
        Values[static_cast<std::size_t>(Row)] = At(Row, Col).Value;
    return Values;
}

TOverviewCells OverviewCells(const TFeatureMatrix& Mat, const TPlotSelection& Selection,
    const QStringList& Analytes, const QStringList& Subs, const TOverviewChoice& Choice)
{
    TOverviewCells Cells;
    Cells.Rows = static_cast<int>(Analytes.size());
    Cells.Cols = static_cast<int>(Subs.size());
    Cells.Cells.resize(static_cast<std::size_t>(Cells.Rows) * static_cast<std::size_t>(Cells.Cols));
    const int TimeCount = static_cast<int>(Selection.Times.size());
    // With no time points there is no Mean to ask for, so every cell reports NoMeasurement with
    // ProblemTime -1.
    if (TimeCount == 0) {
        for (TOverviewCell& Cell : Cells.Cells)
            Cell.Problem = TCellProblem::NoMeasurement;
        return Cells;
    }
    // With 4 time points, a Choice.Time of -1 resolves to 3 and a Choice.Baseline of -1 resolves
    // to 0.
    const int Time = Resolved(Choice.Time, TimeCount - 1, TimeCount);
    const int Baseline = Resolved(Choice.Baseline, 0, TimeCount);
    const TPlotSelection Only = MeanOnly(Selection);
    auto Cell = Cells.Cells.begin();
    for (const QString& Analyte : Analytes) {
        for (const QString& Sub : Subs) {
            const std::vector<TMeanAt> Means = ChartMeans(Mat, Only, Sub, Analyte);
            // ZScore falls through to SetValue here, and its log10 values are rescaled per row
            // after every cell is set.
            if (Choice.Show == TOverviewShow::Change)
                SetChange(*Cell, Means, Baseline, Time);
            else if (Choice.Show == TOverviewShow::Largest)
                SetLargest(*Cell, Means, Baseline);
            else
                SetValue(*Cell, Means, Time);
            ++Cell;
        }
    }
    if (Choice.Show == TOverviewShow::ZScore)
        ToZScores(Cells);
    return Cells;
}

QString CellProblemText(const TOverviewCell& Cell, const QStringList& Times)
{
    // Times.value gives an empty name for a ProblemTime outside Times.
    const QString At
        = Cell.ProblemTime >= 0 ? QStringLiteral(" at ") + Times.value(Cell.ProblemTime) : QString();
    switch (Cell.Problem) {
    case TCellProblem::None:
        return {};
    case TCellProblem::NoMeasurement:
        return QStringLiteral("no measurement") + At;
    case TCellProblem::NotFinite:
        return QStringLiteral("no finite value") + At;
    case TCellProblem::NotPositive:
        return QStringLiteral("the Mean") + At + QStringLiteral(" is 0 or less and has no logarithm");
    case TCellProblem::NoSpread:
        // NoSpread concerns a whole row, so no time point is named.
        return QStringLiteral("no spread across the subjects shown");
    }
    return {};
}

double ColourLimit(const TOverviewCells& Cells, double Centre, double Percentile)
{
    std::vector<double> Sizes;
    for (const TOverviewCell& Cell : Cells.Cells)
        if (Cell.Computed())
            Sizes.push_back(std::fabs(Cell.Value - Centre));
    if (Sizes.empty())
        return 1;
    std::sort(Sizes.begin(), Sizes.end());
    // Linear interpolation between ranks. For 5 sizes at percentile 98, Rank = 0.98 × 4 = 3.92, so
    // the limit is sizes[3] + 0.92 × (sizes[4] − sizes[3]).
    const double Rank = std::clamp(Percentile, 0.0, 100.0) / 100 * double(Sizes.size() - 1);
    const auto Below = static_cast<std::size_t>(std::floor(Rank));
    // At percentile 100, or with a single size, Below is the last index, and min keeps Above from
    // going past it.
    const std::size_t Above = std::min(Below + 1, Sizes.size() - 1);
    const double Limit = Sizes[Below] + (Rank - double(Below)) * (Sizes[Above] - Sizes[Below]);
    return Limit > 0 ? Limit : 1;
}

double MedianValue(const TOverviewCells& Cells)
{
    std::vector<double> Values;
    for (const TOverviewCell& Cell : Cells.Cells)
        if (Cell.Computed())
            Values.push_back(Cell.Value);
    if (Values.empty())
        return 0;
    std::sort(Values.begin(), Values.end());
    const std::size_t Half = Values.size() / 2;
    // With an even count the median is the mean of the two middle values; 1, 2, 4 and 8 give 3.
    return Values.size() % 2 ? Values[Half] : (Values[Half - 1] + Values[Half]) / 2;
}

int TimePosition(const QStringList& Times, const QString& Name)
{
    // The first match wins, and "day 7" finds "Day 7".
    for (int T = 0; T < Times.size(); ++T)
        if (Times[T].compare(Name, Qt::CaseInsensitive) == 0)
            return T;
    return -1;
}
