#include "ChartHarness.h"
#include "chart/CanvasHelpers.h"
#include "chart/CursorService.h"
#include "chart/series/HxLineSeries.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

THxBandTool* Band(THxChart& chart, float left, float right)
{
    auto* band = new THxBandTool(&chart);
    band->XLeft = left;
    band->XRight = right;
    return band;
}

std::vector<float> Edges(const std::vector<THxBandTool*>& bands)
{
    std::vector<float> edges;
    for (const THxBandTool* b : bands) {
        edges.push_back(b->XLeft);
        edges.push_back(b->XRight);
    }
    return edges;
}

// The extent of the text pixels between columns x0 and x1 - 1: those neither white (the
// background) nor one of the colours drawn there.
TRect TextInk(const TBitmap& b, std::initializer_list<TAlphaColor> drawn, int x0, int x1)
{
    TRect r {x1, b.Height(), x0, 0};
    for (int y = 0; y < b.Height(); ++y)
        for (int x = x0; x < x1; ++x) {
            const TAlphaColor c = b.Pixel(x, y);
            if (c != TAlphaColors::White && std::find(drawn.begin(), drawn.end(), c) == drawn.end())
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                    std::max(r.Bottom, y + 1)};
        }
    return r;
}

} // namespace

// New tools take part in automatic scaling with their x extent; a chart of tools only includes 0.
TEST(BandCursorToolTest, NewToolsReportTheirExtent)
{
    THxChart chart;
    auto* band = new THxBandTool(&chart);
    auto* cursor = new THxHorCursorTool(&chart);
    EXPECT_EQ(band->TopColor(), TAlphaColors::Red);
    EXPECT_EQ(cursor->Color(), TAlphaColors::Black);
    EXPECT_EQ(cursor->Cursor, std::vector<std::int16_t> {-14});
    EXPECT_EQ(band->Cursor, (std::vector<std::int16_t> {-6, -22, -8, -21}));
    EXPECT_FLOAT_EQ(chart.MaxXVal(), 0.75f);
    EXPECT_FLOAT_EQ(chart.MinXVal(), 0);
    band->AutoScale = false;
    EXPECT_FLOAT_EQ(chart.MaxXVal(), 0.5f);
    cursor->AutoScale = false;
    EXPECT_FLOAT_EQ(chart.MaxXVal(), 0);
    EXPECT_FLOAT_EQ(chart.MaxYVal(), 0);
}

// On the 101-pixel panel showing (0, 100) a pixel is one value: a drag of 10 pixels moves the
// cursor by 10, with an OnMove per step and the end events once.
TEST(BandCursorToolTest, CursorDragFollowsThePixels)
{
    TChartHarness h;
    h.chart.Tag = 7;
    auto* cursor = new THxHorCursorTool(&h.chart);
    cursor->Tag = 9;
    cursor->XValue = 50;
    std::vector<std::string> events;
    auto record = [&events](const char* what) {
        return [&events, what](std::int64_t chartTag, std::int64_t toolTag, double x, double y) {
            events.push_back(QStringLiteral("%1 %2 %3 %4 %5")
                                 .arg(QString::fromUtf8(what))
                                 .arg(chartTag)
                                 .arg(toolTag)
                                 .arg(qRound(x))
                                 .arg(qRound(y))
                                 .toStdString());
        };
    };
    cursor->OnMove = record("move");
    cursor->OnEndMove = record("end");
    cursor->OnEndMoveEx = [&](THxHorCursorTool* c) {
        EXPECT_EQ(c, cursor);
        events.push_back("end ex");
    };
    h.chart.OnCursorToolChange = [&](THxHorCursorTool* c) {
        EXPECT_EQ(c, cursor);
        events.push_back("changed");
    };
    h.Settle();
    h.Hover(QPoint(52, 40));
    EXPECT_EQ(GlobalCursor(), -14);
    QTest::mousePress(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(52, 40));
    QTest::mouseMove(&h.chart, QPoint(56, 45));
    QTest::mouseMove(&h.chart, QPoint(62, 30));
    QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, QPoint(62, 30));
    EXPECT_FLOAT_EQ(cursor->XValue, 60);
    const std::vector<std::string> expected
        = {"move 7 9 54 0", "move 7 9 60 0", "end 7 9 60 0", "end ex", "changed"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(h.chart.GetHorCursorPositions(), TSingleVector {60});
}

