#include "matrix/PlotValue.h"

#include "matrix/DataPoint.h"

#include <cmath>

std::optional<TPlotValue> PlotValue(const TDataPoint& Point, TValueScale Scale)
{
    // A NaN or an infinity would spoil the chart's scale for every other point, so such a point
    // is left out like a missing one; the file keeps it as it is.
    if (Point.Count == 0 || !std::isfinite(Point.Y) || !std::isfinite(Point.Sigma))
        return std::nullopt;
    if (Scale == TValueScale::Linear)
        return TPlotValue {Point.Y, Point.Sigma};
    if (Point.Y <= 0)
        return TPlotValue {1.0f, 0.1f};
    const double top = static_cast<double>(Point.Y) + static_cast<double>(Point.Sigma);
    if (top <= 0)
        return std::nullopt;
    // The value in single precision, as the series stores it; the top in double, so that a spread
    // far smaller than the value still moves it. The logarithms of finite positive values are
    // finite, so both results are.
    const float y = std::log10(Point.Y);
    const float e = static_cast<float>(std::log10(top) - static_cast<double>(y));
    return TPlotValue {y, e};
}
