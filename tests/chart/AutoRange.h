#pragma once

#include <utility>

// The automatic range of data from lo to hi: 4 % of the width beyond each end, in double and then
// rounded to float once, e.g. 0..2 gives -0.08..2.08 (0.04 * 2 = 0.08). The 4 % is written here by
// hand, not taken from the chart, so that a wrong margin in the chart fails the tests that use it.
inline std::pair<float, float> AutoRange(float lo, float hi)
{
    const double pad = (static_cast<double>(hi) - lo) * 0.04;
    return {static_cast<float>(lo - pad), static_cast<float>(hi + pad)};
}
