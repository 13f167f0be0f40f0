#include "ChartHarness.h"
#include "chart/CursorService.h"
#include "chart/series/HxLineSeries.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"
#include "tests/chart/AutoRange.h"

#include <QMenu>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

void ExpectRange(const THxChart& chart, float minX, float maxX, float minY, float maxY)
{
    EXPECT_FLOAT_EQ(chart.MinX, minX);
    EXPECT_FLOAT_EQ(chart.MaxX, maxX);
    EXPECT_FLOAT_EQ(chart.MinY, minY);
    EXPECT_FLOAT_EQ(chart.MaxY, maxY);
}

THxBandTool* AddBand(THxChart& chart, float left, float right)
{
    auto* band = new THxBandTool(&chart);
    band->XLeft = left;
    band->XRight = right;
    band->AutoScale = false;
    return band;
}

} // namespace

// On the 101-pixel panel showing (0, 100) a screen x is its value and a screen y is 100 minus it.
TEST(ChartMouseTest, LeftDragZoomsToTheValuesUnderTheRectangle)
{
    TChartHarness h;
    h.Drag(Qt::LeftButton, QPoint(20, 30), QPoint(70, 90));
    EXPECT_FALSE(h.chart.XAutoScale());
    EXPECT_FALSE(h.chart.YAutoScale());
    EXPECT_FALSE(h.chart.Zooming);
    ExpectRange(h.chart, 20, 70, 10, 70);
}

// Dragging to the lower left returns to the automatic range (the data extent with 4 % free at
// each end) when another range is shown and widens the range when that is shown: 2.25 times on a
// linear axis (r/2 below, 3r/4 above), a factor of 2 at each end on a log axis.
TEST(ChartMouseTest, ZoomOutAlternatesBetweenExtentAndWidenedRange)
{
    struct TCase
    {
        bool xLog;
        float x0, x1; // x extent of the data
    };
    const double l2 = std::log10(2.0);
    const auto widened = [l2](std::pair<float, float> r, bool log) {
        if (log)
            return std::pair(static_cast<float>(r.first - l2), static_cast<float>(r.second + l2));
        const double w = static_cast<double>(r.second) - r.first;
        const auto lo = static_cast<float>(r.first - w / 2);
        return std::pair(lo, static_cast<float>(r.second + (static_cast<double>(r.second) - lo) / 2));
    };
    for (const TCase& c : {TCase {false, 0, 10}, TCase {true, 1, 3}}) {
        SCOPED_TRACE(c.xLog ? "log x" : "linear x");
        TChartHarness h;
        auto* series = new THxLineSeries(&h.chart);
        series->AddXY(c.x0, 0);
        series->AddXY(c.x1, 10);
        h.chart.XAxes->SetLog(c.xLog);
        h.SetRange(-50, 50, -50, 50); // something other than the extent
        const QPoint from = h.At(20, 30), to = from + QPoint(-40, 40);
        const auto x = AutoRange(c.x0, c.x1), y = AutoRange(0, 10);
        const auto wideX = widened(x, c.xLog), wideY = widened(y, false);

        h.Drag(Qt::LeftButton, from, to);
        ExpectRange(h.chart, x.first, x.second, y.first, y.second);
        EXPECT_TRUE(h.chart.XAutoScale());
        h.Settle();

        h.Drag(Qt::LeftButton, from, to);
        ExpectRange(h.chart, wideX.first, wideX.second, wideY.first, wideY.second);
        EXPECT_FALSE(h.chart.XAutoScale());
        h.Settle();

        h.Drag(Qt::LeftButton, from, to);
        ExpectRange(h.chart, x.first, x.second, y.first, y.second);
    }
}

