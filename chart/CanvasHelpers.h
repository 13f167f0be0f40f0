#pragma once

#include "platform/AlphaColor.h"
#include "platform/Geometry.h"

#include <QString>

class TBitmap;
class TCanvas;

// Drawing operations the chart uses everywhere. Text is drawn with the canvas's current font and
// fill colour, lines and outlines with its stroke. They keep no state.
//
// The two aligned text operations code alignment differently: TextOutAligned takes 0 = left/top,
// 1 = centre, 2 = right/bottom; TextInBox takes the framework's 0 = centre, 1 = leading,
// 2 = trailing.

struct TTextExtentI
{
    int Width = 0;
    int Height = 0;
};

TSizeF TextExtentF(TCanvas& Canvas, const QString& Text);
TTextExtentI TextExtentRounded(TCanvas& Canvas, const QString& Text);
// Text cut at its end with an ellipsis so that it fits Width in the canvas font.
QString ElidedText(TCanvas& Canvas, const QString& Text, double Width);
// Text with its top-left corner at (X, Y).
void TextOutAt(TCanvas& Canvas, float X, float Y, const QString& Text);
void TextOutAligned(TCanvas& Canvas, int X, int Y, int HAlign, int VAlign, const QString& Text);
// Text rotated by Angle degrees counter-clockwise (90 reads upwards), its own top-left corner on
// (X, Y).
void TextOutRotated(TCanvas& Canvas, float X, float Y, const QString& Text, float Angle);
// Text on a box of exactly its size, in TextColor on BackColor.
void TextInBox(TCanvas& Canvas, float X, float Y, const QString& Text, int HAlign, int VAlign,
    TAlphaColor TextColor, TAlphaColor BackColor);
void FillRectF(TCanvas& Canvas, const TRectF& Rect);
void FillRectI(TCanvas& Canvas, const TRect& Rect);
void FrameRectF(TCanvas& Canvas, const TRectF& Rect);
// Draws the whole bitmap unscaled at (X, Y), in a scene of its own.
void DrawBitmapAt(TCanvas& Canvas, int X, int Y, const TBitmap& Bitmap);
void DrawBitmapAtF(TCanvas& Canvas, float X, float Y, const TBitmap& Bitmap);
// Stretched drawing without smoothing; the caller provides the scene.
void StretchDrawBitmap(TCanvas& Canvas, const TRectF& DstRect, const TBitmap& Bitmap);
void StretchDrawPart(TCanvas& Canvas, const TRectF& DstRect, const TBitmap& Bitmap, const TRectF& SrcRect);
