#pragma once

#include "platform/Bitmap.h"

#include <algorithm>

// The bounding box {left, top, right, bottom} of the pixels of bmp that Wanted accepts, right and
// bottom exclusive; {width, height, -1, -1} when there is none. Painting tests probe pictures
// through it instead of comparing whole images.
template<typename Predicate> TRect ExtentWhere(const TBitmap& bmp, Predicate Wanted)
{
    TRect r {bmp.Width(), bmp.Height(), -1, -1};
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if (Wanted(bmp.Pixel(x, y))) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

// The extent of the pixels of one colour.
inline TRect ExtentOf(const TBitmap& bmp, TAlphaColor Color)
{
    return ExtentWhere(bmp, [Color](TAlphaColor c) { return c == Color; });
}
