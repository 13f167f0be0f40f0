#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxAreaSeries.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/series/HxPointSeries.h"
#include "platform/Round.h"
#include "tests/PixelExtent.h"
#include "tests/chart/AutoRange.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr TAlphaColor White = TAlphaColors::White;
constexpr TAlphaColor Blue = TAlphaColors::Blue;

struct TExtent
{
    int Left, Top, Right, Bottom; // right and bottom exclusive; Right < 0 when the colour is absent
};

TExtent ExtentOf(const QImage& image, TAlphaColor color, QRect area = {})
{
    if (area.isNull())
        area = image.rect();
    TExtent e {area.right() + 1, area.bottom() + 1, -1, -1};
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qUnpremultiply(image.pixel(x, y)) == color) {
                e.Left = std::min(e.Left, x);
                e.Top = std::min(e.Top, y);
                e.Right = std::max(e.Right, x + 1);
                e.Bottom = std::max(e.Bottom, y + 1);
            }
    return e;
}

// The viewer's kind of chart: opaque black on white, 300 x 200.
class ChartPaintTest : public testing::Test
{
protected:
    ChartPaintTest()
    {
        chart.SetSize(300, 200);
        chart.SetFontColor(TAlphaColors::Black);
        chart.SetBackColor(White);
        chart.SetTitleColor(TAlphaColors::Black);
    }
    TAlphaColor At(float x, float y) const { return chart.Buffer->Pixel(RoundToInt(x), RoundToInt(y)); }
    THxChart chart;
};

} // namespace

TEST_F(ChartPaintTest, PointSquaresLandAtTheirMappedPosition)
{
    auto* s = new THxPointSeries(&chart);
    s->PointSize = 6;
    s->AddXY(0, 0, TAlphaColors::Red);
    s->AddXY(10, 10, TAlphaColors::Red);
    s->AddXY(4, 7, Blue);
    chart.Draw();
    const float x = chart.XValueToScreen(4);
    const float y = chart.YValueToScreen(7);
    const TExtent e = ExtentOf(chart.Buffer->Image(), Blue);
    EXPECT_EQ(e.Right - e.Left, 7);
    EXPECT_EQ(e.Bottom - e.Top, 7);
    EXPECT_EQ(e.Left, RoundToInt(x) - 3);
    EXPECT_NEAR(e.Top, y - 3, 0.51);
    ASSERT_EQ(s->Points.size(), 3u);
    EXPECT_EQ(s->Points[2].X + chart.PanelRect().Left, x);
}

TEST_F(ChartPaintTest, ErrorBarsReachTheMappedRows)
{
    // One point per series, so that no segment crosses the probed rows.
    const std::vector<std::tuple<const char*, float, float, TAlphaColor>> points
        = {{"a", 5, 2, Blue}, {"b", 20, 4, Blue}, {"c", 10, 0, TAlphaColors::Lime}};
    for (auto [label, y, e, colour] : points) {
        auto* s = new THxErrorSeries(&chart);
        s->PointSize = 6;
        s->SetColor(colour);
        s->AddLYE(label, y, e, true);
    }
    chart.Draw();
    EXPECT_EQ(std::pair(chart.MinY, chart.MaxY), AutoRange(3, 24));
    const QImage& img = chart.Buffer->Image();
    struct Case
    {
        float x, y, e;
    };
    for (const Case k : {Case {0, 5, 2}, Case {1, 20, 4}}) {
        const int x = RoundToInt(chart.XValueToScreen(k.x));
        const int top = RoundToInt(chart.YValueToScreen(k.y + k.e));
        const int bottom = RoundToInt(chart.YValueToScreen(k.y - k.e));
        const TExtent bar = ExtentOf(img, Blue, QRect(x, 0, 1, img.height()));
        EXPECT_NEAR(bar.Top, top, 1) << k.x;
        EXPECT_NEAR(bar.Bottom, bottom + 1, 1) << k.x;
        // Whiskers of 2 x PointSize at both ends, cut off at the panel's edge.
        const int left = std::max(x - 6, RoundToInt(chart.PanelRect().Left));
        const TExtent low = ExtentOf(img, Blue, QRect(x - 20, bar.Bottom - 1, 40, 1));
        EXPECT_EQ(low.Left, left) << k.x;
        EXPECT_EQ(low.Right, x + 6) << k.x;
        const TExtent high = ExtentOf(img, Blue, QRect(x - 20, bar.Top, 40, 1));
        EXPECT_EQ(high.Left, left) << k.x;
        EXPECT_EQ(high.Right, x + 6) << k.x;
    }
}

