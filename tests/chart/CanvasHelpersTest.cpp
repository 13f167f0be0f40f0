/*
 * Checks the canvas helpers by drawing on a 300 x 300 bitmap cleared to white and measuring where
 * non-white or given-colour pixels land. Each test clears the bitmap, draws through one helper,
 * then compares the pixel extent with a box worked out from the font's text size. The fixture sets
 * fill and stroke to black, and some tests change them before drawing.
 */
#include "chart/CanvasHelpers.h"
#include "platform/Bitmap.h"
#include "tests/PixelExtent.h"

#include <gtest/gtest.h>

namespace {

constexpr TAlphaColor White = TAlphaColors::White;

// The bounding box of every pixel that is not the background.
TRect Ink(const TBitmap& bmp, TAlphaColor background = White)
{
    return ExtentWhere(bmp, [background](TAlphaColor c) { return c != background; });
}

class CanvasHelpersTest : public testing::Test
{
protected:
    CanvasHelpersTest()
        : bmp(300, 300)
    {
        // Clearing to white first makes every non-white pixel come from the draw under test.
        bmp.Clear(White);
        canvas().Fill().Color = TAlphaColors::Black;
        canvas().Stroke().Color = TAlphaColors::Black;
    }
    TCanvas& canvas() { return bmp.Canvas(); }
    TBitmap bmp;
};

} // namespace

// The sizes below are DejaVu Sans's at 12 px (the bundled font the chart uses), in its 1/64 px
// advances: a line is 894/64 = 13.96875 px high.
TEST_F(CanvasHelpersTest, ExtentsAreTheCanvasMetrics)
{
    const TSizeF f = TextExtentF(canvas(), "Quilc Viewer 1.0");
    EXPECT_EQ(f.Width, 97.71875f); // 6254/64
    EXPECT_EQ(f.Height, 13.96875f);
    const TTextExtentI r = TextExtentRounded(canvas(), "Quilc Viewer 1.0");
    EXPECT_EQ(r.Width, 98);
    EXPECT_EQ(r.Height, 14);
}

// The ink of a text lies inside the box TextOutAt lays out at (left, top); a glyph may reach a
// pixel beyond its advance, so the right edge has one pixel of slack.
TEST_F(CanvasHelpersTest, AlignedTextStartsWhereItsCodeSays)
{
    const QString text = "Wide text";
    // With integer halves, centring puts the left edge at 100 - 57/2 = 72, and a middle vertical
    // alignment puts the top at 100 - 14/2 = 93.
    const TTextExtentI e = {57, 14}; // 57.39 x 13.97 rounded
    struct Case
    {
        int hAlign, vAlign;
        int left, top;
    };
    const std::vector<Case> cases = {
        {0, 0, 100, 100},
        {1, 0, 100 - e.Width / 2, 100},
        {2, 0, 100 - e.Width, 100},
        {0, 1, 100, 100 - e.Height / 2},
        {2, 2, 100 - e.Width, 100 - e.Height},
    };
    for (const Case& k : cases) {
        bmp.Clear(White);
        TextOutAligned(canvas(), 100, 100, k.hAlign, k.vAlign, text);
        const TRect ink = Ink(bmp);
        EXPECT_GE(ink.Left, k.left) << k.hAlign << k.vAlign;
        // The left edge may sit up to 2 pixels inside the box, where a glyph starts after its side
        // bearing.
        EXPECT_LE(ink.Left, k.left + 2) << k.hAlign << k.vAlign;
        EXPECT_LE(ink.Right, k.left + e.Width + 1) << k.hAlign << k.vAlign;
        EXPECT_GE(ink.Top, k.top) << k.hAlign << k.vAlign;
        EXPECT_LE(ink.Bottom, k.top + e.Height) << k.hAlign << k.vAlign;
    }
}

TEST_F(CanvasHelpersTest, RotatedTextReadsUpwardsFromItsOrigin)
{
    const QString text = "Rotated title";
    const TTextExtentI e = {74, 14}; // 74.11 x 13.97 rounded
    // At 90 degrees the text runs upward from (8, 200), so its ink spans about x 8..22 and y
    // 126..200 (200 - 74). The checks below allow a few pixels of slack at each end.
    TextOutRotated(canvas(), 8, 200, text, 90);
    const TRect ink = Ink(bmp);
    EXPECT_GE(ink.Left, 8);
    EXPECT_LE(ink.Right, 8 + e.Height);
    EXPECT_LE(ink.Bottom, 200);
    EXPECT_GE(ink.Bottom, 200 - 3);
    EXPECT_GE(ink.Top, 200 - e.Width - 1);
    EXPECT_LE(ink.Top, 200 - e.Width + 3);
    // The helper must restore the canvas matrix, or every later draw would be rotated too.
    EXPECT_TRUE(canvas().State.Matrix.isIdentity());
}

