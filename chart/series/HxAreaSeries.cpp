/*
 * Paints an area series: each point is mapped to bitmap coordinates, then each pair of neighbours
 * becomes a four-cornered polygon closed down or up to the bitmap row of y = 0, filled in the left
 * point's colour.
 */
#include "chart/series/HxAreaSeries.h"

#include "chart/HxChart.h"

THxAreaSeries::THxAreaSeries(THxChart* aChart)
    : THxSeries(aChart)
{ }

void THxAreaSeries::Paint()
{
    if (!Visible || FCount == 0 || fChart == nullptr)
        return;
    const THxChart& c = *fChart;
    // A zero-width axis range gives no scale to map values with, so nothing is drawn.
    if (c.MinX == c.MaxX || c.MinY == c.MaxY)
        return;
    std::vector<TPointF> p(static_cast<std::size_t>(FCount));
    for (std::size_t i = 0; i < p.size(); ++i)
        p[i] = {c.XValueToBitmap(fXValues[i]), c.YValueToBitmap(fYValues[i])};
    const float b = c.YValueToBitmap(0);
    TCanvas& canvas = c.SerBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Fill().Kind = TBrushKind::Solid;
    for (int i = 0; i + 1 < FCount; ++i) {
        const TPointF a = p[static_cast<std::size_t>(i)];
        const TPointF z = p[static_cast<std::size_t>(i + 1)];
        canvas.Stroke().Color = GetColors(i);
        canvas.Fill().Color = GetColors(i);
        canvas.FillPolygon({a, z, {z.X, b}, {a.X, b}});
    }
}
