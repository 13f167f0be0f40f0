#pragma once

#include "chart/axes/HxAxes.h"

// The vertical axis, left of the plot panel.
class THxVertAxes : public THxAxes
{
public:
    explicit THxVertAxes(THxChart* aChart);

    // Makes the ticks for the current y range and panel height.
    void CreateLabels();
    // The room needed left of the panel.
    float GetWidth();

    TRectF ClientRect() const override;
    void Paint() override;

protected:
    TRectF ClearRect() const override;
};
