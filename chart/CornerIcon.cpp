#include "chart/CornerIcon.h"

#include "platform/Bitmap.h"

#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr int TableSize = 32;
constexpr int IconSize = 16;
using TGreyTable = std::array<std::array<std::uint8_t, TableSize>, TableSize>;

// Shade of one point of the disc: 255 white, 0 black, -1 outside the disc. The disc is split by
// an S-shaped curve into a white (left) and a black (right) half, each holding a dot of the other
// shade.
int DiscShade(double x, double y)
{
    const double r = 14.5, cx = 16, cy = 16;
    const double dx = x - cx, dy = y - cy;
    if (dx * dx + dy * dy > r * r)
        return -1;
    auto within = [&](double ox, double oy, double radius) {
        return (x - ox) * (x - ox) + (y - oy) * (y - oy) <= radius * radius;
    };
    const double upper = cy - r / 2, lower = cy + r / 2;
    if (within(cx, upper, r / 6))
        return 0;
    if (within(cx, lower, r / 6))
        return 255;
    if (within(cx, upper, r / 2))
        return 255;
    if (within(cx, lower, r / 2))
        return 0;
    return dx < 0 ? 255 : 0;
}

// The table of grey levels: a white square with the disc, its edges smoothed by sampling each
// cell 4 x 4 times. The first index is the row.
TGreyTable MakeTable()
{
    TGreyTable table {};
    for (int row = 0; row < TableSize; ++row)
        for (int col = 0; col < TableSize; ++col) {
            int sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    const int shade = DiscShade(col + (sx + 0.5) / 4, row + (sy + 0.5) / 4);
                    sum += shade < 0 ? 255 : shade;
                }
            table[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]
                = static_cast<std::uint8_t>(sum / 16);
        }
    return table;
}

std::unique_ptr<TBitmap> MakeIcon()
{
    const TGreyTable table = MakeTable();
    auto icon = std::make_unique<TBitmap>(IconSize, IconSize);
    // Pixel (x, y) is the integer mean of the table's rows 2x, 2x + 1 and columns 2y, 2y + 1:
    // the first table index selects the pixel's column, so the icon is the table transposed.
    for (int x = 0; x < IconSize; ++x)
        for (int y = 0; y < IconSize; ++y) {
            const auto at = [&](int r, int c) {
                return static_cast<int>(table[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
            };
            const int g
                = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1))
                / 4;
            icon->SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(g) * 0x010101u);
        }
    return icon;
}

} // namespace

const TBitmap& CornerIcon()
{
    static const std::unique_ptr<TBitmap> icon = MakeIcon();
    return *icon;
}
