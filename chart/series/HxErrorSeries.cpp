#include "chart/series/HxErrorSeries.h"

#include "chart/HxChart.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int GrowthStep = 128;

} // namespace

THxErrorSeries::THxErrorSeries(THxChart* aChart)
    : THxLineSeries(aChart)
{ }

void THxErrorSeries::AddLYE(const QString& Lab, float Y, float E, bool CategoriesSorted)
{
    if (fChart == nullptr)
        throw std::logic_error("An error series needs a chart for its categories");
    const int n = FCount;
    const std::size_t k = static_cast<std::size_t>(n);
    AddY(Y);
    if (n >= static_cast<int>(fErrorMax.size())) {
        fErrorMax.resize(k + GrowthStep);
        fErrorMin.resize(k + GrowthStep);
    }
    fErrorMin[k] = E;
    fErrorMax[k] = E;
    if (n >= static_cast<int>(fXLabels.size()))
        fXLabels.resize(k + GrowthStep);
    fXLabels[k] = Lab;
    fChart->AddCategoryOfPoint(Lab, CategoriesSorted, this, n);
    const float lo = static_cast<float>(static_cast<double>(Y) - fErrorMin[k]);
    const float hi = static_cast<float>(static_cast<double>(Y) + fErrorMax[k]);
    if (n == 0) {
        MinYVal = lo;
        MaxYVal = hi;
    } else {
        MinYVal = std::min(MinYVal, lo);
        MaxYVal = std::max(MaxYVal, hi);
    }
}

// One stroke colour, the series colour, serves for all error bars of the series.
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
        const float yl = c.YValueToBitmap(y - emin);
        const float yh = c.YValueToBitmap(y + emax);
        canvas.DrawLine({x, yl}, {x, yh});
        canvas.DrawLine({x - w, yl}, {x + w, yl});
        canvas.DrawLine({x - w, yh}, {x + w, yh});
    }
}
