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
    const std::vector<Row> rows = {
        {5, 2, 1, TValueScale::Linear, TPlotValue {5, 2}},
        {-3, 1, 1, TValueScale::Linear, TPlotValue {-3, 1}},
        {5, -9, 1, TValueScale::Linear, TPlotValue {5, -9}},
        {0, 7, 1, TValueScale::Log, TPlotValue {1.0f, 0.1f}},
        {-4, 2, 1, TValueScale::Log, TPlotValue {1.0f, 0.1f}},
        {100, 900, 1, TValueScale::Log, TPlotValue {2, 1}},
        {10, 0, 1, TValueScale::Log, TPlotValue {1, 0}},
        // A negative count is a count all the same.
        {5, 2, -1, TValueScale::Linear, TPlotValue {5, 2}},
        // No measurement, whatever its value.
        {5, 2, 0, TValueScale::Linear, std::nullopt},
        {5, 2, 0, TValueScale::Log, std::nullopt},
        // The upper end has no logarithm.
        {5, -5, 1, TValueScale::Log, std::nullopt},
        {5, -9, 1, TValueScale::Log, std::nullopt},
        // A value or spread that is not finite, on either scale, also where the log scale would
        // otherwise draw it at 1.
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
        {-2, inf, 1, TValueScale::Log, std::nullopt},
        // The largest finite values stay drawable.
        {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), 1, TValueScale::Linear,
            TPlotValue {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}},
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
    EXPECT_EQ(v->E, static_cast<float>(std::log10(1e8 + 1.0) - 8.0));
    EXPECT_GT(v->E, 0.0f);

    // The largest floats: both logarithms stay finite.
    const float max = std::numeric_limits<float>::max();
    const auto top = PlotValue(TDataPoint {max, max, 1}, TValueScale::Log);
    ASSERT_TRUE(top);
    EXPECT_TRUE(std::isfinite(top->Y) && std::isfinite(top->E));
}

} // namespace
