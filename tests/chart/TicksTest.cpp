#include "chart/axes/Ticks.h"
#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/NumberText.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>

namespace {

std::vector<float> Values(const THxLabelList& labels)
{
    std::vector<float> v;
    for (const THxLabel& l : labels)
        v.push_back(l.value);
    return v;
}

std::vector<float> Shown(const THxLabelList& labels)
{
    std::vector<float> v;
    for (const THxLabel& l : labels)
        if (l.ShowText)
            v.push_back(l.value);
    return v;
}

double Identity(double v)
{
    return v;
}

double Power(double v)
{
    return std::pow(10.0, v);
}

int TextHeight()
{
    TBitmap bmp(1, 1);
    return TextExtentRounded(bmp.Canvas(), "0").Height;
}

} // namespace

TEST(TicksTest, NiceStep)
{
    const std::vector<std::pair<float, float>> cases = {
        {1.67f, 2},
        {1, 1},
        {1.00001f, 1},
        {2.5f, 5},
        {7, 10},
        {0.3f, 0.5f},
        {0.15f, 0.2f},
        {0.05f, 0.05f},
        {4900, 5000},
        {123456, 200000},
        {0.00012f, 0.0001f},
        {0.00001f, 0.0001f},
        {2.00015f, 2},
        // A step is a length: negative arguments give the step of their magnitude.
        {-1.67f, 2},
        {-0.3f, 0.5f},
        {-123456, 200000},
    };
    for (auto [x, step] : cases)
        EXPECT_NEAR(NiceStep(x), step, step * 1e-5) << x;
    // Zero ends on the smallest candidate the tolerance tells apart from it.
    EXPECT_GT(NiceStep(0), 0);
    EXPECT_LE(NiceStep(0), 0.0001f);
    // Values that are not finite have no nice step and come back as they are.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(NiceStep(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(NiceStep(inf), inf);
    EXPECT_EQ(NiceStep(-inf), -inf);
}

TEST(TicksTest, VerticalLinearTicks)
{
    const int h = TextHeight();
    struct Case
    {
        float lo, hi;
        float panel;
        std::vector<float> ticks;
    };
    const std::vector<Case> cases = {
        // Six intervals fit: step NiceStep(10 / 6) = 2.
        {0, 10, 12.0f * h, {0, 2, 4, 6, 8, 10}},
        {-0.3f, 0.3f, 12.0f * h, {-0.3f, -0.2f, -0.1f, 0, 0.1f, 0.2f, 0.3f}},
        // Seven steps of 0.1 in single precision overshoot 0.7; the end tick stays.
        {0, 0.7f, 14.0f * h, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f}},
        // An empty or inverted range is labelled as 0 to 1.
        {5, 5, 4.0f * h, {0, 0.5f, 1}},
        {3, 1, 4.0f * h, {0, 0.5f, 1}},
        // A panel too small for one interval has no ticks.
        {0, 10, 0.9f * h, {}},
    };
    for (const Case& k : cases) {
        const THxLabelList labels = VerticalLinearTicks(k.lo, k.hi, k.panel, h);
        ASSERT_EQ(labels.size(), k.ticks.size()) << k.lo << ".." << k.hi;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            EXPECT_NEAR(labels[i].value, k.ticks[i], 1e-6) << k.lo << ".." << k.hi << " #" << i;
            EXPECT_TRUE(labels[i].ShowText);
        }
        EXPECT_FALSE(labels.Log);
    }
    // The computed zero is exactly 0 and reads "0".
    const THxLabelList snapped = VerticalLinearTicks(-0.3f, 0.3f, 12.0f * h, h);
    EXPECT_EQ(snapped[3].value, 0.0f);
    EXPECT_EQ(FormatPlainNumber(ToDecimalForm(snapped[3].value, 3), 3), "0");
    std::vector<QString> texts;
    for (const THxLabel& l : VerticalLinearTicks(0, 10, 12.0f * h, h))
        texts.push_back(FormatPlainNumber(ToDecimalForm(l.value, 3), 3));
    EXPECT_EQ(texts, (std::vector<QString> {"0", "2.00", "4.00", "6.00", "8.00", "10.0"}));
}

