#include "chart/series/HxLineSeries.h"

#include "chart/HxChart.h"

#include <algorithm>

THxLineSeries::THxLineSeries(THxChart* aChart)
    : THxPointSeries(aChart)
{ }

void THxLineSeries::Paint()
{
    PaintLines();
}

void THxLineSeries::BreakLine()
{
    if (FCount > 0 && (fBreaks.empty() || fBreaks.back() < FCount))
        fBreaks.push_back(FCount);
}

bool THxLineSeries::JoinsPrevious(int i) const
{
    return i > 0 && !std::binary_search(fBreaks.begin(), fBreaks.end(), i);
}

// A break at Value still applies to the next point added.
void THxLineSeries::SetCount(int Value)
{
    THxPointSeries::SetCount(Value);
    fBreaks.erase(std::upper_bound(fBreaks.begin(), fBreaks.end(), std::max(Value, 0)), fBreaks.end());
}

// Each segment takes the colour of its right point; the canvas's current thickness applies.
bool THxLineSeries::PaintLines()
{
    if (FCount == 0 || fChart == nullptr)
        return false;
    if (!PaintPoints())
        return false;
    TCanvas& canvas = fChart->SerBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return true;
    canvas.Stroke().Kind = TBrushKind::Solid;
    for (int a = 1; a < FCount; ++a) {
        if (!JoinsPrevious(a))
            continue;
        canvas.Stroke().Color = GetColors(a);
        canvas.DrawLine(Points[static_cast<std::size_t>(a - 1)], Points[static_cast<std::size_t>(a)]);
    }
    return true;
}
