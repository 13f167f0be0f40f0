#include "platform/PixelLines.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

std::atomic<bool> LinesOn {true};

// The largest side of an image written into, so that every fixed-point position fits an int.
constexpr int MaxSide = 1 << 14;

// Qt's line walker works in 26.6 fixed point and truncates towards zero on the way in.
int Fixed(double v)
{
    return static_cast<int>(v * 64.0);
}

// An end of a line along an axis held a few pixels outside the image first, as the walker's own
// cutting does: it lights no other pixel inside.
int FixedNear(double v, int size)
{
    return Fixed(std::clamp(v, -4.0, size + 4.0));
}

// The pixel a fixed-point position across the line falls in.
int PixelOf(int fixed)
{
    return fixed >> 6;
}

// The first pixel along the line that a fixed-point end starts (or, for the far end, stops) at.
int StartOf(int fixed)
{
    return (fixed + 32) >> 6;
}

// The step across the line per pixel along it, in 16.16 fixed point.
int Step(int across, int along)
{
    return static_cast<int>(static_cast<long long>(across) * 65536 / along);
}

} // namespace

bool TPixelLines::Accepts(const QImage& image)
{
    return (image.format() == QImage::Format_ARGB32_Premultiplied || image.format() == QImage::Format_RGB32)
        && image.width() <= MaxSide && image.height() <= MaxSide;
}

bool TPixelLines::Enabled()
{
    return LinesOn.load(std::memory_order_relaxed);
}

void TPixelLines::SetEnabled(bool on)
{
    LinesOn.store(on, std::memory_order_relaxed);
}

TPixelLines::TPixelLines(uchar* pixels, const QImage& image)
    : fPixels(pixels)
    , fStride(image.bytesPerLine())
    , fWidth(image.width())
    , fHeight(image.height())
{ }

bool TPixelLines::Drawable(double x1, double y1, double x2, double y2) const
{
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return false;
    // A line whose ends meet is drawn as a point by the painter.
    if (x1 == x2 && y1 == y2)
        return false;
    if (x1 == x2 || y1 == y2)
        return true;
    const auto inside = [](double v, int size) { return v >= 0 && v <= size; };
    return inside(x1, fWidth) && inside(x2, fWidth) && inside(y1, fHeight) && inside(y2, fHeight);
}

void TPixelLines::Line(double x1, double y1, double x2, double y2, QRgb colour) const
{
    if (x1 == x2)
        Column(x1, y1, y2, colour);
    else if (y1 == y2)
        Row(y1, x1, x2, colour);
    else
        Slanted(x1, y1, x2, y2, colour);
}

void TPixelLines::Column(double x, double y1, double y2, QRgb colour) const
{
    const int column = PixelOf(FixedNear(x, fWidth));
    if (column < 0 || column >= fWidth)
        return;
    const int a = FixedNear(y1, fHeight), b = FixedNear(y2, fHeight);
    const int top = std::max(StartOf(std::min(a, b)), 0), bottom = std::min(StartOf(std::max(a, b)), fHeight);
    uchar* at = fPixels + static_cast<qsizetype>(top) * fStride + static_cast<qsizetype>(column) * 4;
    for (int y = top; y < bottom; ++y, at += fStride)
        *reinterpret_cast<QRgb*>(at) = colour;
}

void TPixelLines::Row(double y, double x1, double x2, QRgb colour) const
{
    const int row = PixelOf(FixedNear(y, fHeight));
    if (row < 0 || row >= fHeight)
        return;
    const int a = FixedNear(x1, fWidth), b = FixedNear(x2, fWidth);
    const int left = std::max(StartOf(std::min(a, b)), 0), right = std::min(StartOf(std::max(a, b)), fWidth);
    if (right > left) {
        auto* line = reinterpret_cast<QRgb*>(fPixels + static_cast<qsizetype>(row) * fStride);
        std::fill(line + left, line + right, colour);
    }
}

// The walker steps one pixel at a time along the longer axis, from the pixel the first end rounds
// to up to (not including) the one the second end rounds to, and moves across by a fixed-point step
// sampled at the pixels' middles.
void TPixelLines::Slanted(double rx1, double ry1, double rx2, double ry2, QRgb colour) const
{
    int x1 = Fixed(rx1), y1 = Fixed(ry1), x2 = Fixed(rx2), y2 = Fixed(ry2);
    const bool steep = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    // Now y is the long axis.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 == y2)
        return;
    const int step = Step(x2 - x1, y2 - y1);
    int y = StartOf(y1);
    const int end = StartOf(y2);
    if (y == end)
        return;
    const int half = step > 0 ? 32 : 0;
    int x = x1 * 1024 + (((y * 64) + half - y1) * step >> 6);
    for (; y < end; ++y, x += step) {
        if (steep)
            Put(x >> 16, y, colour);
        else
            Put(y, x >> 16, colour);
    }
}

void TPixelLines::Put(int x, int y, QRgb colour) const
{
    if (x >= 0 && x < fWidth && y >= 0 && y < fHeight)
        *reinterpret_cast<QRgb*>(
            fPixels + static_cast<qsizetype>(y) * fStride + static_cast<qsizetype>(x) * 4)
            = colour;
}
