#pragma once

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

struct TChartContent;
class THxChart;

// A range of the value axis, in the values the chart is drawn in (log10 on the log scale).
struct TValueRange
{
    float Min = 0;
    float Max = 0;

    friend bool operator==(const TValueRange&, const TValueRange&) = default;
};

// The smallest range holding both; an empty side leaves the other.
std::optional<TValueRange> Union(std::optional<TValueRange> A, std::optional<TValueRange> B);

// The extent, error bars included, of what the chart of analyte Content.Analytes[Row] and subject
// Content.Subs[Col] draws: its shown copies and, when shown, the mean. Empty when it draws nothing.
std::optional<TValueRange> ChartRange(const TChartContent& Content, int Row, int Col);

// From now on Chart scales its value axis to Range (when it is not zoomed, and whenever its zoom is
// reset) or, without a range, to its own data.
void ShowValueRange(THxChart& Chart, std::optional<TValueRange> Range);

// One value range per analyte row: the union of the ranges of the row's charts in the shown
// columns, so that the subjects of a row compare on one scale. Each row is worked out once, when
// a chart of it first asks.
class TSharedScale
{
public:
    TSharedScale(std::shared_ptr<const TChartContent> Content, std::vector<int> Cols);

    // The range for the chart of analyte Row and subject Col: its row's range, widened by the
    // chart's own data when Col is not among the shown columns, so that nothing is cut off.
    std::optional<TValueRange> RangeFor(int Row, int Col);

private:
    std::optional<TValueRange> RowRange(int Row);

    std::shared_ptr<const TChartContent> fContent;
    std::vector<int> fCols;
    std::vector<bool> fIsShownCol;
    QHash<int, std::optional<TValueRange>> fRows;
};