TEST_F(ChartPaintTest, AreaStripsTakeTheLeftPointsColour)
{
    auto* s = new THxAreaSeries(&chart);
    s->AddXY(0, 10, TAlphaColors::Red);
    s->AddXY(1, 20, TAlphaColors::Lime);
    s->AddXY(2, 15, Blue);
    chart.Draw();
    // The range starts at 10, so the strips reach down to the panel's bottom edge.
    const float base = chart.PanelRect().Bottom - 1;
    EXPECT_EQ(At(chart.XValueToScreen(0.5), base), TAlphaColors::Red);
    EXPECT_EQ(At(chart.XValueToScreen(1.5), base), TAlphaColors::Lime);
    EXPECT_EQ(At(chart.XValueToScreen(1.5), chart.PanelRect().Bottom - 1), TAlphaColors::Lime);
    EXPECT_EQ(ExtentOf(chart.Buffer->Image(), Blue).Right, -1);
}

TEST_F(ChartPaintTest, LayoutTitleAndAxisColours)
{
    chart.Draw();
    EXPECT_EQ(chart.PanelRect().Top, 0);
    EXPECT_EQ(chart.PanelRect().Right, 295);

    chart.SetTitle("Subject 1");
    chart.SetBackColor(0xFF123456);
    chart.SetTitleColor(TAlphaColors::White);
    chart.Draw();
    const TTextExtentI title = TextExtentRounded(chart.Buffer->Canvas(), "Subject 1");
    EXPECT_EQ(chart.PanelRect().Top, 2 * title.Height);
    const TExtent ink
        = ExtentOf(chart.Buffer->Image(), TAlphaColors::White, QRect(0, 0, 300, title.Height * 2));
    EXPECT_GE(ink.Top, chart.PanelRect().Top / 4);
    EXPECT_LE(ink.Bottom, chart.PanelRect().Top / 4 + title.Height);
    EXPECT_NEAR((ink.Left + ink.Right) / 2.0, 150, 2);

    const TAlphaColor axis = 0xFFEDCBA9;
    const TRectF p = chart.PanelRect();
    EXPECT_EQ(At(p.Left - 1, (p.Top + p.Bottom) / 2), axis);
    EXPECT_EQ(At((p.Left + p.Right) / 2, p.Bottom), axis);
    EXPECT_EQ(At(p.Left + 5, p.Top + 5), 0xFF123456);
    EXPECT_EQ(chart.Buffer->Width(), 300);

    // A background equal to the title colour turns the title into the inverse colour.
    chart.SetTitleColor(TAlphaColors::Black);
    chart.SetBackColor(TAlphaColors::Black);
    chart.Draw();
    EXPECT_EQ(chart.TitleColor(), TAlphaColors::White);
}

TEST_F(ChartPaintTest, TinyControlsStillGetAPanel)
{
    chart.SetSize(4, 3);
    chart.Draw();
    EXPECT_EQ(chart.PanelRect().Width(), 10);
    EXPECT_EQ(chart.PanelRect().Height(), 10);
    EXPECT_EQ(chart.SerBitmap->Width(), 10);
}

