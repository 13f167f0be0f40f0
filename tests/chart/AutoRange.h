#pragma once

#include "chart/HxChart.h"

#include <utility>

// The automatic range of data from lo to hi: 4 % of the width beyond each end, computed as the
// chart computes it.
inline std::pair<float, float> AutoRange(float lo, float hi)
{
    const double pad = (static_cast<double>(hi) - lo) * THxChart::AutoScaleMargin;
    return {static_cast<float>(lo - pad), static_cast<float>(hi + pad)};
}
