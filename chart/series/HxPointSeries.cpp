/*
 * Draws a point series as filled squares and answers the hover test. PaintPoints stores every
 * point's bitmap position in Points, which is all MouseIn reads, so a hover test only works after
 * a paint at the current count. MouseIn shifts the mouse by the panel's top-left corner into the
 * same bitmap coordinates.
 */
#include "chart/series/HxPointSeries.h"

#include "chart/HxChart.h"

#include <cmath>

THxPointSeries::THxPointSeries(THxChart* aChart)
    : THxSeries(aChart)
{ }

void THxPointSeries::Paint()
{
    PaintPoints();
}

bool THxPointSeries::PaintPoints()
{
    if (FCount == 0 || fChart == nullptr)
        return false;
    const THxChart& c = *fChart;
    // A zero-width axis range gives no scale, so nothing is mapped or drawn.
    if (c.MinX == c.MaxX || c.MinY == c.MaxY)
        return false;
    Points.resize(static_cast<std::size_t>(FCount));
    for (std::size_t i = 0; i < Points.size(); ++i)
        Points[i] = {c.XValueToBitmap(fXValues[i]), c.YValueToBitmap(fYValues[i])};
    TCanvas& canvas = c.SerBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return true;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Fill().Kind = TBrushKind::Solid;
    // For PointSize 4 at (10, 10): half is 2 and side is 5, so the square covers 8 to 13 on both
    // axes.
    const float half = PointSize / 2.0f;
    const float side = static_cast<float>(PointSize + 1);
    for (int i = 0; i < FCount; ++i) {
        const TPointF p = Points[static_cast<std::size_t>(i)];
        canvas.Stroke().Color = GetColors(i);
        canvas.Fill().Color = GetColors(i);
        canvas.FillRect({p.X - half, p.Y - half, p.X - half + side, p.Y - half + side});
    }
    return true;
}

// The point under the mouse is the first one, by index, within 2 x PointSize of its drawn
// position; positions are those of the last paint.
bool THxPointSeries::MouseIn(float X, float Y)
{
    // A count changed since the last paint leaves Points stale, so the test fails.
    if (static_cast<int>(Points.size()) != FCount || fChart == nullptr)
        return false;
    const TRectF panel = fChart->PanelRect();
    const double bx = static_cast<double>(X) - panel.Left;
    const double by = static_cast<double>(Y) - panel.Top;
    const double tolerance = 2.0 * PointSize;
    for (int i = 0; i < FCount; ++i) {
        const TPointF p = Points[static_cast<std::size_t>(i)];
        if (std::fabs(p.X - bx) < tolerance && std::fabs(p.Y - by) < tolerance) {
            if (i != fHighlighted && fChart->OnSerPoint)
                fChart->OnSerPoint(this, i);
            SetHighlighted(i);
            return true;
        }
    }
    return false;
}
