/*
 * Exercises how a series stores its points: a series built with a chart is added to that chart's
 * series list, and appends grow the parallel x, y, colour and object arrays in steps of 128. The
 * min and max extent widens with each point and is reset by the first point after a clear.
 * Whole-array fills replace the points, per-point colours can be pushed and popped, and labelled
 * error points keep every series of their chart indexed by category.
 */
#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/series/HxAreaSeries.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/series/HxPointSeries.h"

#include <functional>
#include <gtest/gtest.h>

TEST(SeriesDataTest, NewSeriesJoinsItsChart)
{
    THxChart chart;
    auto* s = new THxPointSeries(&chart);
    EXPECT_EQ(chart.Series.Count(), 1);
    EXPECT_EQ(chart.Series[0], s);
    EXPECT_EQ(s->Chart(), &chart);
    EXPECT_EQ(s->Color(), 0xFFFF0000);
    EXPECT_EQ(s->Highlighted(), -1);
    EXPECT_EQ(s->PointSize, 0);
    EXPECT_EQ(s->Count(), 0);
    EXPECT_EQ(s->MinXVal, 0);
    EXPECT_EQ(s->MaxYVal, 0);
    EXPECT_TRUE(s->Visible);
    EXPECT_TRUE(s->AutoScale);
    EXPECT_EQ(s->Cursor, std::vector<std::int16_t> {0});
    // The axes belong to the chart but join neither list.
    EXPECT_EQ(chart.XAxes->Chart(), &chart);
    EXPECT_EQ(chart.Tools.Count(), 0);
}

TEST(SeriesDataTest, AppendingGrowsByStepsOf128)
{
    THxChart chart;
    THxAreaSeries s(nullptr);
    // Pairs of (points appended, expected array length): 129 points need a second step, so 256,
    // and 300 need three steps, so 384.
    const std::vector<std::pair<int, std::size_t>> lengths = {{1, 128}, {128, 128}, {129, 256}, {300, 384}};
    int added = 0;
    for (auto [count, length] : lengths) {
        while (added < count)
            s.AddY(static_cast<float>(added++));
        // All four arrays stay the same length; streaming the count shows which step failed.
        EXPECT_EQ(s.fXValues.size(), length) << count;
        EXPECT_EQ(s.fYValues.size(), length);
        EXPECT_EQ(s.fColors.size(), length);
        EXPECT_EQ(s.fObjects.size(), length);
    }
    EXPECT_EQ(s.GetXValue(299), 299);
    // SetCount cuts the arrays to exactly 10, not to a multiple of 128, and the values below the
    // cut keep theirs.
    s.SetCount(10);
    EXPECT_EQ(s.fXValues.size(), 10u);
    EXPECT_EQ(s.GetYValue(9), 9);
    EXPECT_EQ(s.MaxYVal, 299); // the extent is not touched
}

TEST(SeriesDataTest, ExtentWidensAndResets)
{
    THxPointSeries s(nullptr);
    s.AddXY(2, 5);
    s.AddXY(-1, 7);
    // With two points already stored, the x of a y-only append is the index 2, so the extent is x
    // -1..2 and y 3..7.
    s.AddY(3); // x is the index 2
    EXPECT_EQ(s.GetXValue(2), 2);
    EXPECT_EQ((std::vector<float> {s.MinXVal, s.MaxXVal, s.MinYVal, s.MaxYVal}),
        (std::vector<float> {-1, 2, 3, 7}));

    // Clear keeps the old extent; the next point resets it.
    s.Clear();
    EXPECT_EQ(s.MaxYVal, 7);
    s.AddXY(10, 20);
    EXPECT_EQ((std::vector<float> {s.MinXVal, s.MaxXVal, s.MinYVal, s.MaxYVal}),
        (std::vector<float> {10, 10, 20, 20}));

    for (int i = 1; i < 10; ++i)
        s.AddXY(static_cast<float>(i), 1);
    s.SetXValue(2, 100);
    EXPECT_EQ(s.MaxXVal, 100);
    // The series holds ten points (10,20 plus nine more), so index 10 is one past the end. Writes
    // at 10 and -1 change neither the extent nor any value, and reads there return 0.
    s.SetXValue(10, 1000);
    s.SetYValue(-1, 1000);
    EXPECT_EQ(s.MaxXVal, 100);
    EXPECT_EQ(s.MaxYVal, 20);
    EXPECT_EQ(s.GetXValue(10), 0);
    EXPECT_EQ(s.GetYValue(-1), 0);
}

