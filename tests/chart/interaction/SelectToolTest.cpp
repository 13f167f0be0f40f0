#include "ChartHarness.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxSelectTool.h"
#include "platform/ScriptedDialogs.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A polygon with the given vertex values, built without the mouse.
THxSelectTool* Polygon(THxChart& chart, const std::vector<TPointF>& points)
{
    auto* tool = new THxSelectTool(&chart);
    tool->SetCount(static_cast<int>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i) {
        tool->vertices[i]->x = points[i].X;
        tool->vertices[i]->y = points[i].Y;
    }
    return tool;
}

std::vector<QPoint> ScreenVertices(const THxSelectTool& tool)
{
    std::vector<QPoint> points;
    for (const auto& v : tool.vertices)
        points.emplace_back(qRound(v->CalcXPos()), qRound(v->CalcYPos()));
    return points;
}

} // namespace

// Even-odd rule on values: a vertex is inside, the bottom edge counts and the top does not, the
// left edge counts and the right does not.
TEST(SelectToolTest, PointInPolygonOnTheUnitSquare)
{
    THxChart chart;
    THxSelectTool* square = Polygon(chart, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    struct TCase
    {
        float x, y;
        bool inside;
    };
    const std::vector<TCase> cases = {
        {0.5f, 0.5f, true},
        {1, 1, true},
        {0, 0, true},
        {1.5f, 0.5f, false},
        {0.5f, 0, true},
        {0.5f, 1, false},
        {0, 0.5f, true},
        {1, 0.5f, false},
        {-0.1f, 0.5f, false},
        {0.5f, 1.1f, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(square->IsValueIn(c.x, c.y), c.inside) << c.x << "," << c.y;

    THxSelectTool* empty = Polygon(chart, {});
    EXPECT_FALSE(empty->IsValueIn(0, 0));
    EXPECT_FALSE(empty->IsXYIn(0, 0));
    EXPECT_EQ(empty->MaxXVal(), 0);
}

TEST(SelectToolTest, ScreenPointsAreTestedAsValues)
{
    TChartHarness h;
    THxSelectTool* tool = Polygon(h.chart, {{10, 10}, {60, 10}, {60, 60}, {10, 60}});
    EXPECT_TRUE(tool->IsXYIn(30, 70)); // the value (30, 30)
    EXPECT_FALSE(tool->IsXYIn(80, 70));
    EXPECT_TRUE(tool->MouseIn(30, 70));
    EXPECT_FLOAT_EQ(tool->MinXVal(), 10);
    EXPECT_FLOAT_EQ(tool->MaxYVal(), 60);
}

// A handle of size 10 covers the half-open square [c - 5, c + 5) on both axes.
TEST(SelectToolTest, VertexHandleHitTest)
{
    TChartHarness h(206, 201);
    h.SetRange(0, 200, 0, 200);
    THxSelectTool* tool = Polygon(h.chart, {{100, 100}});
    const THxVertex& v = *tool->vertices[0];
    ASSERT_EQ(QPoint(qRound(v.CalcXPos()), qRound(v.CalcYPos())), QPoint(100, 100));
    struct TCase
    {
        double x, y;
        bool hit;
    };
    const std::vector<TCase> cases = {
        {95, 95, true},
        {104.9, 100, true},
        {105, 100, false},
        {94.9, 100, false},
        {100, 104.9, true},
        {100, 105, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(v.MouseIn(c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(tool->VertexUnderMouse(96, 103), 0);
    EXPECT_EQ(tool->VertexUnderMouse(90, 100), -1);

    TScriptedDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    THxVertex orphan(nullptr);
    EXPECT_FALSE(orphan.MouseIn(0, 0));
    EXPECT_EQ(dialogs.Messages, QStringList {QStringLiteral("EOB")});
}

// Every left click sets a corner at its point and the right click ends the drawing without one:
// clicks at P1, P2, P3 and a right click at P4 give vertices at P1, P2 and P3.
TEST(SelectToolTest, DrawingWithClicksKeepsEveryClickedPoint)
{
    TChartHarness h;
    std::vector<std::string> events;
    THxSelectTool* tool = THxSelectTool::CreateNew(&h.chart);
    h.chart.OnEndCapture = [&](THxCommon* c) {
        EXPECT_EQ(c, tool);
        events.push_back("end capture");
    };
    h.chart.OnSelectToolCreate = [&](THxSelectTool* t) {
        EXPECT_EQ(t, tool);
        EXPECT_FALSE(h.chart.ToolCreation);
        EXPECT_FALSE(h.chart.AutoCapture());
        events.push_back("create");
    };
    EXPECT_TRUE(h.chart.ToolCreation);
    EXPECT_TRUE(tool->Sticky);
    EXPECT_EQ(h.chart.MouseCaptureControl, tool);

    const std::vector<QPoint> clicks = {{10, 20}, {70, 20}, {70, 80}};
    const QPoint last(15, 75);
    for (const QPoint& p : clicks) {
        h.Hover(p);
        h.Click(Qt::LeftButton, p);
        EXPECT_EQ(h.chart.MouseCaptureControl, tool);
        EXPECT_TRUE(events.empty());
    }
    h.Hover(last);
    h.Click(Qt::RightButton, last);

    EXPECT_EQ(ScreenVertices(*tool), clicks);
    EXPECT_EQ(events, (std::vector<std::string> {"end capture", "create"}));
    EXPECT_FALSE(tool->Sticky);
    EXPECT_EQ(h.chart.MouseCaptureControl, nullptr);
}

// A right drag from 50 pixels right of the centroid to 100 pixels above it turns the polygon a
// quarter turn the way the mouse went and doubles its size: an offset (dx, dy) becomes (2 dy, -2 dx).
TEST(SelectToolTest, RightDragRotatesAndScalesAboutTheCentroid)
{
    TChartHarness h(206, 201);
    h.SetRange(0, 200, 0, 200);
    THxSelectTool* tool = Polygon(h.chart, {{40, 40}, {160, 40}, {160, 160}, {40, 160}});
    h.Settle();
    int changes = 0;
    h.chart.OnSelectToolChange = [&](THxSelectTool*) { ++changes; };
    ASSERT_EQ(ScreenVertices(*tool), (std::vector<QPoint> {{40, 160}, {160, 160}, {160, 40}, {40, 40}}));

    h.Hover(QPoint(150, 100));
    ASSERT_EQ(h.chart.MouseControls.Count(), 1);
    h.Drag(Qt::RightButton, QPoint(150, 100), QPoint(100, 0));
    EXPECT_EQ(ScreenVertices(*tool), (std::vector<QPoint> {{220, 220}, {220, -20}, {-20, -20}, {-20, 220}}));
    EXPECT_EQ(changes, 1);
}

// The release reports a click when the mouse did not move since the press, a change after any
// movement; a press on a handle drags that vertex alone, elsewhere the whole polygon.
TEST(SelectToolTest, LeftDragMovesPolygonOrVertexAndReportsClickOrChange)
{
    struct TCase
    {
        QPoint press;
        QPoint move;
        std::vector<QPoint> expected;
        std::string event;
    };
    const std::vector<QPoint> start = {{20, 80}, {80, 80}, {80, 20}, {20, 20}};
    const std::vector<TCase> cases = {
        {{50, 50}, {0, 0}, start, "click"},
        {{50, 50}, {1, 0}, {{21, 80}, {81, 80}, {81, 20}, {21, 20}}, "change"},
        {{22, 78}, {5, -4}, {{25, 76}, {80, 80}, {80, 20}, {20, 20}}, "change"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.event);
        TChartHarness h;
        THxSelectTool* tool = Polygon(h.chart, {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
        h.Settle();
        std::vector<std::string> events;
        h.chart.OnSelectToolClick = [&](THxSelectTool*, TShiftState, float x, float y) {
            EXPECT_EQ(QPoint(qRound(x), qRound(y)), c.press);
            events.push_back("click");
        };
        h.chart.OnSelectToolChange = [&](THxSelectTool*) { events.push_back("change"); };
        h.Hover(c.press);
        ASSERT_TRUE(tool->Active());
        if (c.move.isNull())
            h.Click(Qt::LeftButton, c.press);
        else
            h.Drag(Qt::LeftButton, c.press, c.press + c.move);
        EXPECT_EQ(ScreenVertices(*tool), c.expected);
        EXPECT_EQ(events, std::vector<std::string> {c.event});
        EXPECT_EQ(h.chart.MouseCaptureControl, nullptr);
    }
}

TEST(SelectToolTest, PolygonStaysOnItsValuesWhenTheChartPans)
{
    TChartHarness h;
    THxSelectTool* tool = Polygon(h.chart, {{20, 20}, {40, 20}, {30, 40}});
    h.Settle();
    h.Drag(Qt::RightButton, QPoint(90, 90), QPoint(80, 90));
    EXPECT_FLOAT_EQ(h.chart.MinX, 10);
    EXPECT_EQ(tool->vertices[0]->x, 20);
    EXPECT_EQ(ScreenVertices(*tool).front(), QPoint(10, 80));
}

namespace {

// Fills the chart as the viewer does on a change of scale: new series, then the axis's switch.
void Fill(THxChart& chart, bool log)
{
    chart.SeriesClear();
    auto* s = new THxErrorSeries(&chart);
    for (const auto& [label, y] : {std::pair {"a", 100.0}, std::pair {"b", 1000.0}})
        s->AddLYE(label, static_cast<float>(log ? std::log10(y) : y), 0, false);
    chart.YAxes->SetLog(log);
}

std::vector<double> VertexYs(const THxSelectTool& tool)
{
    std::vector<double> ys;
    for (const auto& v : tool.vertices)
        ys.push_back(v->y);
    return ys;
}

} // namespace

// A selection drawn on the linear scale follows the data onto the log scale and back: the axis
// keeps its data in view with numbers to read, and Reset zoom gives the automatic range again.
TEST(SelectToolTest, PolygonFollowsTheLogSwitch)
{
    TChartHarness h(300, 200, true);
    Fill(h.chart, false);
    THxSelectTool* tool = Polygon(h.chart, {{0, 50}, {1, 50}, {1, 2000}, {0, -10}});
    h.SetRange(-0.5f, 1.5f, -100, 2100); // as drawing the polygon leaves it: a range by hand
    Fill(h.chart, true);
    h.Settle();
    EXPECT_TRUE(h.chart.YAutoScale());
    const std::vector<double> logYs = VertexYs(*tool);
    ASSERT_EQ(logYs.size(), 4u);
    EXPECT_DOUBLE_EQ(logYs[0], std::log10(50.0));
    EXPECT_DOUBLE_EQ(logYs[2], std::log10(2000.0));
    EXPECT_DOUBLE_EQ(logYs[3], std::log10(50.0)); // below 0: the lowest of data and vertices
    EXPECT_LT(h.chart.MinY, std::log10(50.0));
    EXPECT_GT(h.chart.MaxY, std::log10(2000.0));
    EXPECT_LT(h.chart.MaxY, 4);
    std::vector<double> shown;
    for (const THxLabel& l : h.chart.YAxes->labels)
        if (l.ShowText)
            shown.push_back(h.chart.YAxes->ValueToLabel(l.value));
    ASSERT_GE(shown.size(), 2u);
    EXPECT_TRUE(std::adjacent_find(shown.begin(), shown.end()) == shown.end());

    // A zoom and Reset zoom: back to the automatic range.
    const float minY = h.chart.MinY, maxY = h.chart.MaxY;
    h.SetRange(0, 1, 2, 2.5f);
    h.chart.SetXAutoScale(true);
    h.chart.SetYAutoScale(true);
    h.Settle();
    EXPECT_FLOAT_EQ(h.chart.MinY, minY);
    EXPECT_FLOAT_EQ(h.chart.MaxY, maxY);

    Fill(h.chart, false);
    h.Settle();
    const std::vector<double> linearYs = VertexYs(*tool);
    EXPECT_NEAR(linearYs[0], 50, 1e-9);
    EXPECT_NEAR(linearYs[2], 2000, 1e-9);
    EXPECT_GT(h.chart.MaxY, 2000);
    EXPECT_LT(h.chart.MaxY, 2200);
}

// Handles show only while the tool is active (or being drawn).
TEST(SelectToolTest, HandlesArePaintedOnlyWhenActive)
{
    TChartHarness h;
    THxSelectTool* tool = Polygon(h.chart, {{20, 20}, {80, 20}, {80, 80}, {20, 80}});
    tool->SetColor(TAlphaColors::Blue);
    h.Settle();
    const TBitmap& bitmap = *h.chart.ToolBitmap;
    // Bitmap (23, 77) lies inside the handle of the vertex (20, 20) and off every edge.
    EXPECT_EQ(bitmap.Pixel(20, 50), TAlphaColors::Blue); // the left edge
    EXPECT_EQ(bitmap.Pixel(23, 77), TAlphaColors::White);
    tool->SetActive(true);
    h.Settle();
    EXPECT_EQ(bitmap.Pixel(23, 77), TAlphaColors::Blue);
}

TEST(SelectToolTest, AddContourOncePerObject)
{
    TChartHarness h;
    int owner = 0;
    const std::vector<float> xs = {10, 50, 90}, ys = {10, 90, 10, 55};
    h.chart.AddContour(xs, ys, &owner, TAlphaColors::Red);
    h.chart.AddContour(xs, ys, &owner, TAlphaColors::Blue);
    ASSERT_EQ(h.chart.Tools.Count(), 1);
    auto* tool = dynamic_cast<THxSelectTool*>(h.chart.Tools[0]);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Color(), TAlphaColors::Red);
    EXPECT_EQ(tool->anObject, &owner);
    EXPECT_FALSE(tool->Sticky);
    ASSERT_EQ(tool->Count(), 3); // one vertex per x value
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(tool->vertices[static_cast<std::size_t>(i)]->x, xs[static_cast<std::size_t>(i)], 1e-4);
        EXPECT_NEAR(tool->vertices[static_cast<std::size_t>(i)]->y, ys[static_cast<std::size_t>(i)], 1e-4);
        EXPECT_EQ(tool->vertices[static_cast<std::size_t>(i)]->Color, TAlphaColors::Red);
    }
    // A y array shorter than x adds only the complete pairs.
    int other = 0;
    h.chart.AddContour(xs, std::vector<float> {1, 2}, &other, TAlphaColors::Red);
    EXPECT_EQ(dynamic_cast<THxSelectTool*>(h.chart.Tools[1])->Count(), 2);
}

TEST(SelectToolTest, ActiveSelectToolIsTheFirstToolUnderTheMouse)
{
    TChartHarness h;
    THxSelectTool* tool = Polygon(h.chart, {{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    auto* band = new THxBandTool(&h.chart);
    band->XLeft = 40;
    band->XRight = 90;
    h.Settle();
    struct TCase
    {
        QPoint at;
        THxSelectTool* expected;
    };
    const std::vector<TCase> cases = {
        {{20, 70}, tool},
        {{45, 70}, nullptr}, // both, the band entered last
        {{70, 70}, nullptr}, // the band alone
        {{45, 71}, tool}, // both, the polygon entered last
        {{20, 5}, nullptr},
    };
    for (const TCase& c : cases) {
        h.Hover(c.at);
        EXPECT_EQ(h.chart.ActiveSelectTool(), c.expected) << c.at.x() << "," << c.at.y();
    }
}
