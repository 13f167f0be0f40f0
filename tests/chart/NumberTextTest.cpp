#include "chart/NumberText.h"
#include "chart/CanvasHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Round.h"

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

// Sizes are checked against the canvas's own measurements, never against fixed font pixels.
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
    int Rounded(const QString& s) { return TextExtentRounded(canvas(), s).Width; }
    int RoundedAt(const QString& s, float size)
    {
        const float old = canvas().Font().Size;
        canvas().Font().Size = size;
        const int w = Rounded(s);
        canvas().Font().Size = old;
        return w;
    }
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
    const float h = static_cast<float>(TextExtentRounded(canvas(), "0").Height);
    struct Case
    {
        double value;
        int digits;
        float width;
    };
    const std::vector<Case> cases = {
        {-2.5, 3, static_cast<float>(Rounded("-2.50"))},
        {1000, 3, static_cast<float>(Rounded("1000"))},
        {0.001, 3, static_cast<float>(Rounded("0.001"))},
        {1.5, 2, static_cast<float>(Rounded("1.5"))},
        {0.333, 2, static_cast<float>(Rounded("0.33"))},
        {10000, 3, static_cast<float>(Rounded("10") + RoundedAt("4", 9))},
        {0.0001, 3, static_cast<float>(Rounded("10") + RoundedAt("-4", 9))},
        {12345, 3, canvas().TextWidth("1.23*") + Rounded("10") + RoundedAt("4", 9)},
        // A mantissa of exactly 1 is left out; 1.05 is not.
        {100000, 3, static_cast<float>(Rounded("10") + RoundedAt("5", 9))},
        {105000, 3, canvas().TextWidth("1.05*") + Rounded("10") + RoundedAt("5", 9)},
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
    const TTextExtentI ten = TextExtentRounded(canvas(), "10");
    // The exponent starts right after "10" and is raised by a quarter of its height.
    EXPECT_GE(cols.first, 20);
    EXPECT_GT(cols.second, 20 + ten.Width);
    EXPECT_LE(cols.second, 20 + ten.Width + RoundedAt("4", 9) + 1);
    EXPECT_LT(rows.first, 20 + ten.Height / 4);
    EXPECT_EQ(canvas().Font().Size, 12);
}

TEST_F(NumberDrawTest, AlignedNumberSitsOnItsAnchor)
{
    // Right edge on X, vertical middle on Y.
    DrawNumberAligned(canvas(), 200, 30, 2, 1, -2.5, 3);
    const auto cols = InkColumns();
    const auto rows = InkRows();
    const TSizeF size = MeasureNumber(canvas(), -2.5, 3);
    EXPECT_LE(cols.second, 201);
    EXPECT_GE(cols.second, 200 - 2);
    EXPECT_GE(cols.first, RoundToInt(200 - size.Width) - 1);
    EXPECT_GE(rows.first, RoundToInt(30 - size.Height / 2) - 1);
    EXPECT_LE(rows.second, RoundToInt(30 + size.Height / 2) + 1);
}
