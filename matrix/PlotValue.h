#pragma once

#include "matrix/ErrorBars.h"

#include <optional>

struct TDataPoint;

// Where a measurement is drawn: its value and how far its error bar reaches below and above it.
// An infinite Below is a bar that runs to the bottom of the plot; a Below and Above that are NaN
// are no bar at all.
struct TPlotValue
{
    float Y = 0;
    float Below = 0;
    float Above = 0;

    bool HasBar() const;
    // The drawn ends of the bar, computed in double precision as the chart computes them; Y for
    // both when there is no bar.
    float Low() const;
    float High() const;

    friend bool operator==(const TPlotValue&, const TPlotValue&) = default;
};

enum class TValueScale {
    Linear,
    Log
};

// The value and error bar of a measurement on the chosen scale, or nothing when the chart leaves
// the measurement out. The bar spans Y - H to Y + H, H being the half width that Bars asks for
// (|Sigma| for SD); where that cannot be formed the point has no bar. On the log scale the value
// is log10(Y) and the bar runs from log10(Y - H) to log10(Y + H), or to the bottom of the plot
// when Y - H has no logarithm. Left out are a Count of 0 (no measurement), a Y or Sigma that is
// not finite, and on the log scale a Y of 0 or less.
std::optional<TPlotValue> PlotValue(
    const TDataPoint& Point, TValueScale Scale, TErrorBars Bars = TErrorBars::SD);
