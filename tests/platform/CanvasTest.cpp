/*
 * Tests the drawing rules the plotting code relies on. Round rounds halves to even and RoundToInt
 * clamps, the default font resolves to DejaVu Sans with known metrics, and fractional font sizes
 * scale text. FillRect and one-pixel lines cover half-open pixel ranges, measured with ExtentOf.
 * Canvas state is saved and restored, and nested scenes close in order. Scaled bitmaps keep sharp
 * blocks when smoothing is off, and text is drawn in the fill colour with anti-aliasing.
 */
#include "platform/Bitmap.h"
#include "platform/Round.h"
#include "tests/PixelExtent.h"

#include <QFontInfo>
#include <gtest/gtest.h>

namespace {

constexpr TAlphaColor White = TAlphaColors::White;
constexpr TAlphaColor Red = TAlphaColors::Red;

// All four edges must match; as the FillRect cases show, Right and Bottom are exclusive.
bool SameRect(const TRect& a, const TRect& b)
{
    return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

} // namespace

TEST(RoundTest, RoundsHalfToEven)
{
    // Halves go to the even neighbour: 2.5 becomes 2 and 1.5 becomes 2. Values just off the half,
    // such as 2.4999 and 2.5001, round normally, and 1e17 passes through unchanged.
    const std::vector<std::pair<double, double>> cases = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2},
        {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {1e17, 1e17}, {-7.0, -7}};
    for (auto [in, out] : cases)
        EXPECT_EQ(Round(in), out) << in;
    // Values out of int range clamp to the limit, and NaN becomes 0.
    EXPECT_EQ(RoundToInt(1e30), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundToInt(std::nan("")), 0);
}

TEST(CanvasTest, DefaultFontResolvesToDejaVuSans)
{
    EXPECT_EQ(DefaultFont.Family, "DejaVu Sans");
    EXPECT_EQ(DefaultFont.Size, 12.0f);
    TBitmap bmp(40, 20);
    TCanvas& c = bmp.Canvas();
    // Drawing text inside an explicit scene must succeed on a 40×20 bitmap.
    ASSERT_TRUE(c.BeginScene());
    bmp.Clear(White);
    c.Fill().Color = TAlphaColors::Black;
    c.FillText({0, 0, 40, 20}, "0", false, 1, TTextAlign::Leading, TTextAlign::Leading);
    c.EndScene();
    EXPECT_EQ(QFontInfo(QFont("DejaVu Sans")).family(), "DejaVu Sans");
    // A missing font would render boxes whose advance equals the pixel size.
    EXPECT_NEAR(c.TextWidth("0"), 7.625, 0.01);
    EXPECT_LT(ExtentOf(bmp, White).Right, 41);
}

TEST(CanvasTest, FractionalFontSizesScaleTextMetrics)
{
    TBitmap bmp(10, 10);
    TCanvas& c = bmp.Canvas();
    const float w12 = c.TextWidth("1000");
    c.Font().Size = 9;
    const float w9 = c.TextWidth("1000");
    c.Font().Size = 9.5f;
    const float w95 = c.TextWidth("1000");
    // 9 / 12 = 0.75 within 0.03. w95 strictly between w9 and w12 shows that 9.5 is not rounded to
    // a whole size.
    EXPECT_NEAR(w9 / w12, 0.75, 0.03);
    EXPECT_GT(w95, w9);
    EXPECT_LT(w95, w12);
}

TEST(CanvasTest, RectanglesFillHalfOpenPixelRanges)
{
    struct Case
    {
        TRectF rect;
        TRect pixels;
    };
    const std::vector<Case> cases = {
        {{2, 3, 7, 5}, {2, 3, 7, 5}},
        {{0, 0, 1, 1}, {0, 0, 1, 1}},
        {{10, 10, 20, 12}, {10, 10, 20, 12}},
        {{-5, -5, 3, 2}, {0, 0, 3, 2}},
    };
    for (const Case& k : cases) {
        TBitmap bmp(32, 32);
        bmp.Clear(White);
        bmp.Canvas().Fill().Color = Red;
        bmp.Canvas().FillRect(k.rect);
        EXPECT_TRUE(SameRect(ExtentOf(bmp, Red), k.pixels)) << k.rect.Left << "," << k.rect.Top;
    }
}

