#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Rounding to whole numbers is half-to-even everywhere: the pixel positions, text extents and scaled
// sizes the chart computes must come out the same on every machine, and a tie such as 2.5 must not
// drift upwards when positions are summed.
constexpr double Round(double x)
{
    // Adding and subtracting 1.5 * 2^52 leaves no fraction bits, so the FPU's default
    // round-to-nearest-even does the rounding; this is much faster than a library call and exact
    // for every |x| < 2^51. Larger magnitudes (and NaN) have no fraction left to round.
    constexpr double shifter = 6755399441055744.0;
    if (!((x < 0 ? -x : x) < 2251799813685248.0))
        return x;
    return (x + shifter) - shifter;
}

// Round as an int, saturated to the int range (pixel sizes and text extents; NaN gives 0).
inline int RoundToInt(double x)
{
    const double r = Round(x);
    if (!(r == r))
        return 0;
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