TEST_F(ChartPaintTest, RubberBandOnTheControlOnly)
{
    chart.Zooming = true;
    chart.Zoomrect = {100, 50, 150, 120};
    const QImage shown = chart.grab().toImage();
    EXPECT_EQ(shown.pixel(100, 80), TAlphaColors::Black);
    EXPECT_EQ(shown.pixel(125, 50), TAlphaColors::Black);
    EXPECT_EQ(chart.Buffer->Pixel(100, 80), White);
    EXPECT_EQ(chart.Buffer->Pixel(125, 50), White);
}

namespace {

// Words of ink in the row band below the horizontal axis: runs of inked columns, a blank run of
// at least minGap columns ending a word.
std::vector<std::pair<int, int>> InkWords(const QImage& img, int top, int bottom, int minGap)
{
    std::vector<std::pair<int, int>> words;
    int blank = minGap;
    for (int x = 0; x < img.width(); ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y)
            ink = qUnpremultiply(img.pixel(x, y)) != White;
        if (!ink) {
            ++blank;
            continue;
        }
        if (blank >= minGap)
            words.push_back({x, x + 1});
        words.back().second = x + 1;
        blank = 0;
    }
    return words;
}

} // namespace

TEST_F(ChartPaintTest, CategoryLabelsStaySeparateAndInsideThePicture)
{
    const QStringList demo = {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28"};
    const QStringList eight = {"Day 0", "Day 1", "Day 3", "Day 7", "Day 10", "Day 14", "Day 21", "Day 28"};
    enum TShown {
        All,
        Some,
        Either
    };
    struct Case
    {
        QStringList times;
        int size;
        TShown shown;
    };
    const std::vector<Case> cases = {{demo, 512, All}, {eight, 512, Either}, {eight, 768, All},
        {demo, 256, Some}, {eight, 256, Some}, {eight, 128, Some}};
    for (const Case& k : cases) {
        THxChart c;
        c.SetSize(k.size, k.size);
        c.SetBackColor(White);
        c.SetTitleColor(TAlphaColors::Black);
        c.SetTitle("S1");
        for (const QString& t : k.times)
            c.AddCategory(t, false);
        c.Draw();
        const THxLabelList& labels = c.XAxes->labels;
        ASSERT_EQ(labels.size(), static_cast<std::size_t>(k.times.size()));
        // Every k-th label from the first is shown, and the last, before which the k-th may give
        // way.
        std::size_t step = 1;
        while (step < labels.size() && !labels[step].ShowText)
            ++step;
        const std::size_t last = labels.size() - 1;
        const std::size_t givesWay = last / step * step;
        std::vector<QString> shown;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i != givesWay || i == last) {
                EXPECT_EQ(labels[i].ShowText, i == last || i % step == 0) << k.size << " #" << i;
            }
            if (labels[i].ShowText)
                shown.push_back(labels[i].Text);
        }
        if (k.shown != Either) {
            EXPECT_EQ(step == 1, k.shown == All) << k.size << " " << k.times.size();
        }
        TCanvas& canvas = c.Buffer->Canvas();
        const int h = TextExtentRounded(canvas, "0").Height;
        const int gap = TextExtentRounded(canvas, "0").Width;
        const int top = RoundToInt(c.PanelRect().Bottom) + c.MarkSize + 2;
        // A space inside a label leaves fewer blank columns than the gap between labels.
        const auto words = InkWords(c.Buffer->Image(), top, top + h - 2, gap - 1);
        ASSERT_EQ(words.size(), shown.size()) << k.size << " " << k.times.size();
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Each label is whole: its ink is as wide as its text, inside the picture.
            const int w = TextExtentRounded(canvas, shown[i]).Width;
            EXPECT_NEAR(words[i].second - words[i].first, w, 3) << shown[i].toStdString() << " " << k.size;
            EXPECT_GE(words[i].first, 0);
            EXPECT_LE(words[i].second, k.size);
        }
    }
}

