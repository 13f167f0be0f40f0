#include "chart/ChartLabels.h"

#include "platform/Bitmap.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float ReferenceSide = 256;
constexpr float MinTextScale = 0.75f;
constexpr float MaxTextScale = 3;

// The number of pixels of Data inside Area (clipped to the picture) that are not Background; with
// StopAtFirst it answers 1 at the first one.
int DataPixels(const TBitmap& Data, QRgb Background, const TRectF& Area, bool StopAtFirst)
{
    const QImage& image = Data.Image();
    const int left = std::max(0, static_cast<int>(std::floor(Area.Left)));
    const int top = std::max(0, static_cast<int>(std::floor(Area.Top)));
    const int right = std::min(image.width(), static_cast<int>(std::ceil(Area.Right)));
    const int bottom = std::min(image.height(), static_cast<int>(std::ceil(Area.Bottom)));
    int count = 0;
    for (int y = top; y < bottom; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = left; x < right; ++x)
            if (line[x] != Background) {
                if (StopAtFirst)
                    return 1;
                ++count;
            }
    }
    return count;
}

TRectF Grown(const TRectF& r, float dx, float dy)
{
    return {r.Left - dx, r.Top - dy, r.Right + dx, r.Bottom + dy};
}

} // namespace

float LabelTextScale(float W, float H)
{
    const float side = std::min(W, H);
    if (!(side > 0))
        return 1;
    return std::clamp(std::sqrt(side / ReferenceSide), MinTextScale, MaxTextScale);
}

std::optional<TRectF> FreeLegendPlace(const TBitmap& Data, TAlphaColor Background, TSizeF Legend, float Inset)
{
    const float w = static_cast<float>(Data.Width());
    const float h = static_cast<float>(Data.Height());
    if (Legend.Width + 2 * Inset > w || Legend.Height + 2 * Inset > h)
        return std::nullopt;
    const float left = Inset, right = w - Inset - Legend.Width;
    const float top = Inset, bottom = h - Inset - Legend.Height;
    // In order of preference when two corners are equally empty.
    const std::array<TPointF, 4> corners {{{right, top}, {left, top}, {right, bottom}, {left, bottom}}};
    // Pixels are compared as stored, premultiplied, against the background stored the same way.
    const QRgb back = qPremultiply(Background);
    std::optional<TRectF> best;
    int bestCrowd = 0;
    for (const TPointF& at : corners) {
        const TRectF box {at.X, at.Y, at.X + Legend.Width, at.Y + Legend.Height};
        // One pixel round the box stays clear too, so that the box never touches a marker.
        if (DataPixels(Data, back, Grown(box, 1, 1), true) > 0)
            continue;
        // How much data lies near the box: a box in a corner beside a crowded area is avoided.
        const int crowd = DataPixels(Data, back, Grown(box, Legend.Width / 2, Legend.Height / 2), false);
        if (!best || crowd < bestCrowd) {
            best = box;
            bestCrowd = crowd;
        }
    }
    return best;
}
