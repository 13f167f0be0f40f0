#pragma once

#include "platform/AlphaColor.h"

#include <memory>

class TBitmap;
class TImageList;

// Colour n of the series palette, for any integer n (negative ones wrap around too).
TAlphaColor PaletteColor(int n);

// The colour of the Mean beside Copies copies: palette colour Copies while the palette has one
// that no copy takes, and a dark grey outside the palette once the copies take them all.
TAlphaColor MeanColor(int Copies);

// A Size x Size bitmap filled edge to edge with Color: the legend's colour swatch.
std::unique_ptr<TBitmap> MakeSwatch(TAlphaColor Color, int Size);

// Adds a copy of Bitmap to the image list at its own size and returns its index, or -1 for a bitmap
// without pixels. The second form also destroys the bitmap afterwards.
int AddBitmap(TImageList& ImageList, const TBitmap& Bitmap);
int AddBitmap(TImageList& ImageList, std::unique_ptr<TBitmap> Bitmap);
