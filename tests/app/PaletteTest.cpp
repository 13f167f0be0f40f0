/*
 * Checks the study palette helpers: the colour cycle, the mean's colour beside the copies'
 * colours, solid swatches, and how AddBitmap numbers the images it stores or refuses them.
 */
#include "app/study/Palette.h"
#include "app/study/ImageList.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(Palette, ColourOfAnyIndex)
{
    // Seven colours repeat, so 7 and 9 give the colours of 0 and 2, and negative indices wrap
    // upward: -1 and -8 both give index 6.
    const std::vector<std::pair<int, TAlphaColor>> rows = {
        {0, 0xFFFF472F},
        {1, 0xFF0B84FF},
        {2, 0xFF9DD866},
        {3, 0xFF6F4E7C},
        {4, 0xFFF6C85F},
        {5, 0xFFFFA656},
        {6, 0xFF8DDDD0},
        {7, 0xFFFF472F},
        {9, 0xFF9DD866},
        {-1, 0xFF8DDDD0},
        {-7, 0xFFFF472F},
        {-8, 0xFF8DDDD0},
        {std::numeric_limits<int>::min(), 0xFFFFA656},
    };
    // The smallest int, -2147483648, is -306783378 * 7 - 2, so it wraps to index 5.
    for (const auto& [n, colour] : rows)
        EXPECT_EQ(PaletteColor(n), colour) << n;
}

// The Part's colour while the palette has one left; never a colour a copy beside it has.
TEST(Palette, MeanDiffersFromEveryCopy)
{
    for (int copies = 0; copies <= 15; ++copies) {
        if (copies < 7) {
            EXPECT_EQ(MeanColor(copies), PaletteColor(copies)) << copies;
        }
        // From seven copies on, copies 0 to 6 use all seven colours, so the mean's colour must lie
        // outside the palette.
        for (int copy = 0; copy < copies; ++copy)
            EXPECT_NE(MeanColor(copies), PaletteColor(copy)) << copies << " " << copy;
    }
}

TEST(Palette, SwatchIsFilledEdgeToEdge)
{
    const auto swatch = MakeSwatch(0xFF0B84FF, 8);
    ASSERT_EQ(swatch->Width(), 8);
    ASSERT_EQ(swatch->Height(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(swatch->Pixel(x, y), 0xFF0B84FFu) << x << "," << y;
}

TEST(Palette, AddBitmapNumbersImagesAndRefusesEmptyOnes)
{
    TImageList list;
    EXPECT_EQ(AddBitmap(list, MakeSwatch(0xFFFF472F, 8)), 0);
    const TBitmap wide(3, 5);
    EXPECT_EQ(AddBitmap(list, wide), 1);
    // A bitmap with zero width or height returns -1 and is not stored, so Count stays 2 and index
    // 2 gives a null icon.
    EXPECT_EQ(AddBitmap(list, TBitmap(0, 5)), -1);
    EXPECT_EQ(AddBitmap(list, std::make_unique<TBitmap>(4, 0)), -1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Image(0).size(), QSize(8, 8));
    EXPECT_EQ(list.Image(0).pixel(7, 7), 0xFFFF472Fu);
    EXPECT_EQ(list.Image(1).size(), QSize(3, 5));
    EXPECT_TRUE(list.Icon(2).isNull());
}

} // namespace
