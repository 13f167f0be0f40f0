#include "chart/ChartLabels.h"
#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "platform/Bitmap.h"
#include "tests/PixelExtent.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr TAlphaColor White = TAlphaColors::White;
const std::vector<TAlphaColor> CopyColours = {0xFF1F77B4, 0xFFFF7F0E, 0xFF2CA02C, 0xFFD62728};

bool Overlap(const TRectF& a, const TRectF& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}

// A viewer-like chart: three copies and their mean over four time points, with error bars.
// Values gives each copy's four values.
void FillCopies(THxChart& Chart, const std::vector<std::vector<float>>& Values)
{
    const QStringList times = {"Day 0", "Day 1", "Day 7", "Day 28"};
    for (std::size_t c = 0; c < Values.size(); ++c) {
        auto* s = new THxErrorSeries(&Chart);
        s->SetColor(CopyColours[c]);
        s->PointSize = 6;
        s->Caption = c + 1 == Values.size() ? QStringLiteral("Mean") : QStringLiteral("Copy %1").arg(c + 1);
        for (int t = 0; t < 4; ++t)
            s->AddLYE(times[t], Values[c][static_cast<std::size_t>(t)], 0.5f, false);
    }
}

class ChartLabelsTest : public testing::Test
{
protected:
    ChartLabelsTest()
    {
        chart.SetBackColor(White);
        chart.SetTitleColor(TAlphaColors::Black);
        chart.SetTitle(QStringLiteral("S1"));
        chart.YAxes->SetTitle(QStringLiteral("IL6"));
        chart.SetLabels(
            {QStringLiteral("IL6 \u2013 S1"), QStringLiteral("Smith \u00b7 MFI"), QStringLiteral("MFI")});
    }

    // Every marker square of every series, in control pixels, as the last draw placed it.
    std::vector<TRectF> MarkerBoxes() const
    {
        std::vector<TRectF> boxes;
        const TRectF panel = chart.PanelRect();
        for (const THxSeries* s : chart.Series) {
            const auto* p = dynamic_cast<const THxPointSeries*>(s);
            for (const TPointF& at : p->Points) {
                const float half = p->PointSize / 2.0f, side = static_cast<float>(p->PointSize + 1);
                boxes.push_back({panel.Left + at.X - half, panel.Top + at.Y - half,
                    panel.Left + at.X - half + side, panel.Top + at.Y - half + side});
            }
        }
        return boxes;
    }

    THxChart chart;
};

} // namespace

