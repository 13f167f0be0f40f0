#pragma once

#include <cmath>
#include <limits>

// What a test gives: its statistic (t, V or W) and its two-sided p value. Both are NaN, printed as
// NA, when the test cannot run on the values it was given.
struct TTestResult
{
    double Statistic = std::numeric_limits<double>::quiet_NaN();
    double P = std::numeric_limits<double>::quiet_NaN();

    bool Ran() const { return !std::isnan(P); }
};