TEST_F(ChartPaintTest, CategoryLabelsThatFitStayCentredOnTheirTicks)
{
    // Narrow enough for the last one, on the panel's right edge, to fit as well.
    for (const char* t : {"a", "b", "c"})
        chart.AddCategory(t, false);
    chart.Draw();
    TCanvas& canvas = chart.Buffer->Canvas();
    const int h = TextExtentRounded(canvas, "0").Height;
    const int top = RoundToInt(chart.PanelRect().Bottom) + chart.MarkSize + 2;
    const auto words = InkWords(chart.Buffer->Image(), top, top + h - 2, 3);
    ASSERT_EQ(words.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const float centre
            = (words[static_cast<std::size_t>(i)].first + words[static_cast<std::size_t>(i)].second) / 2.0f;
        EXPECT_NEAR(centre, chart.XValueToScreen(i), 2) << i;
        EXPECT_TRUE(chart.XAxes->labels[static_cast<std::size_t>(i)].ShowText);
    }
}

// A program that hands the chart NaN or infinite values still gets a chart scaled to the rest.
TEST_F(ChartPaintTest, ValuesThatAreNotFiniteAreLeftOutOfTheScale)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        std::vector<float> y;
        float minY, maxY;
    };
    // Error bars of 1 around each value.
    const std::vector<Case> cases = {
        {{nan, 1, 3}, 0, 4},
        {{1, inf, 3}, 0, 4},
        {{-inf, 2, 5}, 1, 6},
        {{2, nan}, 1, 3},
        {{nan}, -1, 1},
    };
    for (const Case& k : cases) {
        THxChart c;
        c.SetSize(300, 200);
        c.SetBackColor(White);
        auto* s = new THxErrorSeries(&c);
        for (std::size_t i = 0; i < k.y.size(); ++i)
            s->AddLYE(QString::number(i), k.y[i], 1, false);
        c.Draw();
        // Without a finite value the range is the empty one widened, else the data's with margins.
        const bool none = std::none_of(k.y.begin(), k.y.end(), [](float v) { return std::isfinite(v); });
        const auto range = none ? std::pair(k.minY, k.maxY) : AutoRange(k.minY, k.maxY);
        EXPECT_EQ(std::pair(c.MinY, c.MaxY), range) << k.y[1];
        EXPECT_FALSE(c.YAxes->labels.empty());
    }

    // The finite points land where they belong on both axes.
    auto* s = new THxPointSeries(&chart);
    s->PointSize = 6;
    s->AddXY(nan, 1, TAlphaColors::Red);
    s->AddXY(0, inf, TAlphaColors::Red);
    s->AddXY(0, 0, TAlphaColors::Red);
    s->AddXY(10, 10, TAlphaColors::Red);
    s->AddXY(4, 7, Blue);
    chart.Draw();
    EXPECT_EQ(std::pair(chart.MinX, chart.MaxX), AutoRange(0, 10));
    EXPECT_EQ(std::pair(chart.MinY, chart.MaxY), AutoRange(0, 10));
    const TExtent e = ExtentOf(chart.Buffer->Image(), Blue);
    EXPECT_EQ(e.Left, RoundToInt(chart.XValueToScreen(4)) - 3);
    EXPECT_NEAR(e.Top, chart.YValueToScreen(7) - 3, 0.51);
}

namespace {

// What the window shows, read back from its backing store, old pixels included.
QImage OnScreen(QWidget& window)
{
    return window.screen()->grabWindow(window.winId()).toImage();
}

} // namespace

// A chart with a see-through background shows what lies beneath it, never its own old pixels.
TEST(ChartSeeThroughTest, OnlyAnOpaqueBackgroundHidesWhatLiesBeneath)
{
    QWidget window;
    window.resize(300, 200);
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, Qt::red);
    window.setPalette(palette);
    auto* c = new THxChart(&window);
    c->setGeometry(0, 0, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case
    {
        TAlphaColor back;
        QRgb shown; // at the place of the earlier rubber band
    };
    for (const Case k : {Case {0, qRgb(255, 0, 0)}, Case {0xFFFFFFFF, qRgb(255, 255, 255)}}) {
        c->SetBackColor(k.back);
        c->Zooming = true;
        c->Zoomrect = {100, 50, 150, 120};
        c->repaint();
        EXPECT_EQ(OnScreen(window).pixel(100, 80), ContrastColor(k.back) | 0xFF000000u) << k.back;
        c->Zooming = false;
        c->repaint();
        const QRgb shown = OnScreen(window).pixel(100, 80);
        EXPECT_NEAR(qRed(shown), qRed(k.shown), 2) << k.back;
        EXPECT_NEAR(qGreen(shown), qGreen(k.shown), 2) << k.back;
        EXPECT_NEAR(qBlue(shown), qBlue(k.shown), 2) << k.back;
    }
}

