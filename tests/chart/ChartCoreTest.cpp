/*
 * Checks THxChart's starting state, its value-to-pixel mapping, automatic scaling and margins,
 * categories, the bookkeeping when tools are deleted, colour and dot-size setters, and sizing.
 * Series and tools are created with the chart as their argument and count in the chart at once.
 * The chart frees its series, as Series.OwnsObjects shows. TBoxTool gives a fixed extent so that
 * tools can take part in scaling. Most tests set a panel and a range, then compare the mapped or
 * computed values with worked numbers.
 */
#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/series/HxLineSeries.h"
#include "tests/chart/AutoRange.h"

#include <gtest/gtest.h>

namespace {

// A tool with a fixed extent, enough to take part in scaling and in the chart's tool lists.
class TBoxTool : public THxTool
{
public:
    // HasX and HasY are set so that the chart counts this tool's extent on both axes.
    TBoxTool(THxChart* chart, float x0, float x1, float y0, float y1)
        : THxTool(chart)
        , fX0(x0)
        , fX1(x1)
        , fY0(y0)
        , fY1(y1)
    {
        HasX = HasY = true;
    }
    bool MouseIn(float, float) override { return false; }
    void Paint() override { }
    float MinXVal() override { return fX0; }
    float MaxXVal() override { return fX1; }
    float MinYVal() override { return fY0; }
    float MaxYVal() override { return fY1; }

private:
    float fX0, fX1, fY0, fY1;
};

// A separate type, so that DeleteTools<TOtherTool> can remove these and leave TBoxTool instances
// alone.
class TOtherTool : public TBoxTool
{
public:
    using TBoxTool::TBoxTool;
};

// A chart whose panel is w x h pixels at (left, top).
void SetPanel(THxChart& chart, float left, float top, float w, float h)
{
    chart.SetPanelRect({left, top, left + w, top + h});
}

} // namespace

TEST(ChartCoreTest, NewChartState)
{
    THxChart chart;
    EXPECT_EQ(chart.ValueRect(), (TRectF {0, 0, 1, 1}));
    EXPECT_TRUE(chart.XAutoScale());
    EXPECT_TRUE(chart.YAutoScale());
    EXPECT_EQ(chart.MarkSize, 6);
    EXPECT_EQ(chart.DotSize(), 1);
    EXPECT_EQ(chart.BackColor(), 0u);
    EXPECT_TRUE(chart.Categories.Sorted());
    EXPECT_FALSE(chart.Categorical());
    EXPECT_TRUE(chart.Series.OwnsObjects());
    EXPECT_FALSE(chart.MouseControls.OwnsObjects());
    EXPECT_EQ(chart.MouseCaptureControl, nullptr);
    EXPECT_TRUE(chart.hxEvents.Empty());
    ASSERT_NE(chart.XAxes, nullptr);
    ASSERT_NE(chart.YAxes, nullptr);
    EXPECT_TRUE(chart.YAxes->VertAxes);
    EXPECT_FALSE(chart.XAxes->VertAxes);

    // With no data, automatic scaling finds the empty extent (0, 0) and widens it.
    chart.SetXAutoScale(true);
    chart.SetYAutoScale(true);
    // With no data the extent is (0, 0), and it is widened to -1..1 on both axes.
    EXPECT_EQ(chart.ValueRect(), (TRectF {-1, -1, 1, 1}));
}

TEST(ChartCoreTest, ValueToPixelMapping)
{
    THxChart chart;
    // A 101-pixel width gives 100 pixels over 10 units, 10 per unit. The 100-pixel height gives 99
    // pixels, 9.9 per unit, with y measured down from the top. So 5 maps to x 50 and y 99 - 49.5 =
    // 49.5.
    SetPanel(chart, 30, 20, 101, 100);
    chart.MinX = 0;
    chart.MaxX = 10;
    chart.MinY = 0;
    chart.MaxY = 10;
    struct Case
    {
        double value;
        float xBitmap;
        float yBitmap;
    };
    // The integer x columns put 0.5 at 0, 2.5 at 2 and 7.5 at 8. Values outside the range
    // extrapolate: -10 maps to x -100 and y 198.
    const std::vector<Case> cases = {
        {5, 50, 49.5f},
        {0.05, 0, 98.505f},
        {0, 0, 99},
        {10, 100, 0},
        {0.25, 2, 96.525f},
        {0.75, 8, 91.575f},
        {-10, -100, 198},
        {20, 200, -99},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(chart.XValueToBitmap(k.value), k.xBitmap) << k.value;
        EXPECT_EQ(chart.XValueToScreen(k.value), k.xBitmap + 30) << k.value;
        EXPECT_FLOAT_EQ(chart.YValueToBitmap(k.value), k.yBitmap) << k.value;
        EXPECT_FLOAT_EQ(chart.YValueToScreen(k.value), k.yBitmap + 20) << k.value;
    }
    EXPECT_DOUBLE_EQ(chart.XValueToBitmapF(0.05), 0.5);
    // (80 - 30) / 100 * 10 = 5.
    EXPECT_DOUBLE_EQ(chart.XScreenToValue(30 + 50), 5);
    EXPECT_DOUBLE_EQ(chart.YScreenToValue(20 + 99), 0);
    EXPECT_DOUBLE_EQ(chart.YScreenToValueF(20), 10);
}

