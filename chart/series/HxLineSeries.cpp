#include "chart/series/HxLineSeries.h"

#include "chart/HxChart.h"

THxLineSeries::THxLineSeries(THxChart* aChart)
    : THxPointSeries(aChart)
{ }

void THxLineSeries::Paint()
{
    PaintLines();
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
        canvas.Stroke().Color = GetColors(a);
        canvas.DrawLine(Points[static_cast<std::size_t>(a - 1)], Points[static_cast<std::size_t>(a)]);
    }
    return true;
}
