#pragma once

#include "chart/series/HxPointSeries.h"

#include <vector>

// A point series whose neighbouring points are joined by lines in the right point's colour,
// except where the line is broken: there it stops at one point and starts again at the next.
class THxLineSeries : public THxPointSeries
{
public:
    explicit THxLineSeries(THxChart* aChart);
    void Paint() override;
    // The line stops at the last point so far; the next point added starts it again.
    void BreakLine();
    // Whether the line joins point i to point i - 1.
    bool JoinsPrevious(int i) const;
    void SetCount(int Value) override;

protected:
    bool PaintLines();

private:
    std::vector<int> fBreaks; // ascending indices of the points that start the line again
};