TEST(ChartCoreTest, DegenerateRangesAndTinyPanels)
{
    THxChart chart;
    SetPanel(chart, 10, 0, 101, 50);
    chart.MinX = chart.MaxX = 3;
    chart.MinY = chart.MaxY = 3;
    // With a zero-width range, every x maps to the middle column, (101 - 1) / 2 = 50.
    EXPECT_EQ(chart.XValueToBitmap(123), 50);
    EXPECT_EQ(chart.XValueToBitmapF(-7), 50);
    EXPECT_EQ(chart.YValueToBitmap(99), 25);
    // Screen to value still follows its formula: it divides by the width, not by the range.
    EXPECT_DOUBLE_EQ(chart.XScreenToValue(60), 3);

    SetPanel(chart, 0, 0, 1, 1);
    chart.MinX = 0;
    chart.MaxX = 10;
    // A 1-pixel panel has no span; the expected value is 0, the minimum.
    EXPECT_EQ(chart.XScreenToValue(0.5f), 0);
    EXPECT_EQ(chart.YScreenToValue(0.5f), 0);
}

TEST(ChartCoreTest, RangeFromScreen)
{
    THxChart chart;
    SetPanel(chart, 10, 10, 101, 101);
    chart.MinX = 0;
    chart.MaxX = 100;
    chart.MinY = 0;
    chart.MaxY = 100;
    // At 1 pixel per unit from left 10, screen 70 is 60 and 30 is 20. The arguments come in either
    // order and give 20..60. On y, screen 30 is 20 pixels below the top, value 80, and 70 gives
    // 40.
    chart.SetXRangeFromScreen(70, 30);
    EXPECT_FLOAT_EQ(chart.MinX, 20);
    EXPECT_FLOAT_EQ(chart.MaxX, 60);
    chart.SetYRangeFromScreen(30, 70);
    EXPECT_FLOAT_EQ(chart.MinY, 40);
    EXPECT_FLOAT_EQ(chart.MaxY, 80);
}

TEST(ChartCoreTest, AutomaticScalingFollowsSeriesAndTools)
{
    THxChart chart;
    auto* s = new THxLineSeries(&chart);
    for (float x : {1.0f, 2.0f, 3.0f})
        s->AddXY(x, 5);
    // A flat series is widened by 1 each way; a range with width keeps 4 % free at each end.
    chart.SetYAutoScale(true);
    // The flat series at y = 5 gives 4..6. For x, 1..3 gives AutoRange(1, 3), 0.92..3.08.
    EXPECT_EQ(chart.MinY, 4);
    EXPECT_EQ(chart.MaxY, 6);
    chart.SetXAutoScale(true);
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), AutoRange(1, 3));

    // Tools count only with HasX/HasY and AutoScale.
    auto* tool = new TBoxTool(&chart, -4, 8, 0, 9);
    EXPECT_EQ(chart.MinXVal(), -4);
    EXPECT_EQ(chart.MaxYVal(), 9);
    // With AutoScale off, the tool no longer counts, and the minimum x falls back to the series'
    // 1.
    tool->AutoScale = false;
    EXPECT_EQ(chart.MinXVal(), 1);
    tool->AutoScale = true;
    tool->HasY = false;
    EXPECT_EQ(chart.MaxYVal(), 5);

    // Switched off, x is recomputed only when empty or inverted, y only when empty.
    chart.MinX = 5;
    chart.MaxX = 2;
    chart.MinY = 7;
    chart.MaxY = 1;
    chart.SetXAutoScale(false);
    chart.SetYAutoScale(false);
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), AutoRange(-4, 8));
    EXPECT_EQ(chart.MinY, 7);
    EXPECT_EQ(chart.MaxY, 1);
    EXPECT_FALSE(chart.XAutoScale());
}

