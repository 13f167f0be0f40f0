#pragma once

#include "platform/AlphaColor.h"
#include "platform/Geometry.h"

#include <QString>

class TBitmap;
class TCanvas;
class TCategoryList;

// The text the tools write beside themselves: a band's name where no data lies under it, a cursor
// line's position at its foot. Plain functions, so that placement and wording are checked without
// painting.

// The fewest significant digits (at most 7, a stored value's precision) with which Value reads
// differently from NextValue, the value one pixel further on: the position to a pixel's precision.
int PixelDigits(double Value, double NextValue);

// The name of the category at the index nearest to X, or an empty string when X lies more than
// half a step outside the categories.
QString CategoryNear(const TCategoryList& Categories, double X);

// The top row for a box of Height rows over the columns Left to Right - 1 of Data: from First
// downwards, the first row at which the box covers the fewest pixels other than Back (none when
// the data leaves room). First when the box does not fit below it.
int FreeRowFor(const TBitmap& Data, TAlphaColor Back, int Left, int Right, int Height, int First);

// The left edge of a box Width wide centred on X and moved inwards so that it stays within 0 to
// Limit (flush left when it is wider).
float CentredWithin(float X, float Width, float Limit);

// Fills the pixels of Box in Back and frames them in Frame; the caller writes the text into it.
void DrawLabelBox(TCanvas& Canvas, const TRectF& Box, TAlphaColor Back, TAlphaColor Frame);