TEST_F(ChartPaintTest, CornerIconOnlyWithItsHandler)
{
    const QRect corner(0, 200 - 16, 16, 16);
    chart.Draw();
    EXPECT_EQ(ExtentOf(chart.Buffer->Image(), TAlphaColors::Black, corner).Right, -1);
    chart.OnXYCornerClick = [](TPaintBox*, TMouseButton, TShiftState, float, float) {};
    chart.Draw();
    const TExtent black = ExtentOf(chart.Buffer->Image(), TAlphaColors::Black, corner);
    EXPECT_GE(black.Left, 0);
    EXPECT_LE(black.Right, 16);
    EXPECT_GE(black.Top, 200 - 16);
    // The dark half of the disc lies on one side of the icon, the light half on the other.
    const QImage& img = chart.Buffer->Image();
    EXPECT_NE(img.pixel(4, 200 - 8), img.pixel(11, 200 - 8));
}

TEST_F(ChartPaintTest, PointHitTestAndOnSerPoint)
{
    auto* s = new THxPointSeries(&chart);
    s->PointSize = 3;
    for (int i = 0; i < 10; ++i)
        s->AddXY(static_cast<float>(i), static_cast<float>(i));
    EXPECT_FALSE(s->MouseIn(0, 0)); // never painted
    chart.Draw();
    std::vector<int> reported;
    chart.OnSerPoint = [&](THxSeries* ser, int n) {
        EXPECT_EQ(ser, s);
        reported.push_back(n);
    };
    auto screen = [&](int i) { return std::pair {chart.XValueToScreen(i), chart.YValueToScreen(i)}; };
    auto [x4, y4] = screen(4);
    auto [x5, y5] = screen(5);
    EXPECT_TRUE(s->MouseIn(x4 + 5.9f, y4));
    EXPECT_FALSE(s->MouseIn(x4 + 6.1f, y4 + 20));
    EXPECT_TRUE(s->MouseIn(x4, y4));
    EXPECT_EQ(reported, (std::vector<int> {4}));
    EXPECT_EQ(s->Highlighted(), 4);
    EXPECT_TRUE(s->MouseIn(x5, y5));
    EXPECT_TRUE(s->MouseIn(x4, y4));
    EXPECT_EQ(reported, (std::vector<int> {4, 5, 4}));

    s->AddXY(11, 11);
    EXPECT_FALSE(s->MouseIn(x4, y4)); // changed since the last paint
    s->PointSize = 0;
    chart.Draw();
    EXPECT_FALSE(s->MouseIn(x4, y4));
}

TEST_F(ChartPaintTest, ImageFiles)
{
    new THxErrorSeries(&chart);
    chart.SetTitle("S1");
    QTemporaryDir dir;
    const QString file = dir.filePath("chart.png");
    chart.SaveToFile(file);
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), QSize(300, 200));
    EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied), chart.Buffer->Image());

    TBitmap bmp(120, 90);
    chart.CopyToBitmap(bmp);
    EXPECT_EQ(bmp.Width(), 120);
    EXPECT_EQ(bmp.Height(), 90);
    EXPECT_EQ(chart.Buffer->Width(), 300);
    TBitmap empty(0, 0);
    chart.CopyToBitmap(empty);
    EXPECT_EQ(empty.Width(), 300);
}

