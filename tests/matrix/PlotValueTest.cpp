#include "matrix/PlotValue.h"
#include "matrix/DataPoint.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(PlotValue, LinearAndLogScales)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Row
    {
        float y, sigma;
        int count;
        TValueScale scale;
        std::optional<TPlotValue> expected;
    };
    // The logarithms by hand: log10(5) = 0.69897002 and log10(30) = 1.47712125.
    const float l5 = 0.69897002f;
    const float l30 = 1.47712125f;
    const std::vector<Row> rows = {
        {5, 2, 1, TValueScale::Linear, TPlotValue {5, 2, 2}},
        {-3, 1, 1, TValueScale::Linear, TPlotValue {-3, 1, 1}},
        // A spread is a size: its sign does not turn the bar over.
        {5, -9, 1, TValueScale::Linear, TPlotValue {5, 9, 9}},
        // The bar on the log scale ends at the logarithms of Y - Sigma and Y + Sigma.
        // log10(10) = 1 below 2; log10(190) - 2 = 2.27875361 - 2 above.
        {100, 90, 1, TValueScale::Log, TPlotValue {2, 1, 0.278753608f}},
        {10, 0, 1, TValueScale::Log, TPlotValue {1, 0, 0}},
        // 5 - 4 = 1 lies log10(5) below; log10(9) - log10(5) = 0.95424251 - 0.69897002 above.
        {5, -4, 1, TValueScale::Log, TPlotValue {l5, l5, 0.255272478f}},
        // Where Y - Sigma has no logarithm the bar runs to the bottom of the plot.
        {100, 900, 1, TValueScale::Log, TPlotValue {2, inf, 1}},
        // log10(60) - log10(30) = log10(2) = 0.30103 above.
        {30, 30, 1, TValueScale::Log, TPlotValue {l30, inf, 0.30103001f}},
        // A negative count is a count all the same.
        {5, 2, -1, TValueScale::Linear, TPlotValue {5, 2, 2}},
        // No measurement, whatever its value.
        {5, 2, 0, TValueScale::Linear, std::nullopt},
        {5, 2, 0, TValueScale::Log, std::nullopt},
        // A value of 0 or less has no place on the log scale.
        {0, 7, 1, TValueScale::Log, std::nullopt},
        {-50, 2, 1, TValueScale::Log, std::nullopt},
        // A value or spread that is not finite, on either scale.
        {nan, 1, 1, TValueScale::Linear, std::nullopt},
        {nan, 1, 1, TValueScale::Log, std::nullopt},
        {1, nan, 1, TValueScale::Linear, std::nullopt},
        {1, nan, 1, TValueScale::Log, std::nullopt},
        {inf, 1, 1, TValueScale::Linear, std::nullopt},
        {inf, 1, 1, TValueScale::Log, std::nullopt},
        {-inf, 1, 1, TValueScale::Linear, std::nullopt},
        {-inf, 1, 1, TValueScale::Log, std::nullopt},
        {1, inf, 1, TValueScale::Linear, std::nullopt},
        {1, -inf, 1, TValueScale::Log, std::nullopt},
        // The largest finite values stay drawable.
        {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1, TValueScale::Linear,
            TPlotValue {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.y << " +- " << row.sigma << " count " << row.count << " log "
                                        << (row.scale == TValueScale::Log));
        EXPECT_EQ(PlotValue(TDataPoint {row.y, row.sigma, row.count}, row.scale), row.expected);
    }
}

TEST(PlotValue, LogBarTopIsTakenInDoublePrecision)
{
    // 1e8 + 1 is not a float, so a single-precision sum would give a bar of 0.
    const auto v = PlotValue(TDataPoint {1e8f, 1.0f, 1}, TValueScale::Log);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->Y, 8.0f);
    // log10(1e8 +- 1) - 8 = log10(1 +- 1e-8) = +-1e-8 / ln(10) = +-4.3429448e-9 (to 2e-17).
    EXPECT_NEAR(v->Above, 4.3429448e-9, 1e-15);
    EXPECT_NEAR(v->Below, 4.3429448e-9, 1e-15);
    EXPECT_GT(v->Above, 0.0f);
    EXPECT_GT(v->Below, 0.0f);
    // The ends are where the bar is drawn: 30 +- 20 spans 10 to 50.
    const auto bar = PlotValue(TDataPoint {30, 20, 1}, TValueScale::Log);
    ASSERT_TRUE(bar);
    EXPECT_NEAR(bar->Low(), 1.0, 1e-6);
    EXPECT_NEAR(bar->High(), 1.69897, 1e-6); // log10(50)

    // The largest floats: both logarithms stay finite.
    const float max = std::numeric_limits<float>::max();
    const auto top = PlotValue(TDataPoint {max, max, 1}, TValueScale::Log);
    ASSERT_TRUE(top);
    EXPECT_TRUE(std::isfinite(top->Y) && std::isfinite(top->Above));
}

} // namespace
