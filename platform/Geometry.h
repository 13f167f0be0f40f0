#pragma once

#include <algorithm>

// Points, sizes and rectangles in the single precision the chart stores its geometry in.
struct TPointF
{
    float X = 0;
    float Y = 0;
};

struct TSizeF
{
    float Width = 0;
    float Height = 0;
};

struct TRectF
{
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
    bool IsEmpty() const { return !(Right > Left) || !(Bottom > Top); }
    // Left and top edges inside, right and bottom edges outside.
    bool Contains(float x, float y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // Swaps the edges that are inverted, so that Left <= Right and Top <= Bottom.
    TRectF Normalized() const
    {
        return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
    }
    TRectF Offset(float dx, float dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    bool operator==(const TRectF&) const = default;
};

// A rectangle of whole pixels.
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    TRectF ToRectF() const
    {
        return {static_cast<float>(Left), static_cast<float>(Top), static_cast<float>(Right),
            static_cast<float>(Bottom)};
    }
};
