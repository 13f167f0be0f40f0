#pragma once

#include "chart/series/HxSeries.h"

// A series drawn as filled strips from its points down (or up) to the row of the value 0; each
// strip takes the colour of its left point.
class THxAreaSeries : public THxSeries
{
public:
    explicit THxAreaSeries(THxChart* aChart);
    void Paint() override;
};
