#include "app/PlotValue.h"

#include "matrix/DataPoint.h"

#include <cmath>

std::optional<TPlotValue> PlotValue(const TDataPoint& Point, TValueScale Scale)
{
    if (Scale == TValueScale::Linear)
        return TPlotValue {Point.Y, Point.Sigma};
    if (Point.Y <= 0)
        return TPlotValue {1.0f, 0.1f};
    const double top = static_cast<double>(Point.Y) + static_cast<double>(Point.Sigma);
    // A NaN compares false everywhere, so it is left out like a top of 0 or less.
    if (!(top > 0))
        return std::nullopt;
    // The value in single precision, as the series stores it; the top in double, so that a spread
    // far smaller than the value still moves it.
    const float y = std::log10(Point.Y);
    const float e = static_cast<float>(std::log10(top) - static_cast<double>(y));
    return TPlotValue {y, e};
}
