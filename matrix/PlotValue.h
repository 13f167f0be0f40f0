#pragma once

#include <optional>

struct TDataPoint;

// Where a measurement is drawn: its value and how far its error bar reaches below and above it.
// An infinite Below is a bar that runs to the bottom of the plot.
struct TPlotValue
{
    float Y = 0;
    float Below = 0;
    float Above = 0;

    // The drawn ends of the bar, computed in double precision as the chart computes them.
    float Low() const;
    float High() const;

    friend bool operator==(const TPlotValue&, const TPlotValue&) = default;
};

enum class TValueScale {
    Linear,
    Log
};

// The value and error bar of a measurement on the chosen scale, or nothing when the chart leaves
// the measurement out. The bar spans Y - |Sigma| to Y + |Sigma|. On the log scale the value is
// log10(Y) and the bar runs from log10(Y - |Sigma|) to log10(Y + |Sigma|), or to the bottom of the
// plot when Y - |Sigma| has no logarithm. Left out are a Count of 0 (no measurement), a Y or
// Sigma that is not finite, and on the log scale a Y of 0 or less.
std::optional<TPlotValue> PlotValue(const TDataPoint& Point, TValueScale Scale);