// The margin widens automatic ends only: bounds a program fixes are shown as they are, at the
// panel's edges, while a shared extent is widened as the data would be.
TEST(ChartCoreTest, MarginOnlyOnAutomaticEnds)
{
    THxChart chart;
    chart.SetSize(300, 200);
    auto* s = new THxErrorSeries(&chart);
    for (const char* t : {"a", "b", "c"})
        chart.AddCategory(t, false);
    // Each value with its error of 1 spans 1..7 over the three points.
    s->AddLYE("a", 2, 1, false);
    s->AddLYE("b", 6, 1, false);
    s->AddLYE("c", 4, 1, false);
    const auto range = [&chart] {
        chart.Draw();
        return std::pair(chart.MinY, chart.MaxY);
    };
    EXPECT_EQ(range(), AutoRange(1, 7));

    chart.YMinMan = chart.YMaxMan = true;
    chart.MinYMan = 0;
    chart.MaxYMan = 10;
    EXPECT_EQ(range(), std::pair(0.0f, 10.0f));
    // The ticks 0 and 10 stand on the panel's bottom and top rows.
    EXPECT_EQ(chart.YAxes->labels.front().value, 0);
    EXPECT_EQ(chart.YAxes->labels.back().value, 10);
    EXPECT_FLOAT_EQ(chart.YValueToScreen(10), chart.PanelRect().Top);

    // One fixed end: the other keeps its margin of the range shown.
    chart.YMaxMan = false;
    EXPECT_EQ(range().first, 0);
    // The free end gets the margin of the range shown, 0..7: 7 + 7 * margin.
    EXPECT_FLOAT_EQ(range().second, 7 + 7 * static_cast<float>(THxChart::AutoScaleMargin));

    // A shared extent is widened like data; fixed bounds win over it.
    chart.YMinMan = false;
    // A shared extent wider than the data, -5..20, is used in its place.
    chart.YExtent = std::pair(-5.0f, 20.0f);
    EXPECT_EQ(range(), AutoRange(-5, 20));
    chart.YMinMan = chart.YMaxMan = true;
    EXPECT_EQ(range(), std::pair(0.0f, 10.0f));

    // Fixed category bounds lose their half step; automatic ones keep it.
    chart.XMinMan = chart.XMaxMan = true;
    chart.MinXMan = 0;
    chart.MaxXMan = 2;
    chart.Draw();
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), std::pair(0.0f, 2.0f));
    chart.XMinMan = chart.XMaxMan = false;
    chart.Draw();
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), std::pair(-0.5f, 2.5f));

    // A zoom is kept as set.
    chart.SetYAutoScale(false);
    chart.MinY = 3;
    chart.MaxY = 4;
    EXPECT_EQ(range(), std::pair(3.0f, 4.0f));
}

TEST(ChartCoreTest, ToolsOnlyIncludeZero)
{
    THxChart chart;
    // With only a tool, the minima reach 0 and not the tool's 2 and 3, while the maximum is the
    // tool's 5.
    new TBoxTool(&chart, 2, 5, 3, 4);
    EXPECT_EQ(chart.MinXVal(), 0);
    EXPECT_EQ(chart.MaxXVal(), 5);
    EXPECT_EQ(chart.MinYVal(), 0);
}

TEST(ChartCoreTest, ResetHandlesDegenerateExtents)
{
    struct Case
    {
        float y;
        TRectF expected;
    };
    // Both points are (y, y). A zero value gives x 0.1..1 and y 0..1; a positive one gives 0..y on
    // both axes; a negative one gives y..0.
    const std::vector<Case> cases = {
        {0, {0.1f, 0, 1, 1}},
        {5, {0, 0, 5, 5}},
        {-3, {-3, -3, 0, 0}},
    };
    for (const Case& k : cases) {
        THxChart chart;
        auto* s = new THxLineSeries(&chart);
        s->AddXY(k.y, k.y);
        s->AddXY(k.y, k.y);
        chart.SetXAutoScale(false);
        chart.Reset();
        EXPECT_EQ(chart.ValueRect(), k.expected) << k.y;
        EXPECT_FALSE(chart.XAutoScale());
    }
}

