#pragma once

#include <optional>

struct TDataPoint;

// Where a measurement is drawn: its value and the error bar drawn above and below it.
struct TPlotValue
{
    float Y = 0;
    float E = 0;

    friend bool operator==(const TPlotValue&, const TPlotValue&) = default;
};

enum class TValueScale {
    Linear,
    Log
};

// The value and error bar of a measurement on the chosen scale, or nothing when the chart leaves
// the measurement out. On the log scale the value is log10(Y) and the bar reaches up to
// log10(Y + Sigma), the same distance being used below; a value of 0 or less has no logarithm and
// is drawn at 1 +- 0.1. Left out are a Count of 0 (no measurement), a Y or Sigma that is not
// finite, and on the log scale a point whose upper end has no logarithm.
std::optional<TPlotValue> PlotValue(const TDataPoint& Point, TValueScale Scale);