TEST(TicksTest, RangesBelowSingleResolutionEnd)
{
    const THxLabelList v = VerticalLinearTicks(1e7f, 1e7f + 1, 200, 14);
    EXPECT_LE(v.size(), 3u);
    const THxLabelList h = HorizontalLinearTicks(1e7f, 1e7f + 1, 200, [](double) { return 10.0f; });
    EXPECT_LE(h.size(), 12u);
}

TEST(TicksTest, HorizontalLinearTicksWidenForWideNumbers)
{
    // Every number 30 pixels wide: 300 / 30 / 2 = 5 intervals of the range 0..10.
    const THxLabelList narrow = HorizontalLinearTicks(0, 10, 300, [](double) { return 30.0f; });
    EXPECT_EQ(Values(narrow), (std::vector<float> {0, 2, 4, 6, 8, 10}));
    // A number wider than the first estimate restarts with fewer ticks.
    auto widthOf = [](double v) { return v == 4 ? 60.0f : 30.0f; };
    const THxLabelList wide = HorizontalLinearTicks(0, 10, 300, widthOf);
    EXPECT_EQ(Values(wide), (std::vector<float> {0, 5, 10}));
    const THxLabelList empty = HorizontalLinearTicks(3, 3, 300, [](double) { return 30.0f; });
    // The degenerate range is labelled as 0..1, the end tick included although 5 x 0.2 exceeds
    // 1 in double precision.
    EXPECT_EQ(Values(empty), (std::vector<float> {0, 0.2f, 0.4f, 0.6f, 0.8f, 1}));
    EXPECT_EQ(HorizontalDigits(0, 1, Identity), 3);
    EXPECT_EQ(HorizontalDigits(-1000, 1000, Identity), 3);
}

// The horizontal axis keeps its end tick by the same rule.
TEST(TicksTest, HorizontalEndTickWithinTolerance)
{
    const THxLabelList h = HorizontalLinearTicks(0, 0.7f, 700, [](double) { return 50.0f; });
    ASSERT_FALSE(h.empty());
    EXPECT_NEAR(h.back().value, 0.7f, 1e-6);
}

TEST(TicksTest, DistinctDigitsTellEveryShownTickApart)
{
    struct Case
    {
        std::vector<double> values;
        int digits;
    };
    const std::vector<Case> cases = {
        {{0, 2, 4, 6, 8, 10}, 3},
        {{100000, 102000, 104000, 106000, 108000}, 3},
        {{-0.3, -0.2, -0.1, 0, 0.1, 0.2, 0.3}, 3},
        // A narrow range at large values needs more digits.
        {{100000, 100100, 100200, 100300}, 4},
        {{1000000, 1000010, 1000020}, 6},
        {{12340, 12345, 12350}, 5},
        // The same number twice is one number, not two that read alike.
        {{5, 5}, 3},
    };
    for (const Case& k : cases) {
        THxLabelList labels;
        for (double v : k.values)
            labels.push_back({static_cast<float>(v), 0, true, false, {}});
        const int digits = DistinctDigits(labels, 3, [](const THxLabel& l) { return l.value; });
        EXPECT_EQ(digits, k.digits) << k.values[1];
        QStringList texts;
        for (const THxLabel& l : labels) {
            const TDecimalForm f = ToDecimalForm(l.value, digits);
            texts << FormatMantissa(f, digits) + QString::number(f.Exponent);
        }
        texts.removeDuplicates();
        const std::vector<float> values = Values(labels);
        EXPECT_EQ(texts.size(), static_cast<qsizetype>(std::set<float>(values.begin(), values.end()).size()));
    }
    // Ticks without text do not count.
    THxLabelList hidden;
    hidden.push_back({100000, 0, true, false, {}});
    hidden.push_back({100100, 0, false, false, {}});
    hidden.push_back({200000, 0, true, false, {}});
    EXPECT_EQ(DistinctDigits(hidden, 3, [](const THxLabel& l) { return l.value; }), 3);
}

