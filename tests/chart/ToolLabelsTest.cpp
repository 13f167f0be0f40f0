#include "chart/tools/ToolLabels.h"
#include "chart/CategoryList.h"
#include "platform/Bitmap.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

// A cursor writes its value to the precision of a pixel: as many digits as it takes for the text
// to change from one pixel to the next.
TEST(ToolLabelsTest, PixelDigits)
{
    struct TCase
    {
        double value, next;
        int digits;
    };
    const std::vector<TCase> cases = {
        {43, 44, 2}, {43.2, 43.3, 3}, {0.5, 0.51, 2}, {-5, -4, 1}, {1e-5, 1.1e-5, 2},
        {9.96, 10.01, 3}, // both read "10" at two digits
        {1234567, 1234568, 7}, {7, 7, 7}, // an empty range: the precision of a stored value
    };
    for (const TCase& c : cases)
        EXPECT_EQ(PixelDigits(c.value, c.next), c.digits) << c.value << " " << c.next;
}

// The nearest category, up to half a step beyond the first and the last; nothing further out.
TEST(ToolLabelsTest, CategoryNear)
{
    TCategoryList days;
    for (const char* day : {"Day 0", "Day 7", "Day 14"})
        days.Add(QString::fromLatin1(day));
    struct TCase
    {
        double x;
        QString name;
    };
    const std::vector<TCase> cases = {
        {0, "Day 0"},
        {1.4, "Day 7"},
        {1.5, "Day 14"},
        {-0.5, "Day 0"},
        {2.5, "Day 14"},
        {-0.51, ""},
        {2.51, ""},
        {std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CategoryNear(days, c.x), c.name) << c.x;
    EXPECT_EQ(CategoryNear(TCategoryList(), 0), QString());
}

// A band's name goes to the highest row from which it covers the fewest data pixels in its
// columns; rows above First (the bar) are never used.
TEST(ToolLabelsTest, FreeRowFor)
{
    constexpr TAlphaColor White = TAlphaColors::White;
    struct TCase
    {
        const char* what;
        std::vector<TPointF> data;
        int height;
        int row;
    };
    const std::vector<TCase> cases = {
        {"no data", {}, 5, 12},
        {"a point under the first place", {{5, 14}}, 5, 15},
        {"a gap between two points", {{5, 14}, {6, 20}}, 5, 15},
        {"gaps too small: the fewest covered", {{5, 12}, {6, 13}, {7, 14}, {5, 18}, {6, 22}, {7, 26}}, 5, 15},
        {"data beside the columns", {{10, 12}, {3, 13}}, 5, 12},
        {"data above the first row", {{5, 11}}, 5, 12},
        {"taller than the room below First", {{5, 14}}, 19, 12},
    };
    for (const TCase& c : cases) {
        TBitmap data(20, 30);
        data.Clear(White);
        for (const TPointF p : c.data)
            data.SetPixel(static_cast<int>(p.X), static_cast<int>(p.Y), TAlphaColors::Blue);
        EXPECT_EQ(FreeRowFor(data, White, 4, 9, c.height, 12), c.row) << c.what;
    }

    // A line through every row: the box covers as much everywhere, so the first place stays.
    TBitmap line(20, 30);
    line.Clear(White);
    for (int y = 0; y < 30; ++y)
        line.SetPixel(6, y, TAlphaColors::Blue);
    EXPECT_EQ(FreeRowFor(line, White, 4, 9, 5, 12), 12);
    // On a transparent background every pixel without alpha is background.
    TBitmap clear(20, 30);
    clear.Clear(0);
    clear.SetPixel(5, 13, TAlphaColors::Blue);
    EXPECT_EQ(FreeRowFor(clear, 0x00FFFFFFu, 4, 9, 5, 12), 14);
}

TEST(ToolLabelsTest, CentredWithin)
{
    EXPECT_EQ(CentredWithin(50, 20, 100), 40);
    EXPECT_EQ(CentredWithin(5, 20, 100), 0);
    EXPECT_EQ(CentredWithin(98, 20, 100), 80);
    EXPECT_EQ(CentredWithin(50, 120, 100), 0);
}
