#pragma once

#include "chart/series/HxSeries.h"
#include "platform/Geometry.h"

// A series drawn as squares of PointSize + 1 pixels. The positions of its last paint serve the
// hover test, which reports the point under the mouse through the chart's OnSerPoint.
class THxPointSeries : public THxSeries
{
public:
    explicit THxPointSeries(THxChart* aChart);

    std::vector<TPointF> Points;

    void Paint() override;
    bool MouseIn(float X, float Y) override;

protected:
    // Computes Points and draws the squares; false when there is nothing to draw.
    bool PaintPoints();
};