TEST(ChartCoreTest, CategoriesSortedAndUnsorted)
{
    THxChart chart;
    auto* s = new THxErrorSeries(&chart);
    // Sorted and compared without case: "b" matches "B", so only a and B remain. The points index
    // 1, 0 and 1.
    s->AddLYE("B", 1, 0, true);
    s->AddLYE("a", 2, 0, true);
    s->AddLYE("b", 3, 0, true);
    ASSERT_EQ(chart.Categories.Count(), 2);
    EXPECT_EQ(chart.Categories[0], "a");
    EXPECT_EQ(chart.Categories[1], "B");
    EXPECT_EQ(s->GetXValue(0), 1);
    EXPECT_EQ(s->GetXValue(1), 0);
    EXPECT_EQ(s->GetXValue(2), 1);
    EXPECT_TRUE(chart.Categorical());
    EXPECT_EQ(chart.MinXVal(), 0);
    EXPECT_EQ(chart.MaxXVal(), 1);

    // A point whose label is not a category gets x = -1; a line series without labels too.
    auto* line = new THxLineSeries(&chart);
    // A point with no matching label, here one with no label at all, has x -1 after the categories
    // change.
    line->AddXY(7, 7);
    chart.AddCategory("c", true);
    EXPECT_EQ(line->GetXValue(0), -1);
    EXPECT_EQ(s->GetXValue(1), 0);

    // Unsorted: order of adding, a name already present (in any case) is not added again.
    THxChart plain;
    auto* u = new THxErrorSeries(&plain);
    // Unsorted, the categories keep the order they were added: t2, T10, t1. "t10" reuses T10 at
    // index 1.
    for (const char* lab : {"t2", "T10", "t1", "t10"})
        u->AddLYE(lab, 0, 0, false);
    ASSERT_EQ(plain.Categories.Count(), 3);
    EXPECT_EQ(plain.Categories[1], "T10");
    EXPECT_EQ(u->GetXValue(3), 1);
    EXPECT_EQ(u->GetXValue(2), 2);

    // Switching to sorted re-sorts and re-indexes everything.
    plain.AddCategory("t0", true);
    EXPECT_EQ(plain.Categories[0], "t0");
    EXPECT_EQ(u->GetXValue(0), plain.Categories.IndexOf("t2"));
    EXPECT_EQ(u->GetXValue(1), plain.Categories.IndexOf("t10"));

    plain.SeriesClear();
    EXPECT_EQ(plain.Series.Count(), 0);
    EXPECT_FALSE(plain.Categorical());
}

