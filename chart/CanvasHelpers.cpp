/*
 * Draws text and bitmaps on a TCanvas: measures and places text by alignment codes, rotates it,
 * boxes it on a background, fills and frames rectangles, copies or stretches bitmaps and shortens
 * text with an ellipsis. Text placement funnels through TextExtentRounded and TextOutAt. Functions
 * that change the canvas matrix or fill colour put the earlier value back. Rotated text and
 * unscaled bitmaps are drawn only while a TSceneScope is active.
 */
#include "chart/CanvasHelpers.h"

#include "platform/Bitmap.h"
#include "platform/Round.h"

namespace {

// Offset of an extent of size s at alignment code 0 (start), 1 (centre) or 2 (end).
int AlignedOffset(int s, int align)
{
    // Integer division rounds down: text 41 pixels wide centred on X=100 starts at 80.
    switch (align) {
    case 1:
        return s / 2;
    case 2:
        return s;
    default:
        return 0;
    }
}

// The framework's order: 0 centre, 1 leading, 2 trailing.
float BoxOffset(float s, int align)
{
    // Unlike AlignedOffset, code 0 centres here, and any code other than 0 and 2 gives no offset.
    // A box 30 wide centred on X=100 starts at 85.
    switch (align) {
    case 0:
        return s / 2;
    case 2:
        return s;
    default:
        return 0;
    }
}

} // namespace

TSizeF TextExtentF(TCanvas& Canvas, const QString& Text)
{
    return {Canvas.TextWidth(Text), Canvas.TextHeight(Text)};
}

TTextExtentI TextExtentRounded(TCanvas& Canvas, const QString& Text)
{
    const TSizeF e = TextExtentF(Canvas, Text);
    return {RoundToInt(e.Width), RoundToInt(e.Height)};
}

void TextOutAt(TCanvas& Canvas, float X, float Y, const QString& Text)
{
    const TTextExtentI e = TextExtentRounded(Canvas, Text);
    // The box has exactly the text's rounded size, so the text's top-left lands at (X, Y).
    Canvas.FillText(
        {X, Y, X + e.Width, Y + e.Height}, Text, false, 1, TTextAlign::Leading, TTextAlign::Center);
}

void TextOutAligned(TCanvas& Canvas, int X, int Y, int HAlign, int VAlign, const QString& Text)
{
    const TTextExtentI e = TextExtentRounded(Canvas, Text);
    TextOutAt(Canvas, static_cast<float>(X - AlignedOffset(e.Width, HAlign)),
        static_cast<float>(Y - AlignedOffset(e.Height, VAlign)), Text);
}

void TextOutRotated(TCanvas& Canvas, float X, float Y, const QString& Text, float Angle)
{
    const QTransform saved = Canvas.State.Matrix;
    // Qt's angles turn clockwise on the screen, so a rotation by -Angle turns counter-clockwise.
    QTransform rotation;
    rotation.rotate(-static_cast<double>(Angle));
    Canvas.State.Matrix = rotation;
    // Mapping through the inverse rotation gives the point that the rotation carries back to (X,
    // Y), so the text starts there on screen.
    const QPointF origin = rotation.inverted().map(QPointF(X, Y));
    {
        // The scope closes before the saved matrix returns, so the text is drawn rotated.
        TSceneScope scene(Canvas);
        if (scene.Active())
            TextOutAt(Canvas, static_cast<float>(origin.x()), static_cast<float>(origin.y()), Text);
    }
    Canvas.State.Matrix = saved;
}

void TextInBox(TCanvas& Canvas, float X, float Y, const QString& Text, int HAlign, int VAlign,
    TAlphaColor TextColor, TAlphaColor BackColor)
{
    const TSizeF e = TextExtentF(Canvas, Text);
    const float left = X - BoxOffset(e.Width, HAlign);
    const float top = Y - BoxOffset(e.Height, VAlign);
    const TRectF box {left, top, left + e.Width, top + e.Height};
    // The fill colour is borrowed for the background, then for the text, and is restored after
    // each.
    const TAlphaColor saved = Canvas.Fill().Color;
    Canvas.Fill().Color = BackColor;
    Canvas.FillRect(box);
    Canvas.Fill().Color = saved;
    Canvas.Fill().Color = TextColor;
    Canvas.FillText(box, Text, false, 1, TTextAlign::Center, TTextAlign::Center);
    Canvas.Fill().Color = saved;
}

void FillRectF(TCanvas& Canvas, const TRectF& Rect)
{
    Canvas.FillRect(Rect, 1);
}

void FillRectI(TCanvas& Canvas, const TRect& Rect)
{
    FillRectF(Canvas, Rect.ToRectF());
}

void FrameRectF(TCanvas& Canvas, const TRectF& Rect)
{
    Canvas.DrawRect(Rect, 1);
}

void DrawBitmapAt(TCanvas& Canvas, int X, int Y, const TBitmap& Bitmap)
{
    DrawBitmapAtF(Canvas, static_cast<float>(X), static_cast<float>(Y), Bitmap);
}

void DrawBitmapAtF(TCanvas& Canvas, float X, float Y, const TBitmap& Bitmap)
{
    TSceneScope scene(Canvas);
    if (!scene.Active())
        return;
    const float w = static_cast<float>(Bitmap.Width());
    const float h = static_cast<float>(Bitmap.Height());
    // Source and destination have the same size, so the bitmap is copied unscaled.
    Canvas.DrawBitmap(Bitmap, {0, 0, w, h}, {X, Y, X + w, Y + h}, 1, false);
}

void StretchDrawBitmap(TCanvas& Canvas, const TRectF& DstRect, const TBitmap& Bitmap)
{
    const TRectF all {0, 0, static_cast<float>(Bitmap.Width()), static_cast<float>(Bitmap.Height())};
    Canvas.DrawBitmap(Bitmap, all, DstRect, 1, false);
}

void StretchDrawPart(TCanvas& Canvas, const TRectF& DstRect, const TBitmap& Bitmap, const TRectF& SrcRect)
{
    Canvas.DrawBitmap(Bitmap, SrcRect, DstRect, 1, false);
}

QString ElidedText(TCanvas& Canvas, const QString& Text, double Width)
{
    if (Canvas.TextWidth(Text) <= Width)
        return Text;
    const QString ellipsis(QChar(0x2026));
    // This binary search finds the longest prefix that fits with the ellipsis, assuming width
    // grows with length. Mid rounds up so that lo = mid always advances: with 10 characters the
    // first try is 5. If nothing fits, only the ellipsis is returned.
    qsizetype lo = 0, hi = Text.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (Canvas.TextWidth(Text.left(mid) + ellipsis) <= Width)
            lo = mid;
        else
            hi = mid - 1;
    }
    return Text.left(lo) + ellipsis;
}
