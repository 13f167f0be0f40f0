#include "matrix/PlotValue.h"

#include "matrix/DataPoint.h"

#include <cmath>
#include <limits>

float TPlotValue::Low() const
{
    return static_cast<float>(static_cast<double>(Y) - Below);
}

float TPlotValue::High() const
{
    return static_cast<float>(static_cast<double>(Y) + Above);
}

std::optional<TPlotValue> PlotValue(const TDataPoint& Point, TValueScale Scale)
{
    // A NaN or an infinity would spoil the chart's scale for every other point, so such a point
    // is left out like a missing one; the file keeps it as it is.
    if (Point.Count == 0 || !std::isfinite(Point.Y) || !std::isfinite(Point.Sigma))
        return std::nullopt;
    const float spread = std::fabs(Point.Sigma);
    if (Scale == TValueScale::Linear)
        return TPlotValue {Point.Y, spread, spread};
    // A value of 0 or less has no place on a log axis; drawing it anywhere would invent a value.
    if (Point.Y <= 0)
        return std::nullopt;
    // The value in single precision, as the series stores it; the ends in double, so that a
    // spread far smaller than the value still moves them.
    const float y = std::log10(Point.Y);
    const double top = static_cast<double>(Point.Y) + spread;
    const double bottom = static_cast<double>(Point.Y) - spread;
    const float above = static_cast<float>(std::log10(top) - static_cast<double>(y));
    const float below = bottom > 0 ? static_cast<float>(static_cast<double>(y) - std::log10(bottom))
                                   : std::numeric_limits<float>::infinity();
    return TPlotValue {y, below, above};
}