TEST(TicksTest, CategoryLabelsThinnedKeepingTheLastAndKeptInside)
{
    struct Case
    {
        std::vector<int> lefts, widths;
        int limit, gap;
        std::vector<bool> shown;
        std::vector<int> placed;
    };
    const std::vector<int> sixAt20 = {0, 20, 40, 60, 80, 100};
    const std::vector<int> thirty(6, 30);
    std::vector<int> eightAt60, forty(8, 40);
    for (int i = 0; i < 8; ++i)
        eightAt60.push_back(10 + 60 * i);
    const std::vector<Case> cases = {
        // Room for all: nothing moves, all are drawn.
        {{10, 50, 90}, {20, 20, 20}, 120, 5, {true, true, true}, {10, 50, 90}},
        // Eight labels 20 apart that fit are all drawn, up to a gap of exactly 20.
        {eightAt60, forty, 480, 20, std::vector<bool>(8, true), eightAt60},
        // One pixel more and every second is drawn, the last as well: the sixth gives way to it.
        {eightAt60, forty, 480, 21, {true, false, true, false, true, false, false, true}, eightAt60},
        // Ends sticking out move inwards just enough.
        {{-8, 50, 110}, {20, 20, 20}, 120, 5, {true, true, true}, {0, 50, 100}},
        // 30 wide every 20 pixels: every second label leaves 10 free, enough for a gap of 10 but
        // not of 11 (then the first and the last alone); the fifth label crowds the last and gives
        // way.
        {sixAt20, thirty, 200, 10, {true, false, true, false, false, true}, sixAt20},
        {sixAt20, thirty, 200, 11, {true, false, false, false, false, true}, sixAt20},
        // Moving the last label in makes it crowd its neighbour.
        {{0, 40, 80}, {30, 30, 30}, 100, 5, {true, false, true}, {0, 40, 70}},
        // Not even the first and the last fit: the first alone.
        {{0, 10}, {30, 30}, 40, 5, {true, false}, {0, 10}},
        // A label wider than the picture starts at its left edge.
        {{-20}, {60}, 40, 5, {true}, {0}},
        {{}, {}, 100, 5, {}, {}},
    };
    for (Case k : cases) {
        EXPECT_EQ(ThinCategoryLabels(k.lefts, k.widths, k.limit, k.gap), k.shown) << k.limit << " " << k.gap;
        EXPECT_EQ(k.lefts, k.placed) << k.limit << " " << k.gap;
    }
}

// Labelled pictures label 1, 2 and 5 times each power of ten where they fit, else 1 and 5 times,
// else every k-th power of ten; inside a decade, plain steps.
TEST(TicksTest, LabelledLogTicksOneTwoFiveWhereTheyFit)
{
    struct Case
    {
        float lo, hi, length;
        std::vector<double> shown;
    };
    const std::vector<Case> cases = {
        // 2..500 with the automatic margin, on a 512-pixel picture's panel.
        {0.2f, 2.8f, 400, {2, 5, 10, 20, 50, 100, 200, 500}},
        // 1 to 2 crowds, 1 to 5 fits but 5 to 10 crowds: powers of ten.
        {0.2f, 2.8f, 100, {10, 100}},
        {0.0f, 2.0f, 250, {1, 2, 5, 10, 20, 50, 100}},
        // Twelve decades in 100 pixels: every third.
        {0, 12, 100, {1, 1e3, 1e6, 1e9, 1e12}},
    };
    const auto text = [](double) { return 17.0f; };
    for (const Case& k : cases) {
        const THxLabelList l = LabelledLogTicks(k.lo, k.hi, k.length, 4, text, Power);
        EXPECT_TRUE(l.Log);
        std::vector<double> shown;
        for (const THxLabel& tick : l)
            if (tick.ShowText)
                shown.push_back(QString::number(tick.linvalue, 'g', 6).toDouble());
        EXPECT_EQ(shown, k.shown) << k.lo << ".." << k.hi << " on " << k.length;
        // The unlabelled ticks stay at 2 to 9 times each power of ten.
        EXPECT_EQ(l.size(), LogTicks(k.lo, k.hi, 2, Power).size());
    }
    // 3 to 7 holds only the 5: plain steps of the numbers, as many as fit apart.
    const THxLabelList inside = LabelledLogTicks(std::log10(3.0f), std::log10(7.0f), 200, 4, text, Power);
    std::vector<float> numbers;
    for (const THxLabel& tick : inside)
        if (tick.ShowText)
            numbers.push_back(tick.linvalue);
    ASSERT_GE(numbers.size(), 3u);
    EXPECT_GE(numbers.front(), 3 - 1e-4f);
    EXPECT_LE(numbers.back(), 7 + 1e-4f);
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_GE((std::log10(numbers[i]) - std::log10(numbers[i - 1]))
                / (std::log10(7.0f) - std::log10(3.0f)) * 200,
            21 - 1e-3);
}

