#include "matrix/PlotValue.h"

#include "matrix/DataPoint.h"

#include <cmath>
#include <limits>

bool TPlotValue::HasBar() const
{
    return !std::isnan(Below) && !std::isnan(Above);
}

float TPlotValue::Low() const
{
    return HasBar() ? static_cast<float>(static_cast<double>(Y) - Below) : Y;
}

float TPlotValue::High() const
{
    return HasBar() ? static_cast<float>(static_cast<double>(Y) + Above) : Y;
}

std::optional<TPlotValue> PlotValue(const TDataPoint& Point, TValueScale Scale, TErrorBars Bars)
{
    // A NaN or an infinity would spoil the chart's scale for every other point, so such a point
    // is left out like a missing one; the file keeps it as it is.
    if (Point.Count == 0 || !std::isfinite(Point.Y) || !std::isfinite(Point.Sigma))
        return std::nullopt;
    const std::optional<double> half = BarHalfWidth(Point, Bars);
    const float none = std::numeric_limits<float>::quiet_NaN();
    const float spread = half ? static_cast<float>(*half) : none;
    if (Scale == TValueScale::Linear)
        return TPlotValue {Point.Y, spread, spread};
    // A value of 0 or less has no place on a log axis; drawing it anywhere would invent a value.
    if (Point.Y <= 0)
        return std::nullopt;
    if (!half)
        return TPlotValue {std::log10(Point.Y), none, none};
    // The value in single precision, as the series stores it; the ends in double, so that a
    // spread far smaller than the value still moves them.
    const float y = std::log10(Point.Y);
    const double top = static_cast<double>(Point.Y) + *half;
    const double bottom = static_cast<double>(Point.Y) - *half;
    const float above = static_cast<float>(std::log10(top) - static_cast<double>(y));
    const float below = bottom > 0 ? static_cast<float>(static_cast<double>(y) - std::log10(bottom))
                                   : std::numeric_limits<float>::infinity();
    return TPlotValue {y, below, above};
}
