#include "chart/series/HxErrorSeries.h"

#include "chart/HxChart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int GrowthStep = 128;

} // namespace

THxErrorSeries::THxErrorSeries(THxChart* aChart)
    : THxLineSeries(aChart)
{ }

void THxErrorSeries::AddLYE(const QString& Lab, float Y, float E, bool CategoriesSorted)
{
    AddLYE(Lab, Y, E, E, CategoriesSorted);
}

void THxErrorSeries::AddLYE(const QString& Lab, float Y, float Below, float Above, bool CategoriesSorted)
{
    if (fChart == nullptr)
        throw std::logic_error("An error series needs a chart for its categories");
    const bool followedLabels = fXFollowsLabels;
    AddY(Y);
    StoreBar(Y, Below, Above, Lab);
    RegisterCategory(Lab, CategoriesSorted, followedLabels);
}

void THxErrorSeries::AddXYE(float X, float Y, float Below, float Above, const QString& Lab)
{
    AddXY(X, Y);
    StoreBar(Y, Below, Above, Lab);
}

void THxErrorSeries::StoreBar(float Y, float Below, float Above, const QString& Lab)
{
    const int n = FCount - 1;
    const std::size_t k = static_cast<std::size_t>(n);
    if (n >= static_cast<int>(fErrorMax.size())) {
        fErrorMax.resize(k + GrowthStep);
        fErrorMin.resize(k + GrowthStep);
    }
    fErrorMin[k] = Below;
    fErrorMax[k] = Above;
    if (n >= static_cast<int>(fXLabels.size()))
        fXLabels.resize(k + GrowthStep);
    fXLabels[k] = Lab;
    // A bar that is not a number is not drawn, so only its point counts for the extent.
    const float lo = std::isnan(Below) ? Y : static_cast<float>(static_cast<double>(Y) - fErrorMin[k]);
    const float hi = std::isnan(Above) ? Y : static_cast<float>(static_cast<double>(Y) + fErrorMax[k]);
    if (n == 0) {
        MinYVal = lo;
        MaxYVal = hi;
    } else {
        MinYVal = std::min(MinYVal, lo);
        MaxYVal = std::max(MaxYVal, hi);
    }
}

// Makes Lab a category and gives every point of the chart the index of its label. Placing only the
// new point is enough when the category list keeps its order and every other point already sits at
// its label's index; otherwise (a new or moved category, or a series of the chart with hand-set or
// unlabelled x values) every point of the chart is re-indexed.
void THxErrorSeries::RegisterCategory(const QString& Lab, bool CategoriesSorted, bool FollowedLabels)
{
    const auto follows = [this](const THxSeries* s) { return s == this || s->fXFollowsLabels; };
    if (FollowedLabels && std::all_of(fChart->Series.begin(), fChart->Series.end(), follows))
        fChart->AddCategoryOfPoint(Lab, CategoriesSorted, this, FCount - 1);
    else
        fChart->AddCategory(Lab, CategoriesSorted);
    for (THxSeries* s : fChart->Series)
        s->fXFollowsLabels = true;
}

namespace {

// A bar end as a bitmap row. An end beyond the plot (an infinite bar) is held just outside it, so
// that the bar runs to the edge and its whisker is cut away.
float BarRow(const THxChart& c, double y)
{
    const double outside = c.SerBitmap->Height() + 1.0;
    if (std::isnan(y))
        return static_cast<float>(y);
    return static_cast<float>(std::clamp(c.YValueToBitmapF(y), -outside, outside));
}

} // namespace

// One stroke colour, the series colour, serves for all error bars of the series. A bar whose value
// or ends are not numbers is not drawn.
void THxErrorSeries::Paint()
{
    if (!PaintLines())
        return;
    const THxChart& c = *fChart;
    TCanvas& canvas = c.SerBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = FColor;
    const float w = static_cast<float>(PointSize);
    for (int i = 0; i < FCount; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        const double y = fYValues[k];
        const float emin = k < fErrorMin.size() ? fErrorMin[k] : 0.0f;
        const float emax = k < fErrorMax.size() ? fErrorMax[k] : 0.0f;
        const float x = c.XValueToBitmap(fXValues[k]);
        const float yl = BarRow(c, y - emin);
        const float yh = BarRow(c, y + emax);
        if (!std::isfinite(y) || std::isnan(yl) || std::isnan(yh))
            continue;
        canvas.DrawLine({x, yl}, {x, yh});
        canvas.DrawLine({x - w, yl}, {x + w, yl});
        canvas.DrawLine({x - w, yh}, {x + w, yh});
    }
}