TEST(SeriesDataTest, WholeArrayOperations)
{
    THxPointSeries s(nullptr);
    s.AddXY(-100, -100);
    int tag = 0;
    s.AddXY(50, 50, &tag);
    const std::vector<float> x = {1, 2, 3, 4, 5}, y = {7, 8, 9};
    // x has five entries and y three, so the fill stores three points and drops the two appended
    // before. The extent then comes from the new points alone: x 1..3, y 7..9.
    s.AddXY(std::span<const float>(x), std::span<const float>(y));
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(
        (std::vector<float> {s.MinXVal, s.MaxXVal, s.MinYVal, s.MaxYVal}), (std::vector<float> {1, 3, 7, 9}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.GetColors(i), s.Color());
    // The fill does not touch the object array, so cell 1 still holds the tag set by the earlier
    // append.
    EXPECT_EQ(s.GetObjects(1), &tag); // objects below Size keep their values

    const std::vector<double> xd = {0.5, 1.5}, yd = {-2, 2, 99};
    // Double arrays of two x and three y give two points with y -2 and 2. Swapping them leaves y
    // shorter than x, which throws out_of_range.
    s.AddXYarray(xd, yd);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.MaxYVal, 2);
    EXPECT_THROW(s.AddXYarray(yd, xd), std::out_of_range);

    // A single span gives only y values, so each x is the point's index: point 1 sits at x 1 with
    // y 6.
    s.AddXY(std::span<const int>(std::vector<int> {4, 6}));
    EXPECT_EQ(s.GetXValue(1), 1);
    EXPECT_EQ(s.GetYValue(1), 6);
    // A trailing count of 0 empties the series even though the arrays hold data.
    s.AddXY(std::span<const float>(x), std::span<const float>(y), 0);
    EXPECT_EQ(s.Count(), 0);
}

TEST(SeriesDataTest, Colours)
{
    THxPointSeries s(nullptr);
    for (int i = 0; i < 3; ++i)
        s.AddXY(static_cast<float>(i), 0, TAlphaColors::Blue);
    // Indices outside the points read as the series colour, not as a stored entry.
    EXPECT_EQ(s.GetColors(3), s.Color());
    EXPECT_EQ(s.GetColors(-1), s.Color());
    EXPECT_EQ(s.GetColors(1), TAlphaColors::Blue);
    // Setting the series colour repaints every stored point colour.
    s.SetColor(TAlphaColors::Lime);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(s.GetColors(i), TAlphaColors::Lime);

    // AddColors takes an array only when its length equals the point count, here 3.
    s.AddColors(std::vector<TAlphaColor> {1, 2}); // wrong size: nothing
    EXPECT_EQ(s.GetColors(0), TAlphaColors::Lime);
    s.AddColors(std::vector<TAlphaColor> {1, 2, 3});
    EXPECT_EQ(s.GetColors(2), 3u);

    s.PushColors();
    s.SetColor(TAlphaColors::White);
    s.PopColors();
    EXPECT_EQ(s.Color(), TAlphaColors::Lime);
    EXPECT_EQ(s.GetColors(1), 2u);

    // After a count change the point colours are not restored, the series colour is.
    s.PushColors();
    s.SetColor(TAlphaColors::White);
    // The count change stops PopColors from writing back the saved point colours, so point 1 keeps
    // the White set before it.
    s.SetCount(2);
    s.PopColors();
    EXPECT_EQ(s.Color(), TAlphaColors::Lime);
    EXPECT_EQ(s.GetColors(1), TAlphaColors::White);

    // Writing past the end grows the colour array, here to 628 entries, which is 128 beyond the
    // index 500.
    s.SetColors(500, TAlphaColors::Red);
    EXPECT_EQ(s.fColors.size(), 628u);
}

TEST(SeriesDataTest, ErrorPointsWithLabels)
{
    THxChart chart;
    auto* s = new THxErrorSeries(&chart);
    // The error is applied on both sides, so the y extent becomes 10 ± 2, that is 8..12.
    s->AddLYE("T1", 10, 2, true);
    EXPECT_EQ(s->GetXValue(0), 0);
    EXPECT_EQ(s->GetYValue(0), 10);
    EXPECT_EQ(s->fErrorMin[0], 2);
    EXPECT_EQ(s->fErrorMax[0], 2);
    EXPECT_EQ(s->MinYVal, 8);
    EXPECT_EQ(s->MaxYVal, 12);
    // y 20 with error 1 raises the top to 21, while the bottom stays at 8.
    s->AddLYE("T0", 20, 1, true);
    EXPECT_EQ(s->MinYVal, 8);
    EXPECT_EQ(s->MaxYVal, 21);
    // T0 sorts before T1, so the first point moved to x = 1.
    EXPECT_EQ(s->GetXValue(0), 1);
    EXPECT_EQ(s->GetXValue(1), 0);
    // The error and label arrays grow in steps of 128, like the point arrays.
    EXPECT_EQ(s->fErrorMax.size(), 128u);
    EXPECT_EQ(s->fXLabels.size(), 128u);

    // Another series on the same chart is re-indexed too.
    auto* t = new THxErrorSeries(&chart);
    t->AddLYE("T2", 0, 0, true);
    t->AddLYE("A", 0, 0, true);
    // The categories are now A, T0, T1 and T2, so s's T1 point moves to x 2 and t's T2 point to x
    // 3.
    EXPECT_EQ(s->GetXValue(0), 2);
    EXPECT_EQ(t->GetXValue(0), 3);

    THxErrorSeries orphan(nullptr);
    // A series with no chart has no category list, so a labelled append throws logic_error.
    EXPECT_THROW(orphan.AddLYE("x", 1, 1, true), std::logic_error);
}

