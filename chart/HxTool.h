#pragma once

#include "chart/HxCommon.h"

// An interactive chart object (select polygon, band, cursor line) that reports its extent to the
// chart's automatic scaling and tells whether a point lies inside it.
class THxTool : public THxCommon
{
public:
    explicit THxTool(THxChart* aChart);

    bool HasX = false;
    bool HasY = false;
    bool Marker = false;

    virtual bool IsValueIn(float x, float y);
    virtual bool IsXYIn(float x, float y);
    virtual float MinXVal() = 0;
    virtual float MaxXVal() = 0;
    virtual float MinYVal() = 0;
    virtual float MaxYVal() = 0;
};