TEST(TicksTest, LogTicks)
{
    std::vector<float> zeroToTwo;
    for (int d : {0, 1}) {
        zeroToTwo.push_back(static_cast<float>(d));
        for (float s : LogSubDecades)
            zeroToTwo.push_back(static_cast<float>(d + s));
    }
    zeroToTwo.push_back(2);
    const THxLabelList a = LogTicks(0, 2, 5, Power);
    EXPECT_TRUE(a.Log);
    EXPECT_EQ(Values(a), zeroToTwo);
    EXPECT_EQ(Shown(a), (std::vector<float> {0, 1, 2}));
    EXPECT_FLOAT_EQ(a[1].linvalue, 2);
    EXPECT_FLOAT_EQ(a.back().linvalue, 100);

    // No decade inside and only one of 1, 2 or 5: plain steps, 3 to 7.
    const THxLabelList b = LogTicks(0.35f, 0.9f, 5, Power);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b.front().value, LogSubDecades[1]);
    EXPECT_EQ(b.back().value, LogSubDecades[5]);
    EXPECT_EQ(Shown(b).size(), 5u);
    EXPECT_EQ(FormatPlainNumber(ToDecimalForm(b.front().linvalue, 3), 3), "3.00");
    EXPECT_EQ(FormatPlainNumber(ToDecimalForm(b.back().linvalue, 3), 3), "7.00");

    // Seven decades, room for two numbers: every fourth decade is labelled.
    const THxLabelList c = LogTicks(0, 6, 2, Power);
    EXPECT_EQ(Shown(c), (std::vector<float> {0, 4}));
    EXPECT_EQ(
        std::count_if(c.begin(), c.end(), [](const THxLabel& l) { return l.value == std::floor(l.value); }),
        7);

    // Exponents beyond a single's range do not make the walk endless.
    EXPECT_LT(LogTicks(-1e30f, 1e30f, 3, Power).size(), 1000u);
}

// What a log axis labels, by the numbers it shows: at least two different ones whatever the
// range, as many as the room allows.
TEST(TicksTest, LogAxesAlwaysLabelTwoNumbers)
{
    struct TCase
    {
        double lo, hi; // displayed numbers
        int maxText;
        std::vector<double> shown;
    };
    const std::vector<TCase> cases = {
        {102000, 108600, 2, {102000, 104000, 106000, 108000}},
        {102000, 108600, 1, {102000, 104000, 106000, 108000}},
        {3, 11, 2, {5, 10}},
        {3, 11, 5, {5, 10}},
        {3, 110, 2, {10, 100}},
        {3, 110, 8, {5, 10, 20, 50, 100}},
        {1.5, 25, 2, {2, 20}},
        {30, 45, 3, {30, 40}},
        {30, 45, 4, {30, 35, 40, 45}},
        {0.0102, 0.0108, 2, {0.0102, 0.0104, 0.0106, 0.0108}},
        {1, 1e6, 2, {1, 1e4}},
        {1, 1e6, 8, {1, 10, 100, 1e3, 1e4, 1e5, 1e6}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " maxText " << c.maxText);
        const THxLabelList labels = LogTicks(
            static_cast<float>(std::log10(c.lo)), static_cast<float>(std::log10(c.hi)), c.maxText, Power);
        std::vector<double> shown;
        for (const THxLabel& l : labels)
            if (l.ShowText)
                shown.push_back(l.linvalue);
        ASSERT_EQ(shown.size(), c.shown.size());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], c.shown[i], c.shown[i] * 1e-5);
        const int digits = DistinctDigits(labels, 3, [](const THxLabel& l) { return Power(l.value); });
        EXPECT_LE(digits, 4);
    }
}