TEST(SeriesDataTest, SingleEntryAndColourArrayAccessIsRangeChecked)
{
    THxPointSeries s(nullptr);
    for (int i = 0; i < 3; ++i)
        s.AddXY(static_cast<float>(i), 0);
    const std::vector<TAlphaColor> shortColours = {1, 2};
    int tag = 0;
    // Each call must throw out_of_range with the text "Range check error". A call that throws
    // nothing is reported through ADD_FAILURE.
    const std::vector<std::pair<const char*, std::function<void()>>> refused = {
        {"AddColors with a short array", [&] { s.AddColors(shortColours, 3); }},
        {"SetColors at -1", [&] { s.SetColors(-1, 1); }},
        {"GetObjects at -1", [&] { s.GetObjects(-1); }},
        {"GetObjects past the array", [&] { s.GetObjects(static_cast<int>(s.fObjects.size())); }},
        {"SetObjects at -1", [&] { s.SetObjects(-1, &tag); }},
        {"SetObjects past the array", [&] { s.SetObjects(1000, &tag); }},
    };
    for (const auto& [name, call] : refused) {
        SCOPED_TRACE(name);
        try {
            call();
            ADD_FAILURE() << "no error raised";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Range check error");
        }
    }
    // Nothing was changed by the refused calls; the valid ones still work.
    EXPECT_EQ(s.GetColors(0), s.Color());
    s.SetObjects(2, &tag);
    EXPECT_EQ(s.GetObjects(2), &tag);
    EXPECT_EQ(s.GetObjects(0), nullptr);
    // With an explicit count of 3, an array longer than that is accepted and its first three
    // entries are used.
    s.AddColors(std::vector<TAlphaColor> {1, 2, 3, 4}, 3); // a longer array is fine
    EXPECT_EQ(s.GetColors(2), 3u);
    // Colour 1 still reads 2 from the previous call, which shows this call wrote nothing.
    s.AddColors(shortColours, 2); // another size than the point count: nothing, nothing read
    EXPECT_EQ(s.GetColors(1), 2u);
}

// After every labelled append, each point of every series of the chart sits at the index of its
// label among the categories (-1 for a point without one), whatever filled the other series.
TEST(SeriesDataTest, LabelledAppendReindexesEveryOtherSeriesLikeAFullReindex)
{
    // Checks each point's x against the index of its label in the chart's categories; IndexOf
    // gives -1 for a point without a label.
    const auto expectIndexed = [](const THxChart& chart) {
        for (const THxSeries* s : chart.Series)
            for (int i = 0; i < s->Count(); ++i)
                EXPECT_EQ(s->GetXValue(i), static_cast<float>(chart.Categories.IndexOf(s->XLabel(i))))
                    << "series " << chart.Series.IndexOf(s) << " point " << i;
    };
    struct Case
    {
        const char* Name;
        std::function<void(THxChart&, THxErrorSeries&)> Disturb;
    };
    // Each case changes the chart in its own way after three labelled appends, before the next
    // labelled append.
    const std::vector<Case> cases = {
        {"only labelled series", [](THxChart&, THxErrorSeries&) {}},
        {"an unlabelled point series",
            [](THxChart& c, THxErrorSeries&) { (new THxPointSeries(&c))->AddXY(5, 1); }},
        {"a hand-set x value", [](THxChart&, THxErrorSeries& s) { s.SetXValue(0, 7); }},
        {"unlabelled appends to a labelled series", [](THxChart&, THxErrorSeries& s) { s.AddY(3); }},
        {"a whole-array fill",
            [](THxChart& c, THxErrorSeries&) {
                const std::vector<float> x = {10, 11}, y = {1, 2};
                (new THxAreaSeries(&c))->AddXY(std::span<const float>(x), std::span<const float>(y));
            }},
        {"categories registered beforehand", [](THxChart& c, THxErrorSeries&) { c.AddCategory("C", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh chart for each case keeps categories and series from leaking between cases.
        THxChart chart;
        auto* s = new THxErrorSeries(&chart);
        auto* t = new THxErrorSeries(&chart);
        s->AddLYE("B", 1, 0, true);
        s->AddLYE("A", 2, 0, true);
        t->AddLYE("B", 3, 0, true);
        c.Disturb(chart, *s);
        // Labels that are categories already take the quick path when it gives the same result.
        t->AddLYE("A", 4, 0, true);
        expectIndexed(chart);
        s->AddLYE("B", 5, 0, false);
        expectIndexed(chart);
        t->AddLYE("0", 6, 0, true); // a new first category moves every labelled point
        expectIndexed(chart);
    }
}
