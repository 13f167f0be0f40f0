#pragma once

#include "platform/Canvas.h"

#include <QImage>
#include <QString>

// An off-screen picture (premultiplied ARGB) with its canvas.
class TBitmap
{
public:
    TBitmap();
    TBitmap(int width, int height);
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return fImage.width(); }
    int Height() const { return fImage.height(); }
    bool IsEmpty() const { return fImage.isNull(); }
    // Resizes the picture (its content is undefined afterwards); the same size keeps it as it is.
    void SetSize(int width, int height);
    // Takes a copy of the other bitmap's picture.
    void Assign(const TBitmap& other);
    // Takes the other bitmap's pixels, reusing this bitmap's memory when the sizes agree. Nothing
    // happens while this bitmap's canvas is redirected: what it would show is on the target.
    void CopyPixels(const TBitmap& other);
    // Replaces every pixel by color; a redirected canvas paints its area in color instead.
    void Clear(TAlphaColor color);

    TCanvas& Canvas() { return fCanvas; }
    bool CanvasRedirected() const { return fCanvas.Redirected(); }
    const QImage& Image() const { return fImage; }
    // Pixel colours are straight (not premultiplied) ARGB.
    TAlphaColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TAlphaColor color);

    // Writes the picture in the format the file name's extension names; throws on failure.
    void SaveToFile(const QString& fileName) const;

private:
    QImage fImage;
    TCanvas fCanvas;
};