TEST_F(ChartPaintTest, ClipboardCopyAtTwiceTheSize)
{
    chart.AddCategory("t1", true);
    chart.AddCategory("t2", true);
    (new THxErrorSeries(&chart))->AddLYE("t1", 1, 0.5f, true);
    chart.Draw();
    const TRectF p1 = chart.PanelRect();
    const QImage before = chart.Buffer->Image().copy();
    const TAlphaColor axis = chart.AxisColor();
    // The tick mark under the first category, below the axis line.
    auto markLength = [&](const QImage& img, const TRectF& p, float x) {
        int n = 0;
        for (int y = RoundToInt(p.Bottom);
             y < img.height() && qUnpremultiply(img.pixel(RoundToInt(x), y)) == axis; ++y)
            ++n;
        return n;
    };
    const int mark1 = markLength(before, p1, chart.XValueToScreen(0));
    EXPECT_EQ(mark1, 6);

    chart.CopyToClipboard(2, false);
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copy.size(), QSize(600, 400));
    EXPECT_EQ(chart.MarkSize, 6);
    EXPECT_EQ(chart.Buffer->Canvas().Font().Size, DefaultFont.Size);
    EXPECT_EQ(chart.Buffer->Canvas().Stroke().Thickness, 1);
    EXPECT_EQ(chart.Buffer->Image(), before);

    // Re-render at double size to know where the copy put its panel.
    THxChart big;
    big.SetSize(600, 400);
    big.SetBackColor(White);
    big.AddCategory("t1", true);
    big.AddCategory("t2", true);
    (new THxErrorSeries(&big))->AddLYE("t1", 1, 0.5f, true);
    big.MarkSize = 12;
    big.Buffer->Canvas().Font().Size = 24;
    big.Draw();
    const TRectF p2 = big.PanelRect();
    EXPECT_GT(p2.Left, 2 * p1.Left - 4);
    EXPECT_GE(
        markLength(copy.convertToFormat(QImage::Format_ARGB32_Premultiplied), p2, big.XValueToScreen(0)), 12);
}

TEST_F(ChartPaintTest, StretchedClipboardCopyEnlargesTheScreenPanel)
{
    auto* s = new THxPointSeries(&chart);
    s->PointSize = 6;
    s->AddXY(0, 0, TAlphaColors::Red);
    s->AddXY(10, 10, TAlphaColors::Red);
    s->AddXY(5, 5, Blue);
    chart.Draw();
    struct Case
    {
        bool stretch;
        int side;
    };
    // Redrawn, the point keeps its own size; stretched, the on-screen square is enlarged.
    for (const Case k : {Case {false, 7}, Case {true, 14}}) {
        chart.CopyToClipboard(2, k.stretch);
        const QImage copy = QGuiApplication::clipboard()->image();
        ASSERT_EQ(copy.size(), QSize(600, 400));
        const TExtent e = ExtentOf(copy, Blue);
        EXPECT_NEAR(e.Right - e.Left, k.side, 1) << k.stretch;
        EXPECT_NEAR(e.Bottom - e.Top, k.side, 1) << k.stretch;
        EXPECT_EQ(chart.Buffer->Width(), 300);
    }
}

// The viewer's charts from the smallest size up: every marker and whisker lies whole inside the
// panel, the first and last categories stand half a step inside it, and the highest cap keeps
// off the top edge.
TEST(ChartMarginTest, MarkersAndCapsStayWholeInsideThePanel)
{
    for (const int size : {64, 128, 256, 512}) {
        for (const int categories : {1, 3, 8}) {
            SCOPED_TRACE(testing::Message() << size << " px, " << categories << " categories");
            THxChart chart;
            chart.SetSize(size, size);
            chart.SetBackColor(White);
            chart.SetTitle("S1");
            auto* s = new THxErrorSeries(&chart);
            s->PointSize = 6;
            s->SetColor(Blue);
            for (int i = 0; i < categories; ++i)
                s->AddLYE(
                    QString("Day %1").arg(i), static_cast<float>(10 * i), static_cast<float>(1 + i), false);
            chart.Draw();
            const TBitmap& panel = *chart.SerBitmap;
            const TRect e = ExtentWhere(panel, [](TAlphaColor c) { return c == Blue; });
            EXPECT_GT(e.Left, 0);
            EXPECT_GT(e.Top, 0);
            EXPECT_LT(e.Right, panel.Width());
            EXPECT_LT(e.Bottom, panel.Height());
            // Half a category step, or more where the panel is too narrow for that.
            EXPECT_LE(chart.MinX, -0.5f);
            EXPECT_GE(chart.MaxX, categories - 0.5f);
            if (size >= 256) {
                EXPECT_FLOAT_EQ(chart.MinX, -0.5f);
                EXPECT_FLOAT_EQ(chart.MaxX, categories - 0.5f);
            }
        }
    }
}