TEST(TicksTest, AxesMakeTicksFromTheChart)
{
    THxChart chart;
    chart.SetSize(300, 12 * TextHeight() + 40);
    chart.SetBackColor(TAlphaColors::White);
    chart.SetPanelRect({40, 0, 295, 12.0f * TextHeight()});
    chart.MinY = 0;
    chart.MaxY = 10;
    chart.SetYAutoScale(false);
    chart.YAxes->CreateLabels();
    EXPECT_EQ(Values(chart.YAxes->labels), (std::vector<float> {0, 2, 4, 6, 8, 10}));

    // A log axis on a short panel: maxText 2 gives labels at decades 0 and 4 (10 with a raised 4).
    TCanvas& canvas = chart.Buffer->Canvas();
    const float m = 3 * canvas.TextHeight("0");
    chart.SetPanelRect({40, 0, 295, 4 * m});
    chart.YAxes->SetLog(true);
    chart.MinY = 0;
    chart.MaxY = 6;
    chart.SetYAutoScale(false);
    chart.YAxes->CreateLabels();
    EXPECT_TRUE(chart.YAxes->labels.Log);
    EXPECT_EQ(Shown(chart.YAxes->labels), (std::vector<float> {0, 4}));
    EXPECT_EQ(chart.YAxes->ValueToLabel(4), 10000);
    EXPECT_DOUBLE_EQ(chart.YAxes->LabelToValue(100), 2);

    // Switched off, the axis takes no room and keeps its ticks.
    chart.YAxes->Visible = false;
    EXPECT_EQ(chart.YAxes->GetWidth(), 0);
    chart.XAxes->Visible = false;
    EXPECT_EQ(chart.XAxes->GetHeight(), 0);
    EXPECT_FALSE(chart.YAxes->CreateLogLabels(canvas));
}

TEST(TicksTest, CategoryTicksInsideTheRange)
{
    THxChart chart;
    for (const char* c : {"a", "b", "c"})
        chart.AddCategory(c, true);
    chart.MinX = 0.5f;
    chart.MaxX = 2;
    THxLabelList labels;
    ASSERT_TRUE(labels.GetTextLabels(chart));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].Text, "b");
    EXPECT_EQ(labels[0].value, 1);
    EXPECT_EQ(labels[1].Text, "c");
    EXPECT_TRUE(labels[1].ShowText);

    THxChart plain;
    labels.Log = true;
    EXPECT_FALSE(labels.GetTextLabels(plain));
    EXPECT_EQ(labels.size(), 2u);
}

TEST(TicksTest, AxisRoom)
{
    THxChart chart;
    chart.SetSize(300, 200);
    TCanvas& canvas = chart.Buffer->Canvas();
    const float h = canvas.TextHeight("0");
    EXPECT_FLOAT_EQ(chart.XAxes->GetHeight(), 1.5f * h + 6);
    chart.XAxes->SetTitle("Time");
    EXPECT_FLOAT_EQ(chart.XAxes->GetHeight(), 3 * h + 6);

    chart.YAxes->labels.clear();
    chart.YAxes->labels.push_back({0.25f, 0, true, false, {}});
    chart.YAxes->labels.push_back({-10, 0, false, false, {}});
    const float widest = std::max(MeasureNumber(canvas, 0.25, 2).Width, MeasureNumber(canvas, -10, 2).Width);
    EXPECT_FLOAT_EQ(chart.YAxes->GetWidth(), widest + 2 * canvas.TextWidth("0") + 6);
    chart.YAxes->SetTitle("IL6");
    EXPECT_FLOAT_EQ(chart.YAxes->GetWidth(), widest + std::nearbyint(2.5 * h) + 6);
}
