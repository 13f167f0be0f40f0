/*
 * Checks PlotValue, which turns a point's mean and sigma into the plotted value and bar for a
 * linear or log axis, or into no value when the log axis cannot place it.
 */
#include "app/PlotValue.h"
#include "matrix/DataPoint.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(PlotValue, LinearAndLogScales)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row
    {
        float y, sigma;
        TValueScale scale;
        std::optional<TPlotValue> expected;
    };
    // On the log scale E is log10(y + sigma) - log10(y): 100 ± 900 gives 2 and log10(1000) - 2 =
    // 1. A y of 0 or -4 is drawn at 1 with a bar of 0.1.
    const std::vector<Row> rows = {
        {5, 2, TValueScale::Linear, TPlotValue {5, 2}},
        {-3, 1, TValueScale::Linear, TPlotValue {-3, 1}},
        {0, 7, TValueScale::Log, TPlotValue {1.0f, 0.1f}},
        {-4, 2, TValueScale::Log, TPlotValue {1.0f, 0.1f}},
        {100, 900, TValueScale::Log, TPlotValue {2, 1}},
        {10, 0, TValueScale::Log, TPlotValue {1, 0}},
        // The upper end has no logarithm: the point is left out.
        {5, -5, TValueScale::Log, std::nullopt},
        {5, -9, TValueScale::Log, std::nullopt},
        {nan, 1, TValueScale::Log, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.y << " +- " << row.sigma);
        EXPECT_EQ(PlotValue(TDataPoint {row.y, row.sigma, 1}, row.scale), row.expected);
    }
}

TEST(PlotValue, LogBarTopIsTakenInDoublePrecision)
{
    // 1e8 + 1 is not a float, so a single-precision sum would give a bar of 0.
    const auto v = PlotValue(TDataPoint {1e8f, 1.0f, 1}, TValueScale::Log);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Y, 8.0f);
    EXPECT_EQ(v->E, static_cast<float>(std::log10(1e8 + 1.0) - 8.0));
    EXPECT_GT(v->E, 0.0f);
}

} // namespace
