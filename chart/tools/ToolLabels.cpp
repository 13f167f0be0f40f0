#include "chart/tools/ToolLabels.h"

#include "chart/CategoryList.h"
#include "chart/NumberText.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool SameText(double a, double b, int digits)
{
    const TDecimalForm x = ToDecimalForm(a, digits);
    const TDecimalForm y = ToDecimalForm(b, digits);
    return x.Negative == y.Negative && x.Digits == y.Digits && x.Exponent == y.Exponent;
}

// A transparent background is any pixel without alpha, whatever its colour channels hold.
bool IsBackground(TAlphaColor pixel, TAlphaColor back)
{
    return pixel == back || (AlphaOf(back) == 0 && AlphaOf(pixel) == 0);
}

} // namespace

int PixelDigits(double Value, double NextValue)
{
    constexpr int MaxDigits = 7; // the precision of the stored single values
    int digits = 1;
    while (digits < MaxDigits && SameText(Value, NextValue, digits))
        ++digits;
    return digits;
}

QString CategoryNear(const TCategoryList& Categories, double X)
{
    if (!std::isfinite(X) || X < -0.5 || X > Categories.Count() - 0.5)
        return {};
    const int i = std::clamp(static_cast<int>(std::floor(X + 0.5)), 0, Categories.Count() - 1);
    return Categories.Count() > 0 ? Categories[i] : QString();
}

int FreeRowFor(const TBitmap& Data, TAlphaColor Back, int Left, int Right, int Height, int First)
{
    Left = std::max(Left, 0);
    Right = std::min(Right, Data.Width());
    const int last = Data.Height() - Height;
    if (First < 0 || last < First || Right <= Left)
        return First;
    // Data pixels per row, then a window of Height rows slid down over them.
    std::vector<int> counts(static_cast<std::size_t>(Data.Height()), 0);
    for (int y = First; y < Data.Height(); ++y)
        for (int x = Left; x < Right; ++x)
            counts[static_cast<std::size_t>(y)] += IsBackground(Data.Pixel(x, y), Back) ? 0 : 1;
    int covered = 0;
    for (int y = First; y < First + Height; ++y)
        covered += counts[static_cast<std::size_t>(y)];
    int best = First, fewest = covered;
    for (int top = First + 1; top <= last && fewest > 0; ++top) {
        covered
            += counts[static_cast<std::size_t>(top + Height - 1)] - counts[static_cast<std::size_t>(top - 1)];
        if (covered < fewest) {
            fewest = covered;
            best = top;
        }
    }
    return best;
}

float CentredWithin(float X, float Width, float Limit)
{
    return std::max(0.0f, std::min(X - Width / 2, Limit - Width));
}

void DrawLabelBox(TCanvas& Canvas, const TRectF& Box, TAlphaColor Back, TAlphaColor Frame)
{
    Canvas.Fill().Kind = TBrushKind::Solid;
    Canvas.Fill().Color = Back;
    Canvas.FillRect(Box);
    Canvas.Stroke().Kind = TBrushKind::Solid;
    Canvas.Stroke().Color = Frame;
    Canvas.Stroke().Thickness = 1;
    // An outline lights the columns and rows of both its edges, so it runs one pixel inside the
    // right and bottom ones to stay within the filled box.
    Canvas.DrawRect({Box.Left, Box.Top, Box.Right - 1, Box.Bottom - 1});
}