// The cursor's hit test spans rows 0 to the tool bitmap's height, whatever the panel's top.
TEST(BandCursorToolTest, CursorHitTestIgnoresThePanelTop)
{
    TChartHarness h(106, 160);
    h.chart.SetTitle(QStringLiteral("Title"));
    h.Settle();
    const TRectF panel = h.chart.PanelRect();
    ASSERT_GT(panel.Top, 10);
    auto* cursor = new THxHorCursorTool(&h.chart);
    cursor->XValue = 50;
    const float x = h.chart.XValueToScreen(50);
    const auto height = static_cast<float>(h.chart.ToolBitmap->Height());
    struct TCase
    {
        float dx, y;
        bool hit;
    };
    const std::vector<TCase> cases = {
        {0, 2, true}, // above the panel
        {5, 0, true},
        {-5, height, true},
        {5.5f, 50, false},
        {0, -1, false},
        {0, height + 1, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(cursor->MouseIn(x + c.dx, c.y), c.hit) << c.dx << "," << c.y;
}

// The zone of the press decides what a drag moves; an edge dragged over the other one swaps the
// edges, so XLeft <= XRight always holds.
TEST(BandCursorToolTest, BandZonesAndDrags)
{
    struct TCase
    {
        QPoint press;
        int dx;
        std::int16_t cursor;
        float left, right;
    };
    const std::vector<TCase> cases = {
        {{40, 50}, 30, -6, 60, 70}, // the left edge over the right one
        {{63, 50}, -30, -8, 30, 40}, // the right edge over the left one
        {{50, 50}, 10, -22, 50, 70}, // the body
        {{50, 11}, -10, -21, 30, 50}, // the top bar's lowest row
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.cursor);
        TChartHarness h;
        THxBandTool* band = Band(h.chart, 40, 60);
        h.Settle();
        h.Hover(c.press);
        EXPECT_EQ(GlobalCursor(), c.cursor);
        QTest::mousePress(&h.chart, Qt::LeftButton, Qt::NoModifier, c.press);
        QTest::mouseMove(&h.chart, c.press + QPoint(c.dx / 2, 0));
        QTest::mouseMove(&h.chart, c.press + QPoint(c.dx, 3));
        QTest::mouseRelease(&h.chart, Qt::LeftButton, Qt::NoModifier, c.press + QPoint(c.dx, 3));
        EXPECT_FLOAT_EQ(band->XLeft, c.left);
        EXPECT_FLOAT_EQ(band->XRight, c.right);
        // The band never changes its cursor while dragged.
        EXPECT_EQ(GlobalCursor(), c.cursor);
    }
    SetGlobalCursor(0);
}

TEST(BandCursorToolTest, BandMouseInZones)
{
    TChartHarness h;
    THxBandTool* band = Band(h.chart, 40, 60);
    THxBandTool* narrow = Band(h.chart, 80, 86);
    h.Settle();
    struct TCase
    {
        THxBandTool* tool;
        float x, y;
        bool hit;
        int zone;
    };
    const std::vector<TCase> cases = {
        {band, 35, 50, true, 0}, {band, 45, 50, true, 1}, {band, 45, 11, true, 3}, {band, 45, 12, true, 1},
        {band, 65, 50, true, 2}, {band, 66, 50, false, -1}, {band, 50, -1, false, -1},
        {narrow, 82, 50, true, 2}, // within 5 of both edges: the right one wins
    };
    for (const TCase& c : cases) {
        c.tool->CursorInd = -1;
        EXPECT_EQ(c.tool->MouseIn(c.x, c.y), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(c.tool->CursorInd, c.zone) << c.x << "," << c.y;
    }
}

// A right click on the top bar (rows T to T + 11) asks for a name; the exact answer "delete" marks
// the band instead. Without a prompt handler only the notifications go out.
TEST(BandCursorToolTest, RightClickOnTheTopBarNamesTheBand)
{
    struct TCase
    {
        int row;
        QString answer;
        bool prompt;
        QString caption;
        bool marked;
    };
    const std::vector<TCase> cases = {
        {11, "Peak A", true, "Peak A", false},
        {12, "Peak A", true, "old", false},
        {0, "delete", true, "old", true},
        {5, "Delete", true, "Delete", false},
        {5, "Peak A", false, "old", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.row);
        TChartHarness h;
        THxBandTool* band = Band(h.chart, 20, 80);
        band->Caption = QStringLiteral("old");
        h.Settle();
        QStringList asked;
        if (c.prompt)
            h.chart.OnGetCaption = [&](const QString& caption, const QString& prompt, const QString& def) {
                asked << caption + '|' + prompt + '|' + def;
                return c.answer;
            };
        int ended = 0, changed = 0;
        band->OnEndMoveEx = [&](THxBandTool*) { ++ended; };
        h.chart.OnBandToolChange = [&](THxBandTool*) { ++changed; };
        h.Hover(QPoint(50, c.row));
        h.Click(Qt::RightButton, QPoint(50, c.row));
        const bool onBar = c.row <= 11;
        EXPECT_EQ(asked,
            c.prompt && onBar ? QStringList {QStringLiteral("Peak name|Pick a name|old")} : QStringList {});
        EXPECT_EQ(band->Caption, c.caption);
        EXPECT_EQ(band->BlackMarked, c.marked);
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(h.chart.GetBandNames(), std::vector<QString> {c.caption});
    }
}

// Overlapping neighbours (after sorting by left edge) share the span in proportion to their
// widths, in one pass where each step uses the previous result.
TEST(BandCursorToolTest, NormalizeBandTools)
{
    const float third = 3 + 18.0f / 7;
    struct TCase
    {
        std::vector<float> edges; // left, right per band, in list order
        std::vector<float> expected;
    };
    const std::vector<TCase> cases = {
        {{0, 4, 2, 6}, {0, 3, 3, 6}}, {{0, 4, 2, 6, 5, 9}, {0, 3, 3, third, third, 9}},
        {{5, 9, 0, 4, 2, 6}, {third, 9, 0, 3, 3, third}}, {{0, 1, 2, 3}, {0, 1, 2, 3}},
        {{1.00005f, 1.00005f, 1, 1}, {1.00005f, 1.00005f, 1, 1}}, // zero widths: w = 0
    };
    for (const TCase& c : cases) {
        THxChart chart;
        std::vector<THxBandTool*> bands;
        new THxHorCursorTool(&chart); // other tools do not take part
        for (std::size_t i = 0; i < c.edges.size(); i += 2)
            bands.push_back(Band(chart, c.edges[i], c.edges[i + 1]));
        chart.NormalizeBandTools();
        const std::vector<float> got = Edges(bands);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-5) << "edge " << i;
        EXPECT_EQ(chart.GetBandPositions(), got);
    }
}

// Left edges closer than the tolerance compare equal, which makes the order inconsistent over a
// chain of near neighbours; the sort must still stay within its bounds.
TEST(BandCursorToolTest, NormalizeBandToolsSurvivesAnInconsistentOrder)
{
    THxChart chart;
    std::vector<THxBandTool*> bands;
    for (int i = 0; i < 100; ++i) {
        const float left = static_cast<float>((i * 37) % 100) * 0.00006f;
        bands.push_back(Band(chart, left, left + 0.001f));
    }
    chart.NormalizeBandTools();
    for (const THxBandTool* b : bands)
        EXPECT_LE(b->XLeft, b->XRight + 1e-6f);
    EXPECT_EQ(chart.GetBandPositions().size(), 200u);
}

TEST(BandCursorToolTest, ChartListsCursorsAndBandsInToolOrder)
{
    THxChart chart;
    THxBandTool* first = Band(chart, 1, 2);
    first->Caption = QStringLiteral("one");
    auto* c1 = new THxHorCursorTool(&chart);
    c1->XValue = 3;
    new THxSelectTool(&chart);
    Band(chart, 4, 5);
    auto* c2 = new THxHorCursorTool(&chart);
    c2->XValue = -1;
    EXPECT_EQ(chart.GetHorCursorPositions(), (TSingleVector {3, -1}));
    EXPECT_EQ(chart.GetBandNames(), (std::vector<QString> {QStringLiteral("one"), QString()}));
    EXPECT_EQ(chart.GetBandPositions(), (TSingleVector {1, 2, 4, 5}));
}

// The horizontal axis keeps one green marker cursor per value: the same count moves them, another
// count replaces them, no list removes them; other cursors are left alone.
TEST(BandCursorToolTest, AxisMarkersFollowTheMarkerValues)
{
    TChartHarness h;
    THxChart& chart = h.chart;
    auto* own = new THxHorCursorTool(&chart);
    THxHorAxes& axis = *chart.XAxes;
    const std::vector<double> two = {1, 2};
    axis.SetMarkers(&two);
    ASSERT_EQ(axis.MarkerCount(), 2);
    THxHorCursorTool* m0 = axis.MarkerTool(0);
    THxHorCursorTool* m1 = axis.MarkerTool(1);
    ASSERT_NE(m0, nullptr);
    EXPECT_EQ(axis.MarkerTool(2), nullptr);
    EXPECT_EQ(m0->Color(), 0xFF008000u);
    EXPECT_TRUE(m0->Marker);
    EXPECT_FALSE(m0->DrawFlag);
    EXPECT_FALSE(m0->AutoScale);
    EXPECT_EQ(chart.GetHorCursorPositions(), (TSingleVector {0.5f, 1, 2}));

    const std::vector<double> moved = {3, 4};
    axis.SetMarkers(&moved);
    EXPECT_EQ(axis.MarkerTool(0), m0);
    EXPECT_EQ(axis.MarkerTool(1), m1);
    EXPECT_FLOAT_EQ(m1->XValue, 4);
    m0->XValue = 3.5f;
    EXPECT_EQ(axis.GetMarkers(), (std::vector<double> {3.5, 4}));

    const std::vector<double> three = {5, 6, 7};
    axis.SetMarkers(&three);
    EXPECT_EQ(axis.MarkerCount(), 3);
    EXPECT_EQ(chart.Tools.Count(), 4);

    axis.SetMarkers(nullptr);
    EXPECT_EQ(axis.MarkerCount(), 0);
    EXPECT_EQ(axis.Markers, nullptr);
    ASSERT_EQ(chart.Tools.Count(), 1);
    EXPECT_EQ(chart.Tools[0], own);

    // On a log axis the values are decades.
    axis.SetLog(true);
    const std::vector<double> hundred = {100};
    axis.SetMarkers(&hundred);
    EXPECT_FLOAT_EQ(axis.MarkerTool(0)->XValue, 2);
    EXPECT_NEAR(axis.GetMarkers().at(0), 100, 1e-4);
}

TEST(BandCursorToolTest, ToolsPaintIntoTheToolBitmap)
{
    TChartHarness h;
    auto* cursor = new THxHorCursorTool(&h.chart);
    cursor->XValue = 30;
    cursor->SetColor(TAlphaColors::Blue);
    cursor->SetRightColor(TAlphaColors::Lime);
    auto* plain = new THxHorCursorTool(&h.chart);
    plain->XValue = 10;
    plain->DrawFlag = false;
    THxBandTool* band = Band(h.chart, 60, 90);
    band->SetTopColor(TAlphaColors::Lime);
    h.Settle();
    const TBitmap& b = *h.chart.ToolBitmap;
    struct TCase
    {
        int x, y;
        TAlphaColor color;
    };
    const std::vector<TCase> cases = {
        {30, 50, TAlphaColors::Blue}, // the cursor line
        {30, 100, TAlphaColors::Blue},
        {27, 5, TAlphaColors::Red}, // its flags
        {33, 10, TAlphaColors::Lime},
        {33, 11, TAlphaColors::White},
        {10, 50, TAlphaColors::Black},
        {8, 5, TAlphaColors::White}, // no flags
        {60, 50, TAlphaColors::Black}, // the band edges
        {90, 50, TAlphaColors::Black},
        {75, 5, TAlphaColors::Lime}, // the top bar
        {75, 11, TAlphaColors::White},
        {75, 50, TAlphaColors::White},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(b.Pixel(c.x, c.y), c.color) << c.x << "," << c.y;

    // A name leaves the bar whole and sits below it, centred on the band.
    band->Caption = QStringLiteral("P");
    h.Settle();
    EXPECT_EQ(b.Pixel(75, 5), TAlphaColors::Lime);
    const TRect name = TextInk(b, {TAlphaColors::Lime}, 61, 90);
    EXPECT_GE(name.Top, 12);
    EXPECT_NEAR((name.Left + name.Right) / 2.0, 75, 2);
}

// A band named with a right click on its bar shows the name at once, without being moved, below
// the bar where it hides none of the data: here a line across the band just under the bar.
TEST(BandCursorToolTest, NamedBandShowsItsNameAtOnceBelowTheData)
{
    TChartHarness h;
    auto* line = new THxLineSeries(&h.chart);
    line->SetColor(TAlphaColors::Blue);
    line->AddXY(0, 85);
    line->AddXY(100, 85);
    THxBandTool* band = Band(h.chart, 20, 80);
    h.Settle();
    h.chart.OnGetCaption
        = [](const QString&, const QString&, const QString&) { return QStringLiteral("Peak A"); };
    h.Hover(QPoint(50, 5));
    h.Click(Qt::RightButton, QPoint(50, 5));
    ASSERT_EQ(band->Caption, QStringLiteral("Peak A"));
    QApplication::processEvents(); // the repaint the naming asked for, and nothing more

    const TBitmap& b = *h.chart.ToolBitmap;
    const TRect name = TextInk(b, {TAlphaColors::Blue, TAlphaColors::Red}, 21, 80);
    ASSERT_LT(name.Top, name.Bottom) << "the name is not drawn";
    EXPECT_GT(name.Top, 15);
    EXPECT_LT(name.Bottom, 40);
    for (int x = 21; x < 80; ++x) {
        EXPECT_EQ(b.Pixel(x, 15), TAlphaColors::Blue) << "the line is covered at " << x;
        EXPECT_EQ(b.Pixel(x, 5), TAlphaColors::Red) << "the bar is covered at " << x;
    }
}

// A cursor line writes its position at its foot, in a box framed in its colour: the time label
// nearest to it on a chart of categories, else the axis value to a pixel's precision. Cursors
// beyond the categories and the axis markers write nothing.
TEST(BandCursorToolTest, CursorWritesItsPositionAtItsFoot)
{
    struct TCase
    {
        const char* what;
        bool categories, log, marker;
        float x;
        QString text;
    };
    const std::vector<TCase> cases = {
        {"a value", false, false, false, 43, "43"},
        {"a decade on a log axis", false, true, false, 1, "10.0"},
        {"the nearest time", true, false, false, 1.2f, "Day 7"},
        {"beyond the times", true, false, false, 2.7f, ""},
        {"an axis marker", false, false, true, 43, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TChartHarness h;
        if (c.categories)
            for (const char* day : {"Day 0", "Day 7", "Day 14"})
                h.chart.AddCategory(QString::fromLatin1(day), false);
        h.chart.XAxes->SetLog(c.log);
        h.SetRange(0, c.categories ? 3 : c.log ? 2 : 100, 0, 100);
        THxHorCursorTool* cursor = nullptr;
        const std::vector<double> at = {c.x};
        if (c.marker) {
            h.chart.XAxes->SetMarkers(&at);
            cursor = h.chart.XAxes->MarkerTool(0);
        } else {
            cursor = new THxHorCursorTool(&h.chart);
            cursor->XValue = c.x;
            cursor->SetColor(TAlphaColors::Blue);
        }
        h.Settle();
        const TBitmap& b = *h.chart.ToolBitmap;
        const int x = qRound(h.chart.XValueToBitmap(c.x));
        const int bottom = b.Height() - 1;
        int left = x, right = x;
        while (b.Pixel(left - 1, bottom) == cursor->Color())
            --left;
        while (b.Pixel(right + 1, bottom) == cursor->Color())
            ++right;
        if (c.text.isEmpty()) {
            EXPECT_EQ(right - left, 0) << "a box from " << left << " to " << right;
            continue;
        }
        EXPECT_EQ(right - left + 1, TextExtentRounded(h.chart.Buffer->Canvas(), c.text).Width + 4);
        EXPECT_NEAR((left + right) / 2.0, x, 1);
        const TRect text = TextInk(b, {cursor->Color(), TAlphaColors::Red}, left + 1, right);
        EXPECT_GE(text.Top, bottom - 16);
        EXPECT_LT(text.Top, text.Bottom);
    }
}
