/*
 * Picks series colours by wrapping an index around a seven-entry palette, and chooses a colour for
 * the mean from that palette or a fixed colour outside it. It also makes solid square swatches and
 * adds bitmaps to an image list.
 */
#include "app/study/Palette.h"

#include "app/study/ImageList.h"
#include "platform/Bitmap.h"

#include <array>

namespace {

constexpr std::array<TAlphaColor, 7> Palette
    = {0xFFFF472F, 0xFF0B84FF, 0xFF9DD866, 0xFF6F4E7C, 0xFFF6C85F, 0xFFFFA656, 0xFF8DDDD0};

} // namespace

TAlphaColor PaletteColor(int n)
{
    const int count = static_cast<int>(Palette.size());
    // The sum and second modulo make negative n land in the table: n = -1 gives -1 % 7 = -1, then
    // (-1 + 7) % 7 = 6, the last entry; n = 9 gives 2.
    const int entry = ((n % count) + count) % count;
    return Palette[static_cast<std::size_t>(entry)];
}

TAlphaColor MeanColor(int Copies)
{
    constexpr TAlphaColor OffPalette = 0xFF404040;
    // Copies 0 to 6 get their palette colour; 7 or more, and any negative count, get the
    // off-palette colour.
    return Copies >= 0 && Copies < static_cast<int>(Palette.size()) ? PaletteColor(Copies) : OffPalette;
}

std::unique_ptr<TBitmap> MakeSwatch(TAlphaColor Color, int Size)
{
    auto swatch = std::make_unique<TBitmap>(Size, Size);
    swatch->Clear(Color);
    return swatch;
}

int AddBitmap(TImageList& ImageList, const TBitmap& Bitmap)
{
    if (Bitmap.Width() <= 0 || Bitmap.Height() <= 0)
        return -1;
    return ImageList.Add(Bitmap.Image());
}

int AddBitmap(TImageList& ImageList, std::unique_ptr<TBitmap> Bitmap)
{
    // The bitmap must not be null; it is destroyed on return, after the list has added its image.
    return AddBitmap(ImageList, *Bitmap);
}
