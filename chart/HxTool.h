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
    // The chart's axis (the vertical one when Vertical) has turned logarithmic (Log) or back, so
    // its values are now stored as their logarithms or as themselves. A tool that holds values
    // along it converts them; Bottom is the lowest value the chart's series hold there now (NaN
    // when they hold none), a place for values that have no logarithm.
    virtual void LogSwitched(bool Vertical, bool Log, double Bottom);
};
