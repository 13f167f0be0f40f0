#pragma once

#include "chart/series/HxPointSeries.h"

// A point series whose neighbouring points are joined by lines in the right point's colour.
class THxLineSeries : public THxPointSeries
{
public:
    explicit THxLineSeries(THxChart* aChart);
    void Paint() override;

protected:
    bool PaintLines();
};