TEST(FreeLegendPlaceTest, PicksTheEmptiestFreeCornerOrNone)
{
    struct TCase
    {
        const char* Name;
        std::vector<TRect> Data; // filled rectangles of data pixels in a 100 x 80 picture
        std::optional<TRectF> Expected; // for a 30 x 20 legend, 2 pixels in
    };
    const TRectF topRight {68, 2, 98, 22}, topLeft {2, 2, 32, 22}, bottomRight {68, 58, 98, 78};
    const std::vector<TCase> cases = {
        {"empty picture: top right", {}, topRight},
        {"data under the top right corner", {{80, 10, 84, 14}}, topLeft},
        {"data one pixel beside the top right box", {{66, 10, 67, 11}}, topLeft},
        {"data near top right, not under it: the other free top corner", {{55, 25, 60, 30}}, topLeft},
        {"data along the top", {{0, 10, 100, 12}}, bottomRight},
        {"a line through every corner", {{0, 10, 100, 11}, {0, 70, 100, 71}}, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBitmap data(100, 80);
        data.Clear(White);
        for (const TRect& r : c.Data)
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    data.SetPixel(x, y, TAlphaColors::Blue);
        EXPECT_EQ(FreeLegendPlace(data, White, {30, 20}, 2), c.Expected);
    }
    TBitmap small(40, 30);
    small.Clear(White);
    EXPECT_EQ(FreeLegendPlace(small, White, {30, 20}, 6), std::nullopt) << "larger than the panel";
}

TEST(LabelTextScaleTest, GrowsWithTheSmallerSide)
{
    EXPECT_FLOAT_EQ(LabelTextScale(256, 256), 1);
    EXPECT_FLOAT_EQ(LabelTextScale(1024, 1024), 2);
    EXPECT_FLOAT_EQ(LabelTextScale(4096, 1024), 2);
    EXPECT_FLOAT_EQ(LabelTextScale(64, 64), 0.75f);
    EXPECT_FLOAT_EQ(LabelTextScale(0, 0), 1);
}

// At every export size the legend lies where no marker is, each marker is whole in the picture,
// and the legend shows every series in its colour.
TEST_F(ChartLabelsTest, LegendCoversNoMarkerAtEverySize)
{
    FillCopies(chart, {{2, 3, 5, 8}, {2.5f, 3.5f, 6, 9}, {1.5f, 2.5f, 4, 7}, {2, 3, 5, 8}});
    chart.SetShowLabels(true);
    for (const int size : {256, 512, 1024}) {
        SCOPED_TRACE(size);
        chart.SetSize(size, size);
        chart.Draw();
        const TRectF legend = chart.LegendRect();
        ASSERT_FALSE(legend.IsEmpty());
        const TRectF panel = chart.PanelRect();
        EXPECT_GE(legend.Left, panel.Left);
        EXPECT_LE(legend.Bottom, panel.Bottom);
        for (const TRectF& box : MarkerBoxes()) {
            EXPECT_FALSE(Overlap(box, legend));
            // The inner pixels of the marker inside the plot (its edges may fall between pixels,
            // and a marker on the frame is cut there) still show it.
            const int top = static_cast<int>(std::ceil(std::max(box.Top, panel.Top))) + 1;
            const int bottom = static_cast<int>(std::min(box.Bottom, panel.Bottom)) - 1;
            const int left = static_cast<int>(std::ceil(std::max(box.Left, panel.Left))) + 1;
            const int right = static_cast<int>(std::min(box.Right, panel.Right)) - 1;
            for (int y = top; y < bottom; ++y)
                for (int x = left; x < right; ++x)
                    ASSERT_NE(chart.Buffer->Pixel(x, y), White) << "marker pixel " << x << "," << y;
        }
        for (const TAlphaColor colour : CopyColours) {
            const TRect swatch = ExtentWhere(*chart.Buffer, [&](TAlphaColor c) { return c == colour; });
            ASSERT_GE(swatch.Right, 0);
            // The colour's pixels reach into the legend: its swatch is there.
            bool inLegend = false;
            for (int y = static_cast<int>(legend.Top); y < static_cast<int>(legend.Bottom) && !inLegend; ++y)
                for (int x = static_cast<int>(legend.Left); x < static_cast<int>(legend.Right); ++x)
                    inLegend = inLegend || chart.Buffer->Pixel(x, y) == colour;
            EXPECT_TRUE(inLegend) << std::hex << colour;
        }
    }
}

TEST_F(ChartLabelsTest, TextGrowsWithThePictureAndTheChartIsUnchangedAfterwards)
{
    FillCopies(chart, {{2, 3, 5, 8}, {2, 3, 5, 8}});
    chart.SetSize(256, 256);
    chart.Draw();
    const float plainTop = chart.PanelRect().Top;
    chart.SetShowLabels(true);
    chart.Draw();
    const float top256 = chart.PanelRect().Top;
    const float legend256 = chart.LegendRect().Height();
    EXPECT_GT(top256, plainTop) << "two title lines take more room than the title";
    chart.SetSize(1024, 1024);
    chart.Draw();
    EXPECT_NEAR(chart.PanelRect().Top / top256, 2, 0.15);
    EXPECT_NEAR(chart.LegendRect().Height() / legend256, 2, 0.15);
    EXPECT_EQ(chart.Buffer->Canvas().Font().Size, 12);
    EXPECT_EQ(chart.YAxes->Title(), "IL6");
    chart.SetShowLabels(false);
    chart.SetSize(256, 256);
    chart.Draw();
    EXPECT_EQ(chart.PanelRect().Top, plainTop);
    EXPECT_TRUE(chart.LegendRect().IsEmpty());
}

// Copies whose lines cross every corner leave no room in the plot: the legend goes beside it.
TEST_F(ChartLabelsTest, LegendGoesBesideThePlotWhenNoCornerIsFree)
{
    FillCopies(chart, {{9, 1, 9, 1}, {1, 9, 1, 9}, {5, 5, 5, 5}});
    chart.SetSize(400, 300);
    chart.SetShowLabels(true);
    chart.Draw();
    const TRectF legend = chart.LegendRect();
    ASSERT_FALSE(legend.IsEmpty());
    EXPECT_GT(legend.Left, chart.PanelRect().Right);
    EXPECT_LE(legend.Right, 400);
    for (const TRectF& box : MarkerBoxes())
        EXPECT_FALSE(Overlap(box, legend));
}

TEST_F(ChartLabelsTest, OnlyCaptionedVisibleSeriesAreListed)
{
    FillCopies(chart, {{2, 3, 5, 8}, {2, 3, 5, 8}, {2, 3, 5, 8}});
    chart.Series[0]->Caption.clear();
    chart.Series[1]->Visible = false;
    chart.SetSize(300, 300);
    chart.SetShowLabels(true);
    chart.Draw();
    const TRectF legend = chart.LegendRect();
    ASSERT_FALSE(legend.IsEmpty());
    // One row: about one legend line high.
    EXPECT_LT(legend.Height(), 2 * 0.85f * 14 + 12);
    for (const auto& s : chart.Series)
        s->Caption.clear();
    chart.Draw();
    EXPECT_TRUE(chart.LegendRect().IsEmpty());
}

namespace {

// One copy and its mean over the time points Times, with values that make lines cross every
// corner of the plot.
void FillCrossing(THxChart& Chart, const QStringList& Times)
{
    for (int c = 0; c < 3; ++c) {
        auto* s = new THxErrorSeries(&Chart);
        s->SetColor(CopyColours[static_cast<std::size_t>(c)]);
        s->PointSize = 6;
        s->Caption = c == 2 ? QStringLiteral("Mean") : QStringLiteral("Copy %1").arg(c + 1);
        for (int t = 0; t < Times.size(); ++t)
            s->AddLYE(Times[t], c == 2 ? 5.0f : ((t + c) % 2 == 0 ? 9.0f : 1.0f), 0.5f, false);
    }
}

bool Dark(TAlphaColor c)
{
    return qGray(static_cast<QRgb>(c)) < 128;
}

// The rows of the lowest labelled value tick's text that hold ink, left of the panel and right of
// the axis title: (first, last).
std::pair<int, int> LowestLabelInk(const THxChart& Chart, float TextHeight)
{
    float y = -1;
    for (const THxLabel& l : Chart.YAxes->labels)
        if (l.ShowText)
            y = std::max(y, Chart.YValueToScreen(l.value));
    const int tick = static_cast<int>(std::round(y));
    const int left = static_cast<int>(std::ceil(2.5f * TextHeight)) + 1;
    const int right = static_cast<int>(Chart.PanelRect().Left) - Chart.MarkSize - 1;
    const int reach = static_cast<int>(TextHeight);
    int first = -1, last = -1;
    for (int row = std::max(0, tick - reach); row <= std::min(Chart.Buffer->Height() - 1, tick + reach);
         ++row)
        for (int x = left; x < right; ++x)
            if (Dark(Chart.Buffer->Pixel(x, row))) {
                if (first < 0)
                    first = row;
                last = row;
                break;
            }
    return {first - tick, last - tick};
}

} // namespace

// The lowest value label of a labelled picture stands whole on its tick: as much of its text
// below the tick as above, at every size, on linear and log axes.
TEST_F(ChartLabelsTest, TheLowestValueLabelKeepsItsLowerHalf)
{
    struct TCase
    {
        const char* Name;
        std::vector<float> Values;
        bool Log;
    };
    const std::vector<TCase> cases = {
        {"millions on a log axis", {6.0f, 6.5f, 7.2f, 6.1f}, true},
        {"hundreds", {200, 450, 900, 260}, false},
        {"tens", {10, 35, 80, 12}, false},
    };
    chart.SetShowLabels(true);
    for (const TCase& c : cases)
        for (const int size : {256, 512, 1024})
            // Scaled to the data, and with the range starting at the lowest value, a tick, so that
            // the label stands on the panel's bottom edge.
            for (const bool fromLowest : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + " at " + std::to_string(size)
                    + (fromLowest ? " from the lowest" : ""));
                chart.SeriesClear();
                FillCopies(chart, {c.Values});
                chart.YAxes->SetLog(c.Log);
                chart.YMinMan = fromLowest;
                chart.MinYMan = c.Values.front();
                chart.SetSize(size, size);
                chart.Draw();
                const float textHeight
                    = 14 * LabelTextScale(static_cast<float>(size), static_cast<float>(size));
                const auto [above, below] = LowestLabelInk(chart, textHeight);
                ASSERT_LT(above, 0) << "no ink above the tick";
                EXPECT_GE(below - above, static_cast<int>(0.5f * textHeight)) << above << ".." << below;
                EXPECT_GE(below, -above - 3) << above << ".." << below;
            }
}

