#include "chart/NumberText.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

TEST(NumberTextTest, DecimalForms)
{
    struct Case
    {
        double value;
        int digits;
        const char* plain;
        const char* mantissa;
        int exponent;
    };
    const std::vector<Case> cases = {
        {1, 3, "1.00", "1*", 0},
        {2.5, 3, "2.50", "2.5*", 0},
        {-2.5, 3, "-2.50", "-2.5*", 0},
        {10, 3, "10.0", "1*", 1},
        {250, 3, "250", "2.5*", 2},
        {1000, 3, "1000", "1*", 3},
        {2500, 3, "2500", "2.5*", 3},
        {12345, 3, "12300", "1.23*", 4},
        {10000, 3, "10000", "1*", 4},
        // Every mantissa digit that is present is kept; only trailing zeros go.
        {105000, 3, "105000", "1.05*", 5},
        {205000, 3, "205000", "2.05*", 5},
        {102000, 3, "102000", "1.02*", 5},
        {100000, 3, "100000", "1*", 5},
        {2000000, 3, "2000000", "2*", 6},
        {1.05, 3, "1.05", "1.05*", 0},
        {0.5, 3, "0.5", "5*", -1},
        {0.05, 3, "0.05", "5*", -2},
        {0.001, 3, "0.001", "1*", -3},
        {0.0001, 3, "0.0001", "1*", -4},
        {0, 3, "0", "0*", -1},
        {1.5, 2, "1.5", "1.5*", 0},
        {0.333, 2, "0.33", "3.3*", -1},
        {0.3f, 3, "0.3", "3*", -1},
        {9.996, 3, "10.0", "1*", 1},
        {-0.00123, 3, "-0.00123", "-1.23*", -3},
    };
    for (const Case& k : cases) {
        const TDecimalForm form = ToDecimalForm(k.value, k.digits);
        EXPECT_EQ(form.Exponent, k.exponent) << k.value;
        EXPECT_EQ(FormatPlainNumber(form, k.digits), k.plain) << k.value;
        EXPECT_EQ(FormatMantissa(form, k.digits), k.mantissa) << k.value;
    }
}

// Sizes are written by hand from DejaVu Sans's advances (the bundled font the chart uses): at
// 12 px a digit is 7.625 px, "-" 4.328, "." 3.813, "*" 6 and a line 13.969 high; at 9 px (the
// exponent) a digit is 5.719 and "-" 3.234. Whole-pixel widths round half to even.
class NumberDrawTest : public testing::Test
{
protected:
    NumberDrawTest()
        : bmp(300, 60)
    {
        bmp.Clear(TAlphaColors::White);
        canvas().Fill().Color = TAlphaColors::Black;
    }
    TCanvas& canvas() { return bmp.Canvas(); }
    // Columns that hold ink (any non-white pixel): {first, last + 1}.
    std::pair<int, int> InkColumns()
    {
        int first = bmp.Width(), last = -1;
        for (int x = 0; x < bmp.Width(); ++x)
            for (int y = 0; y < bmp.Height(); ++y)
                if (bmp.Pixel(x, y) != TAlphaColors::White) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last + 1};
    }
    std::pair<int, int> InkRows()
    {
        int first = bmp.Height(), last = -1;
        for (int y = 0; y < bmp.Height(); ++y)
            for (int x = 0; x < bmp.Width(); ++x)
                if (bmp.Pixel(x, y) != TAlphaColors::White) {
                    first = std::min(first, y);
                    last = std::max(last, y);
                }
        return {first, last + 1};
    }
    TBitmap bmp;
};

TEST_F(NumberDrawTest, MeasuresPlainAndPowerForms)
{
    const float h = 14; // 13.969 rounded
    struct Case
    {
        double value;
        int digits;
        float width;
    };
    const std::vector<Case> cases = {
        {-2.5, 3, 31}, // "-2.50": 4.328 + 3 * 7.625 + 3.813 = 31.016
        {1000, 3, 30}, // "1000": 4 * 7.625 = 30.5, a tie rounded to even
        {0.001, 3, 34}, // "0.001": 4 * 7.625 + 3.813 = 34.313
        {1.5, 2, 19}, // "1.5": 2 * 7.625 + 3.813 = 19.063
        {0.333, 2, 27}, // "0.33": 3 * 7.625 + 3.813 = 26.688
        // "10" is 2 * 7.625 = 15.25, so 15; "4" at 9 px 5.719, so 6; "-4" 3.234 + 5.719 = 8.953, so 9.
        {10000, 3, 15 + 6},
        {0.0001, 3, 15 + 9},
        // The mantissa "1.23*" is not rounded: 3 * 7.625 + 3.813 + 6 = 32.6875.
        {12345, 3, 32.6875f + 15 + 6},
        // A mantissa of exactly 1 is left out; 1.05 is not.
        {100000, 3, 15 + 6},
        {105000, 3, 32.6875f + 15 + 6},
    };
    for (const Case& k : cases) {
        const TSizeF size = MeasureNumber(canvas(), k.value, k.digits);
        EXPECT_FLOAT_EQ(size.Width, k.width) << k.value;
        EXPECT_EQ(size.Height, h) << k.value;
    }
    const TSizeF none = MeasureNumber(canvas(), 5, 0);
    EXPECT_EQ(none.Width, 0);
    EXPECT_EQ(none.Height, 0);
}

TEST_F(NumberDrawTest, MeasuringPowerLeavesTheFontRounded)
{
    canvas().Font().Size = 11.6f;
    MeasurePowerOfTen(canvas(), 10, 5);
    EXPECT_EQ(canvas().Font().Size, 12);
}

TEST_F(NumberDrawTest, DigitsZeroDrawsNothing)
{
    DrawNumber(canvas(), 123, 0, 10, 10);
    EXPECT_EQ(InkColumns().first, bmp.Width());
}

TEST_F(NumberDrawTest, PowerFormRaisesTheExponent)
{
    DrawNumber(canvas(), 10000, 3, 20, 20);
    const auto cols = InkColumns();
    const auto rows = InkRows();
    // The exponent starts right after "10" (15 x 14 px) and is raised by a quarter of its height;
    // it is 6 px wide.
    EXPECT_GE(cols.first, 20);
    EXPECT_GT(cols.second, 20 + 15);
    EXPECT_LE(cols.second, 20 + 15 + 6 + 1);
    EXPECT_LT(rows.first, 20 + 14 / 4);
    EXPECT_EQ(canvas().Font().Size, 12);
}

TEST_F(NumberDrawTest, AlignedNumberSitsOnItsAnchor)
{
    // Right edge on X, vertical middle on Y.
    DrawNumberAligned(canvas(), 200, 30, 2, 1, -2.5, 3);
    const auto cols = InkColumns();
    const auto rows = InkRows();
    // "-2.50" is 31 x 14 px.
    EXPECT_LE(cols.second, 201);
    EXPECT_GE(cols.second, 200 - 2);
    EXPECT_GE(cols.first, 200 - 31 - 1);
    EXPECT_GE(rows.first, 30 - 7 - 1);
    EXPECT_LE(rows.second, 30 + 7 + 1);
}
