/*
 * Tests the chart's plotting helpers. QuickPlot takes one vector or a list of vectors, puts its
 * own series in place of the chart's current ones and autoscales the ranges. Plot adds an x/y
 * series to the ones already there, and the ranges then cover every series. A second test checks
 * that each line segment is drawn in the colour of its right-hand point.
 */
#include "chart/HxChart.h"
#include "chart/series/HxAreaSeries.h"
#include "chart/series/HxLineSeries.h"
#include "platform/Round.h"
#include "tests/chart/AutoRange.h"

#include <gtest/gtest.h>

TEST(ChartPlotTest, QuickPlotAndPlotFillAndScale)
{
    THxChart chart;
    chart.SetSize(200, 150);
    const std::vector<double> v = {3, -1, 4};
    // With one vector the x positions are the indices 0, 1 and 2. So GetXValue(2) is 2, and the
    // vertical range is fitted to the data's -1 to 4.
    chart.QuickPlot(std::span<const double>(v));
    ASSERT_EQ(chart.Series.Count(), 1);
    auto* area = dynamic_cast<THxAreaSeries*>(chart.Series[0]);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->GetXValue(2), 2);
    EXPECT_EQ(area->GetColors(1), TAlphaColors::Red);
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), AutoRange(0, 2));
    EXPECT_EQ(std::pair(chart.MinY, chart.MaxY), AutoRange(-1, 4));

    // QuickPlot replaces, Plot adds.
    chart.QuickPlot(std::vector<TSingleVector> {{1, 2}, {5, 6, 7}});
    EXPECT_EQ(chart.Series.Count(), 2);
    const std::vector<double> xs = {10, 20}, ys = {-5, 5};
    chart.Plot(std::span<const double>(xs), std::span<const double>(ys), TAlphaColors::Blue);
    EXPECT_EQ(chart.Series.Count(), 3);
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), AutoRange(0, 20));
    EXPECT_EQ(std::pair(chart.MinY, chart.MaxY), AutoRange(-5, 7));
    // Two x values with only one y value throw std::out_of_range.
    EXPECT_THROW(
        chart.Plot(std::span<const double>(xs), std::span<const double>(ys.data(), 1), 0), std::out_of_range);

    // A given vertical range is kept; an empty one gives way to the data's.
    chart.QuickPlot(std::span<const double>(v), -10, 10);
    EXPECT_EQ(chart.MinY, -10);
    EXPECT_EQ(chart.MaxY, 10);
    EXPECT_FALSE(chart.YAutoScale());
    chart.QuickPlot(std::span<const double>(v), 2, 2);
    EXPECT_EQ(std::pair(chart.MinY, chart.MaxY), AutoRange(-5, 7));
    EXPECT_FALSE(chart.YAxes == nullptr);
}

TEST(ChartPlotTest, SegmentsTakeTheRightPointsColour)
{
    THxChart chart;
    chart.SetSize(200, 150);
    chart.SetBackColor(TAlphaColors::White);
    auto* line = new THxLineSeries(&chart);
    line->AddXY(0, 0, TAlphaColors::Red);
    line->AddXY(1, 0, TAlphaColors::Lime);
    line->AddXY(2, 0, TAlphaColors::Blue);
    // The vertical range is fixed and autoscale is off, so the flat line at 0 lands on a known
    // row.
    chart.MinY = -1;
    chart.MaxY = 1;
    chart.SetYAutoScale(false);
    chart.Draw();
    const float y = chart.YValueToScreen(0);
    // Halfway between points 0 and 1 the line is Lime, the colour of point 1. Between points 1 and
    // 2 it is Blue.
    EXPECT_EQ(chart.Buffer->Pixel(RoundToInt(chart.XValueToScreen(0.5)), RoundToInt(y)), TAlphaColors::Lime);
    EXPECT_EQ(chart.Buffer->Pixel(RoundToInt(chart.XValueToScreen(1.5)), RoundToInt(y)), TAlphaColors::Blue);
}