// On the log scale the autoscaled range leaves 4 % of the data range free at each end, as on the
// linear one, and a bar without a lower end runs to the bottom edge without a whisker there.
TEST_F(ChartPaintTest, OpenBarsRunToTheBottomWithoutAWhisker)
{
    chart.YAxes->SetLog(true);
    auto* s = new THxErrorSeries(&chart);
    s->PointSize = 6;
    s->SetColor(Blue);
    const float inf = std::numeric_limits<float>::infinity();
    s->AddLYE("a", 1, 0.5f, 0.5f, false);
    s->AddLYE("b", 2, inf, 0.5f, false);
    chart.Draw();
    EXPECT_FLOAT_EQ(chart.MinY, 0.5f - 0.08f);
    EXPECT_FLOAT_EQ(chart.MaxY, 2.5f + 0.08f);
    const TBitmap& panel = *chart.SerBitmap;
    const int x = RoundToInt(chart.XValueToBitmap(1));
    const int bottom = panel.Height() - 1;
    EXPECT_EQ(panel.Pixel(x, bottom), Blue);
    // Only the bar itself in the bottom rows: no whisker.
    for (int y = bottom - 2; y <= bottom; ++y) {
        EXPECT_NE(panel.Pixel(x - 3, y), Blue) << y;
        EXPECT_NE(panel.Pixel(x + 3, y), Blue) << y;
    }
    // The closed bar still has both whiskers.
    const int x0 = RoundToInt(chart.XValueToBitmap(0));
    const int low = RoundToInt(chart.YValueToBitmap(0.5));
    const TExtent whisker = ExtentOf(panel.Image(), Blue, QRect(x0 - 6, low - 1, 3, 3));
    EXPECT_GE(whisker.Right, 0);
}

// A broken line stops at the point before the break and starts again at the point after it.
TEST_F(ChartPaintTest, ABrokenLineLeavesAGap)
{
    auto* s = new THxErrorSeries(&chart);
    s->PointSize = 2;
    s->SetColor(Blue);
    s->AddLYE("a", 1, 0, false);
    s->AddLYE("b", 1, 0, false);
    s->BreakLine();
    s->AddLYE("c", 1, 0, false);
    s->AddLYE("d", 1, 0, false);
    chart.Draw();
    EXPECT_TRUE(s->JoinsPrevious(1));
    EXPECT_FALSE(s->JoinsPrevious(2));
    EXPECT_TRUE(s->JoinsPrevious(3));
    const TBitmap& panel = *chart.SerBitmap;
    const int y = RoundToInt(chart.YValueToBitmap(1));
    const auto mid = [&](double a, double b) { return RoundToInt(chart.XValueToBitmap((a + b) / 2)); };
    EXPECT_EQ(panel.Pixel(mid(0, 1), y), Blue);
    EXPECT_NE(panel.Pixel(mid(1, 2), y), Blue);
    EXPECT_EQ(panel.Pixel(mid(2, 3), y), Blue);
    // A new start after the points are cleared joins again.
    s->Clear();
    s->AddLYE("a", 1, 0, false);
    s->AddLYE("b", 1, 0, false);
    s->AddLYE("c", 1, 0, false);
    EXPECT_TRUE(s->JoinsPrevious(2));
}