TEST(CanvasTest, OnePixelLinesLightTheirColumnAndRow)
{
    struct Case
    {
        TPointF a, b;
        TRect pixels;
    };
    const std::vector<Case> cases = {
        {{5, 2}, {5, 20}, {5, 2, 6, 20}},
        {{3, 8}, {25, 8}, {3, 8, 25, 9}},
        {{0, 0}, {0, 31}, {0, 0, 1, 31}},
        {{20, 30}, {20, 10}, {20, 10, 21, 30}},
    };
    for (const Case& k : cases) {
        TBitmap bmp(32, 32);
        bmp.Clear(White);
        bmp.Canvas().Stroke().Color = Red;
        bmp.Canvas().DrawLine(k.a, k.b);
        // A line of length n covers n pixels: the end with the larger coordinate stays unlit,
        // whichever way the line is drawn.
        const TRect e = ExtentOf(bmp, Red);
        EXPECT_TRUE(SameRect(e, k.pixels)) << e.Left << "," << e.Top << "," << e.Right << "," << e.Bottom;
    }
}

TEST(CanvasTest, StateStackAndNestedScenes)
{
    TBitmap bmp(8, 8);
    TCanvas& c = bmp.Canvas();
    c.Fill().Color = Red;
    {
        // When the saver leaves scope, it restores both the fill colour and the font size, even
        // though the size was changed to 20.
        TCanvasStateSaver saver(c);
        c.Fill().Color = White;
        c.Font().Size = 20;
        EXPECT_EQ(c.Fill().Color, White);
    }
    EXPECT_EQ(c.Fill().Color, Red);
    EXPECT_EQ(c.Font().Size, DefaultFont.Size);

    EXPECT_FALSE(c.InScene());
    ASSERT_TRUE(c.BeginScene());
    // Scenes nest: after two BeginScene calls, one EndScene leaves the canvas in a scene, and only
    // the second closes it.
    ASSERT_TRUE(c.BeginScene());
    c.EndScene();
    EXPECT_TRUE(c.InScene());
    c.FillRect({0, 0, 8, 8});
    c.EndScene();
    EXPECT_FALSE(c.InScene());
    EXPECT_EQ(bmp.Pixel(7, 7), Red);
    // A bitmap can be resized once its scenes are closed.
    bmp.SetSize(4, 4);
    EXPECT_EQ(bmp.Width(), 4);
}

TEST(CanvasTest, SceneOnEmptyBitmapFails)
{
    TBitmap bmp;
    // An empty bitmap has nothing to draw on, so a scene cannot start.
    EXPECT_FALSE(bmp.Canvas().BeginScene());
    EXPECT_FALSE(bmp.Canvas().InScene());
}

TEST(CanvasTest, BitmapDrawingWithoutSmoothingKeepsBlocks)
{
    TBitmap src(2, 1);
    src.Canvas().Fill().Color = Red;
    src.Canvas().FillRect({0, 0, 1, 1});
    src.Canvas().Fill().Color = TAlphaColors::Blue;
    src.Canvas().FillRect({1, 0, 2, 1});
    TBitmap dst(8, 4);
    dst.Clear(White);
    // The last argument, false, turns smoothing off: each source pixel of the 2×1 bitmap becomes a
    // 4×4 block, with a hard edge at x = 4.
    dst.Canvas().DrawBitmap(src, {0, 0, 2, 1}, {0, 0, 8, 4}, 1, false);
    EXPECT_TRUE(SameRect(ExtentOf(dst, Red), {0, 0, 4, 4}));
    EXPECT_TRUE(SameRect(ExtentOf(dst, TAlphaColors::Blue), {4, 0, 8, 4}));
}

TEST(CanvasTest, TextUsesFillColourAndIsAntiAliased)
{
    TBitmap bmp(60, 20);
    bmp.Clear(White);
    TCanvas& c = bmp.Canvas();
    c.Fill().Color = TAlphaColors::Black;
    // A red stroke is set so that any red pixel would show text drawn with the stroke instead of
    // the fill.
    c.Stroke().Color = Red;
    c.FillText({0, 0, 60, 20}, "Wg8", false, 1, TTextAlign::Leading, TTextAlign::Leading);
    int black = 0, grey = 0, red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x) {
            const TAlphaColor p = bmp.Pixel(x, y);
            black += p == TAlphaColors::Black;
            red += p == Red;
            // Grey counts pixels that are neither white nor black and have equal red and green
            // channels, which are the partly covered edge pixels of the text.
            grey += p != White && p != TAlphaColors::Black && qRed(p) == qGreen(p);
        }
    EXPECT_GT(black, 0);
    EXPECT_GT(grey, 0);
    EXPECT_EQ(red, 0);
}
