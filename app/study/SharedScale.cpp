#include "app/study/SharedScale.h"

#include "app/study/ChartContent.h"
#include "chart/HxChart.h"
#include "matrix/DrawnSeries.h"

#include <algorithm>
#include <cmath>

namespace {

// The extent of one drawn point with its error bar, computed as the error series computes it. A
// bar that runs to the bottom of the plot reaches down as far as the others let it, so only its
// point counts below.
std::optional<TValueRange> PointRange(const TPlotValue& Point)
{
    const float lo = Point.Low();
    const float hi = Point.High();
    // A point that cannot be drawn must not stretch the range of those that can.
    if (!std::isfinite(Point.Y) || !std::isfinite(hi))
        return std::nullopt;
    return TValueRange {std::isfinite(lo) ? std::min(lo, Point.Y) : Point.Y, std::max(hi, Point.Y)};
}

} // namespace

std::optional<TValueRange> Union(std::optional<TValueRange> A, std::optional<TValueRange> B)
{
    if (!A)
        return B;
    if (!B)
        return A;
    return TValueRange {std::min(A->Min, B->Min), std::max(A->Max, B->Max)};
}

std::optional<TValueRange> ChartRange(const TChartContent& Content, int Row, int Col)
{
    std::optional<TValueRange> range;
    for (const TDrawnSeries& series :
        DrawnSeries(*Content.Mat, Content, Content.Subs.at(Col), Content.Analytes.at(Row)))
        for (const TDrawnPoint& point : series.Points)
            range = Union(range, PointRange(point.Plotted));
    return range;
}

void ShowValueRange(THxChart& Chart, std::optional<TValueRange> Range)
{
    // The extent is what the chart's automatic scaling, and so "Reset zoom", widens by its margin.
    Chart.YExtent.reset();
    if (Range)
        Chart.YExtent = std::make_pair(Range->Min, Range->Max);
}

TSharedScale::TSharedScale(std::shared_ptr<const TChartContent> Content, std::vector<int> Cols)
    : fContent(std::move(Content))
    , fCols(std::move(Cols))
    , fIsShownCol(static_cast<std::size_t>(fContent->Subs.size()), false)
{
    for (int col : fCols)
        fIsShownCol[static_cast<std::size_t>(col)] = true;
}

std::optional<TValueRange> TSharedScale::RangeFor(int Row, int Col)
{
    const std::optional<TValueRange> row = RowRange(Row);
    if (Col >= 0 && Col < static_cast<int>(fIsShownCol.size()) && fIsShownCol[static_cast<std::size_t>(Col)])
        return row;
    return Union(row, ChartRange(*fContent, Row, Col));
}

std::optional<TValueRange> TSharedScale::RowRange(int Row)
{
    const auto it = fRows.constFind(Row);
    if (it != fRows.cend())
        return *it;
    std::optional<TValueRange> range;
    for (int col : fCols)
        range = Union(range, ChartRange(*fContent, Row, col));
    fRows.insert(Row, range);
    return range;
}