// A 256-pixel picture whose plot has no free corner keeps every time point named: the legend goes
// above the plot rather than beside it, clear of every marker and bar.
TEST_F(ChartLabelsTest, EveryTimePointStaysNamedAt256)
{
    const QStringList times = {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Day 56", "Day 84"};
    FillCrossing(chart, times);
    chart.SetShowLabels(true);
    for (const int size : {256, 512}) {
        SCOPED_TRACE(size);
        chart.SetSize(size, size);
        chart.Draw();
        const TRectF legend = chart.LegendRect();
        const TRectF panel = chart.PanelRect();
        ASSERT_FALSE(legend.IsEmpty());
        EXPECT_FALSE(Overlap(legend, panel));
        EXPECT_LE(legend.Right, static_cast<float>(size));
        for (const TRectF& box : MarkerBoxes())
            EXPECT_FALSE(Overlap(box, legend));
        ASSERT_EQ(chart.XAxes->labels.size(), static_cast<std::size_t>(times.size()));
        for (const THxLabel& l : chart.XAxes->labels) {
            EXPECT_TRUE(l.ShowText) << l.Text.toStdString();
            // Its name's ink lies below its tick.
            const int x = static_cast<int>(std::round(chart.XValueToScreen(l.value)));
            int ink = 0;
            for (int y = static_cast<int>(panel.Bottom) + chart.MarkSize + 1; y < size; ++y)
                for (int dx = -3; dx <= 3; ++dx)
                    ink += Dark(chart.Buffer->Pixel(x + dx, y));
            EXPECT_GT(ink, 5) << l.Text.toStdString();
        }
    }
}
