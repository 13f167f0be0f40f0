#pragma once

#include <QImage>

// One-pixel lines written straight into the memory of a 32-bit image, lighting exactly the pixels
// Qt's raster engine lights for the same line drawn aliased, untransformed or only moved, with an
// opaque solid pen one pixel wide and flat caps: lines along an axis as spans, others by the
// engine's own fixed-point walk. Drawing a chart's error bars, ticks, grid and series lines this
// way skips the painter's per-pixel work.
class TPixelLines
{
public:
    // An image whose pixels these lines can write: opaque colours are stored as they are, and it is
    // at most 16384 pixels wide and high.
    static bool Accepts(const QImage& image);
    // Whether canvases draw lines this way: always, except while a TPainterOnly lives.
    static bool Enabled();

    // Turns the lines off for its lifetime, so that the same pictures are drawn by the painter
    // alone: what the tests compare the lines against.
    class TPainterOnly
    {
    public:
        TPainterOnly() { SetEnabled(false); }
        ~TPainterOnly() { SetEnabled(true); }
        TPainterOnly(const TPainterOnly&) = delete;
        TPainterOnly& operator=(const TPainterOnly&) = delete;
    };

    // Pixels is the image's memory (the memory its painter writes into).
    TPixelLines(uchar* pixels, const QImage& image);

    // Whether the line from (x1, y1) to (x2, y2) is drawn here as the painter would: its ends
    // finite and apart, and either along an axis or with both ends on the image, where the painter
    // does not cut it.
    bool Drawable(double x1, double y1, double x2, double y2) const;
    // Lights the pixels of a line Drawable accepted in Colour (ARGB with alpha 255).
    void Line(double x1, double y1, double x2, double y2, QRgb colour) const;

private:
    static void SetEnabled(bool on);

    void Column(double x, double y1, double y2, QRgb colour) const;
    void Row(double y, double x1, double x2, QRgb colour) const;
    void Slanted(double x1, double y1, double x2, double y2, QRgb colour) const;
    void Put(int x, int y, QRgb colour) const;

    uchar* fPixels;
    qsizetype fStride;
    int fWidth;
    int fHeight;
};
