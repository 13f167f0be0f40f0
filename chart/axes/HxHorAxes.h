#pragma once

#include "chart/axes/HxAxes.h"

// The horizontal axis, below the plot panel. Its ticks are made while it paints, once the panel
// width is known: category names on a categorical chart, else log or linear ticks.
class THxHorAxes : public THxAxes
{
public:
    explicit THxHorAxes(THxChart* aChart);

    // The room needed below the panel.
    float GetHeight();

    TRectF ClientRect() const override;

protected:
    TRectF ClearRect() const override;
};