// A press becomes a pan (right button) or a zoom (left button) only once the mouse has moved more
// than 3 pixels, |dx| + |dy|; a pan moves the range by the values the mouse passed over.
TEST(ChartMouseTest, DragStartsOnlyBeyondThreePixels)
{
    struct TCase
    {
        Qt::MouseButton button;
        int dx, dy;
        bool drags;
    };
    const std::vector<TCase> cases = {
        {Qt::RightButton, 2, 1, false},
        {Qt::RightButton, 0, -3, false},
        {Qt::RightButton, 3, 1, true},
        {Qt::RightButton, -2, -2, true},
        {Qt::LeftButton, 2, 1, false},
        {Qt::LeftButton, 4, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        TChartHarness h;
        const QPoint from(50, 50), to = from + QPoint(c.dx, c.dy);
        QTest::mousePress(&h.chart, c.button, Qt::NoModifier, from);
        QTest::mouseMove(&h.chart, to);
        EXPECT_EQ(h.chart.Moving, c.drags && c.button == Qt::RightButton);
        EXPECT_EQ(h.chart.Zooming, c.drags && c.button == Qt::LeftButton);
        EXPECT_EQ(h.chart.Draggin, !c.drags);
        QTest::mouseRelease(&h.chart, c.button, Qt::NoModifier, to);
        if (c.button == Qt::RightButton && c.drags)
            ExpectRange(
                h.chart, static_cast<float>(-c.dx), 100.0f - c.dx, static_cast<float>(c.dy), 100.0f + c.dy);
        else if (!c.drags)
            ExpectRange(h.chart, 0, 100, 0, 100);
        EXPECT_FALSE(h.chart.Draggin);
        EXPECT_FALSE(h.chart.Moving);
        EXPECT_FALSE(h.chart.AutoCapture());
    }
}

// Until the repaint, a pan shows the last picture shifted by the whole drag.
TEST(ChartMouseTest, PanPreviewShiftsTheLastPicture)
{
    TChartHarness h;
    auto* cursor = new THxHorCursorTool(&h.chart);
    cursor->XValue = 50;
    cursor->SetColor(TAlphaColors::Blue);
    h.Settle();
    const TBitmap& buffer = *h.chart.Buffer;
    ASSERT_EQ(buffer.Pixel(50, 50), TAlphaColors::Blue);
    ASSERT_EQ(buffer.Pixel(47, 5), TAlphaColors::Red);
    QTest::mousePress(&h.chart, Qt::RightButton, Qt::NoModifier, QPoint(20, 50));
    QTest::mouseMove(&h.chart, QPoint(27, 55));
    QTest::mouseMove(&h.chart, QPoint(30, 58));
    EXPECT_FLOAT_EQ(h.chart.MinX, -10);
    EXPECT_FLOAT_EQ(h.chart.MinY, 8);
    struct TCase
    {
        int x, y;
        TAlphaColor color;
    };
    const std::vector<TCase> cases = {
        {60, 50, TAlphaColors::Blue}, // the line, 10 to the right
        {50, 50, TAlphaColors::White},
        {57, 13, TAlphaColors::Red}, // a flag, 10 right and 8 down
        {57, 3, TAlphaColors::White}, // uncovered at the top
        {60, 3, TAlphaColors::White},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(buffer.Pixel(c.x, c.y), c.color) << c.x << "," << c.y;
    QTest::mouseRelease(&h.chart, Qt::RightButton, Qt::NoModifier, QPoint(30, 58));
    h.Settle();
    EXPECT_EQ(buffer.Pixel(57, 5), TAlphaColors::Red); // the repaint puts the flags back on top
}

// A release without drag goes to the first target under it: the horizontal axis, the vertical
// axis, the corner between them, or the popup menu for the right button inside the panel.
TEST(ChartMouseTest, ClickGoesToAxesCornerOrPopupMenu)
{
    TChartHarness h(300, 200, true);
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    h.chart.PopupMenu = &menu;
    std::vector<std::string> got;
    h.chart.OnXAxesClick = [&](TPaintBox* s, TMouseButton b, TShiftState, float, float) {
        EXPECT_EQ(s, &h.chart);
        got.push_back(QStringLiteral("x%1").arg(static_cast<int>(b)).toStdString());
    };
    h.chart.OnYAxesClick = [&](TPaintBox*, TMouseButton b, TShiftState, float, float) {
        got.push_back(QStringLiteral("y%1").arg(static_cast<int>(b)).toStdString());
    };
    h.chart.OnXYCornerClick = [&](TPaintBox*, TMouseButton b, TShiftState, float, float) {
        got.push_back(QStringLiteral("corner%1").arg(static_cast<int>(b)).toStdString());
    };
    h.Settle();
    const TRectF p = h.chart.PanelRect();
    ASSERT_GT(p.Left, 5);
    ASSERT_LT(p.Bottom, 195);
    const QPoint belowPanel(qRound((p.Left + p.Right) / 2), qRound(p.Bottom) + 3);
    const QPoint leftOfPanel(qRound(p.Left) - 3, qRound((p.Top + p.Bottom) / 2));
    const QPoint corner(2, 198);
    const QPoint inPanel(qRound((p.Left + p.Right) / 2), qRound((p.Top + p.Bottom) / 2));
    struct TCase
    {
        QPoint at;
        Qt::MouseButton button;
        std::vector<std::string> expected;
        bool popup;
    };
    const std::vector<TCase> cases = {
        {belowPanel, Qt::LeftButton, {"x0"}, false},
        {leftOfPanel, Qt::MiddleButton, {"y2"}, false},
        {corner, Qt::RightButton, {"corner1"}, false},
        {inPanel, Qt::LeftButton, {}, false},
        {inPanel, Qt::RightButton, {}, true},
    };
    for (const TCase& c : cases) {
        got.clear();
        h.Click(c.button, c.at);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(menu.isVisible(), c.popup);
        menu.hide();
    }
}

// The press that belongs to a double click is swallowed: no tool capture and no drag.
TEST(ChartMouseTest, DoubleClickSwallowsItsPress)
{
    TChartHarness h;
    THxBandTool* band = AddBand(h.chart, 20, 80);
    h.Settle();
    int dblClicks = 0;
    h.chart.OnDblClick = [&](TPaintBox*) { ++dblClicks; };
    h.Hover(QPoint(50, 50));
    ASSERT_TRUE(band->Active());

    QTest::mouseDClick(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(dblClicks, 1);
    EXPECT_FALSE(h.chart.DblClicked);
    EXPECT_EQ(h.chart.MouseCaptureControl, nullptr);
    EXPECT_FALSE(band->MouseIsDown);
    QTest::mouseMove(&h.chart, QPoint(60, 50));
    QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    EXPECT_FLOAT_EQ(band->XLeft, 20);
    EXPECT_FALSE(h.chart.Zooming);

    // The next press is an ordinary one again.
    QTest::mousePress(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    EXPECT_EQ(h.chart.MouseCaptureControl, band);
    QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
    EXPECT_EQ(h.chart.MouseCaptureControl, nullptr);
}

TEST(ChartMouseTest, ShiftZoomsOverABandInsteadOfMovingIt)
{
    TChartHarness h;
    THxBandTool* band = AddBand(h.chart, 10, 90);
    h.Settle();
    h.Hover(QPoint(30, 30));
    ASSERT_EQ(h.chart.MouseControls.Count(), 1);
    h.Drag(Qt::LeftButton, QPoint(30, 30), QPoint(60, 70), Qt::ShiftModifier);
    ExpectRange(h.chart, 30, 60, 30, 70);
    EXPECT_FLOAT_EQ(band->XLeft, 10);
    EXPECT_FLOAT_EQ(band->XRight, 90);
}

// The tool entered last is the active one; leaving it gives the activity back to the one below.
TEST(ChartMouseTest, ActiveToolFollowsTheMouseOverOverlappingTools)
{
    SetGlobalCursor(0);
    TChartHarness h;
    THxBandTool* a = AddBand(h.chart, 10, 60);
    THxBandTool* b = AddBand(h.chart, 40, 90);
    h.Settle();
    struct TCase
    {
        int x;
        std::vector<THxTool*> under; // MouseControls, the active one first
        std::int16_t cursor;
    };
    const std::vector<TCase> cases = {
        {25, {a}, -22},
        {50, {b, a}, -22},
        {25, {a}, -22},
        {75, {b}, -22},
        {90, {b}, -8},
        {98, {}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.x);
        h.Hover(QPoint(c.x, 50));
        const std::vector<THxTool*> under(h.chart.MouseControls.begin(), h.chart.MouseControls.end());
        EXPECT_EQ(under, c.under);
        EXPECT_EQ(a->Active(), !c.under.empty() && c.under.front() == a);
        EXPECT_EQ(b->Active(), !c.under.empty() && c.under.front() == b);
        EXPECT_EQ(GlobalCursor(), c.cursor);
    }
    h.Hover(QPoint(50, 50));
    EXPECT_EQ(GlobalCursor(), -22);
    // Leaving the chart gives the controls their own cursors back.
    h.Hover(QPoint(-40, -40));
    EXPECT_EQ(GlobalCursor(), 0);
}

// However a captured tool is deleted, the chart lets go of it, and the rest of the drag is safe.
TEST(ChartMouseTest, DeletedToolNeverStaysTheCaptureHolder)
{
    int marker = 0;
    const std::vector<std::pair<const char*, std::function<void(THxChart&, THxBandTool*)>>> deleters = {
        {"DeleteTool", [](THxChart& c, THxBandTool* t) { c.DeleteTool(t); }},
        {"DeleteToolByObject", [&marker](THxChart& c, THxBandTool*) { c.DeleteToolByObject(&marker); }},
        {"DeleteTools", [](THxChart& c, THxBandTool*) { c.DeleteTools<THxBandTool>(); }},
        {"DeleteBlackMarked",
            [](THxChart& c, THxBandTool* t) {
                t->BlackMarked = true;
                c.DeleteBlackMarked();
            }},
        {"Tools.Clear", [](THxChart& c, THxBandTool*) { c.Tools.Clear(); }},
    };
    for (const auto& [name, erase] : deleters) {
        SCOPED_TRACE(name);
        TChartHarness h;
        THxBandTool* band = AddBand(h.chart, 20, 80);
        band->anObject = &marker;
        int changes = 0;
        h.chart.OnBandToolChange = [&](THxBandTool*) { ++changes; };
        h.Settle();
        h.Hover(QPoint(50, 50));
        QTest::mousePress(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        ASSERT_EQ(h.chart.MouseCaptureControl, band);
        erase(h.chart, band);
        EXPECT_EQ(h.chart.MouseCaptureControl, nullptr);
        EXPECT_TRUE(h.chart.MouseControls.Empty());
        EXPECT_TRUE(h.chart.Tools.Empty());
        QTest::mouseMove(&h.chart, QPoint(60, 50));
        QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(60, 50));
        EXPECT_EQ(changes, 0);
        h.Hover(QPoint(55, 50));
        EXPECT_TRUE(h.chart.MouseControls.Empty());
    }
}

// A handler may delete the tool it is told about; the later notifications then do not reach the
// freed tool, and the chart still lets the pointer go.
TEST(ChartMouseTest, HandlerDeletingTheToolEndsItsNotifications)
{
    TChartHarness h;
    THxSelectTool* tool = THxSelectTool::CreateNew(&h.chart);
    int creates = 0;
    h.chart.OnEndCapture = [&](THxCommon* c) {
        EXPECT_EQ(c, tool);
        h.chart.DeleteTool(tool);
    };
    h.chart.OnSelectToolCreate = [&](THxSelectTool*) { ++creates; };
    h.Click(Qt::LeftButton, QPoint(20, 20));
    h.Click(Qt::RightButton, QPoint(60, 60));
    EXPECT_EQ(creates, 0);
    EXPECT_TRUE(h.chart.Tools.Empty());
    EXPECT_FALSE(h.chart.ToolCreation);
    EXPECT_FALSE(h.chart.AutoCapture());
}

TEST(ChartMouseTest, RangeChangedToleratesRelativeEpsilon)
{
    struct TCase
    {
        float before, after;
        bool changed;
    };
    const std::vector<TCase> cases = {
        {0, 0.00005f, false},
        {0, 0.0002f, true},
        {10000, 10000.5f, false},
        {10000, 10002, true},
        {-3, -3.00001f, false},
    };
    for (const TCase& c : cases) {
        THxChart chart;
        chart.MinX = c.before;
        chart.SaveRange();
        chart.MinX = c.after;
        EXPECT_EQ(chart.RangeChanged(), c.changed) << c.before << " -> " << c.after;
    }
}