TEST(ChartCoreTest, DeletedToolsNeverStayCapturedOrUnderTheMouse)
{
    THxChart chart;
    auto* a = new TBoxTool(&chart, 0, 1, 0, 1);
    auto* b = new TOtherTool(&chart, 0, 1, 0, 1);
    auto* c = new TBoxTool(&chart, 0, 1, 0, 1);
    int x = 0, y = 0;
    a->anObject = &x;
    b->anObject = &y;
    c->anObject = &x;
    EXPECT_EQ(chart.Tools.IndexOfObject(&x), 0);
    EXPECT_EQ(chart.Tools.IndexOfObject(&chart), -1);

    auto capture = [&](THxTool* t) {
        chart.MouseControls.Add(t);
        chart.MouseCaptureControl = t;
    };

    // Deleting a captured tool must also clear MouseCaptureControl and remove the tool from
    // MouseControls.
    capture(b);
    chart.DeleteTool(b);
    EXPECT_EQ(chart.MouseCaptureControl, nullptr);
    EXPECT_TRUE(chart.MouseControls.Empty());
    EXPECT_EQ(chart.Tools.Count(), 2);
    chart.DeleteTool(b); // no longer listed: nothing happens

    capture(c);
    // Both a and c carry &x, so both go, and the list is empty.
    chart.DeleteToolByObject(&x);
    EXPECT_EQ(chart.Tools.Count(), 0);
    EXPECT_EQ(chart.MouseCaptureControl, nullptr);
    EXPECT_TRUE(chart.MouseControls.Empty());

    auto* d = new TBoxTool(&chart, 0, 1, 0, 1);
    auto* e = new TOtherTool(&chart, 0, 1, 0, 1);
    capture(e);
    // Only e is a TOtherTool, so d remains.
    chart.DeleteTools<TOtherTool>();
    EXPECT_EQ(chart.Tools.Count(), 1);
    EXPECT_EQ(chart.MouseCaptureControl, nullptr);

    capture(d);
    d->BlackMarked = true;
    auto* s = new THxLineSeries(&chart);
    s->BlackMarked = true;
    new THxLineSeries(&chart);
    // d and the marked series go; the unmarked series stays.
    chart.DeleteBlackMarked();
    EXPECT_EQ(chart.Tools.Count(), 0);
    EXPECT_EQ(chart.Series.Count(), 1);
    EXPECT_EQ(chart.MouseCaptureControl, nullptr);

    // Clearing the list notifies first; a tool freed directly also leaves every list.
    auto* f = new TBoxTool(&chart, 0, 1, 0, 1);
    capture(f);
    int cleared = 0;
    // The callback runs once, before the list empties.
    chart.Tools.OnBeforeClear = [&](THxToolList*) {
        ++cleared;
        chart.MouseCaptureControl = nullptr;
    };
    chart.Tools.Clear();
    EXPECT_EQ(cleared, 1);
    auto* g = new TBoxTool(&chart, 0, 1, 0, 1);
    capture(g);
    // Deleting the tool directly must still remove it from Tools and MouseControls and clear the
    // capture.
    delete g;
    EXPECT_EQ(chart.Tools.Count(), 0);
    EXPECT_TRUE(chart.MouseControls.Empty());
    EXPECT_EQ(chart.MouseCaptureControl, nullptr);
}

TEST(ChartCoreTest, AppearanceProperties)
{
    THxChart chart;
    struct Case
    {
        int set;
        int expected;
    };
    // Even sizes go up to the next odd one. Zero and negative sizes leave the last size, 7, in
    // place.
    const std::vector<Case> dots = {{4, 5}, {2, 3}, {7, 7}, {0, 7}, {-3, 7}, {1, 1}};
    for (const Case& k : dots) {
        chart.SetDotSize(k.set);
        EXPECT_EQ(chart.DotSize(), k.expected) << k.set;
    }
    chart.SetTitleColor(0xFFFFFFFF);
    chart.SetBackColor(0xFFFFFFFF);
    EXPECT_EQ(chart.TitleColor(), 0xFF000000);
    chart.SetBackColor(0xFF123456);
    EXPECT_EQ(chart.TitleColor(), 0xFF000000);
    // The axis colour is the background's RGB inverted: FF - 12 = ED, FF - 34 = CB, FF - 56 = A9.
    EXPECT_EQ(chart.AxisColor(), 0xFFEDCBA9);
    chart.SetFontColor(0xFF000000);
    EXPECT_EQ(chart.FontColor(), 0xFF000000);
}

TEST(ChartCoreTest, SizingKeepsBitmapsInStep)
{
    THxChart chart;
    // The corners are swapped and are put in order. The bitmaps take the size 60.4 x 39.5, which
    // becomes 60 x 40.
    chart.SetPanelRect({80.4f, 50, 20, 10.5f});
    EXPECT_EQ(chart.PanelRect(), (TRectF {20, 10.5f, 80.4f, 50}));
    EXPECT_EQ(chart.SerBitmap->Width(), 60);
    EXPECT_EQ(chart.SerBitmap->Height(), 40);
    EXPECT_EQ(chart.ToolBitmap->Width(), 60);
    EXPECT_EQ(chart.ToolBitmap->Height(), 40);

    chart.SetBufferSize(0, 10);
    EXPECT_TRUE(chart.Buffer->IsEmpty());
    // 120.5 becomes 120 and 99.5 becomes 100, the same as the 39.5 above.
    chart.SetBufferSize(120.5f, 99.5f);
    EXPECT_EQ(chart.Buffer->Width(), 120);
    EXPECT_EQ(chart.Buffer->Height(), 100);

    chart.SetSize(300, 200);
    EXPECT_EQ(chart.Width(), 300);
    EXPECT_EQ(chart.Height(), 200);
    // The corner area lies left of the panel's left edge, 20, and below its bottom, 50, down to
    // the new height of 200.
    EXPECT_EQ(chart.CornerRect(), (TRectF {0, 50, 20, 200}));
}