TEST_F(CanvasHelpersTest, TextInBoxFillsAnExactBox)
{
    const QString text = "Box";
    // Centred, the box starts at 150 - 11.13 = 138.87 by 150 - 6.98 = 143.02.
    const TSizeF e = {22.265625f, 13.96875f}; // 1425/64 x 894/64
    struct Case
    {
        int hAlign, vAlign;
        float left, top;
    };
    // Framework order: 0 centre, 1 leading, 2 trailing.
    const std::vector<Case> cases = {
        {0, 0, 150 - e.Width / 2, 150 - e.Height / 2},
        {1, 1, 150, 150},
        {2, 2, 150 - e.Width, 150 - e.Height},
    };
    for (const Case& k : cases) {
        bmp.Clear(White);
        // A green fill is set before each call so the checks below can see that TextInBox restores
        // it and never paints with it.
        canvas().Fill().Color = TAlphaColors::Green;
        TextInBox(canvas(), 150, 150, text, k.hAlign, k.vAlign, TAlphaColors::White, TAlphaColors::Blue);
        const TRect box = ExtentOf(bmp, TAlphaColors::Blue);
        EXPECT_NEAR(box.Left, k.left, 1) << k.hAlign;
        EXPECT_NEAR(box.Top, k.top, 1) << k.hAlign;
        EXPECT_NEAR(box.Right - box.Left, e.Width, 1);
        EXPECT_NEAR(box.Bottom - box.Top, e.Height, 1);
        EXPECT_EQ(canvas().Fill().Color, TAlphaColors::Green);
        // A Right of -1 means no green pixel was found.
        EXPECT_EQ(ExtentOf(bmp, TAlphaColors::Green).Right, -1);
    }
}

TEST_F(CanvasHelpersTest, RectanglesAndBitmaps)
{
    canvas().Fill().Color = TAlphaColors::Red;
    // The red extent must equal the rectangle's own coordinates.
    FillRectI(canvas(), {10, 20, 30, 25});
    const TRect r = ExtentOf(bmp, TAlphaColors::Red);
    EXPECT_EQ(r.Left, 10);
    EXPECT_EQ(r.Top, 20);
    EXPECT_EQ(r.Right, 30);
    EXPECT_EQ(r.Bottom, 25);

    canvas().Stroke().Color = TAlphaColors::Blue;
    FrameRectF(canvas(), {50, 50, 60, 70});
    // A frame colours its edges, (50, 60) on the left and (55, 50) on the top, and leaves the
    // inside, (55, 60), white.
    EXPECT_EQ(bmp.Pixel(50, 60), TAlphaColors::Blue);
    EXPECT_EQ(bmp.Pixel(55, 50), TAlphaColors::Blue);
    EXPECT_EQ(bmp.Pixel(55, 60), White);

    TBitmap small(3, 2);
    small.Clear(TAlphaColors::Lime);
    // Nested inside a scene that is already open on the same canvas.
    ASSERT_TRUE(canvas().BeginScene());
    DrawBitmapAt(canvas(), 100, 120, small);
    EXPECT_TRUE(canvas().InScene());
    // The 3 x 2 bitmap is stretched to 12 x 8, so its last column is x 211 and x 212 stays white.
    StretchDrawBitmap(canvas(), {200, 200, 212, 208}, small);
    StretchDrawPart(canvas(), {250, 250, 260, 260}, small, {0, 0, 1, 1});
    canvas().EndScene();
    // The lime union runs from the plain copy at (100, 120) to the stretched part that ends at
    // 260.
    const TRect a = ExtentOf(bmp, TAlphaColors::Lime);
    EXPECT_EQ(a.Left, 100);
    EXPECT_EQ(a.Top, 120);
    EXPECT_EQ(a.Right, 260);
    EXPECT_EQ(a.Bottom, 260);
    EXPECT_EQ(bmp.Pixel(102, 121), TAlphaColors::Lime);
    EXPECT_EQ(bmp.Pixel(211, 207), TAlphaColors::Lime);
    EXPECT_EQ(bmp.Pixel(212, 207), White);
}
