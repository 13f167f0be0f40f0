#include "platform/Bitmap.h"

#include <QFileInfo>
#include <QImageWriter>
#include <stdexcept>

namespace {

// 96 dots per inch, so that font sizes in pixels mean the same on a bitmap as on the screen.
constexpr int DotsPerMeter = 3780;

QImage MakeImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(DotsPerMeter);
    image.setDotsPerMeterY(DotsPerMeter);
    return image;
}

bool IsOpaque(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}

} // namespace

TBitmap::TBitmap()
    : fCanvas(&fImage)
{ }

TBitmap::TBitmap(int width, int height)
    : fCanvas(&fImage)
{
    SetSize(width, height);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == Width() && height == Height())
        return;
    Q_ASSERT(!fCanvas.InScene());
    fImage = width > 0 && height > 0 ? MakeImage(width, height) : QImage();
}

void TBitmap::Assign(const TBitmap& other)
{
    Q_ASSERT(!fCanvas.InScene());
    fImage = other.fImage.copy();
}

void TBitmap::Clear(TAlphaColor color)
{
    if (!fImage.isNull())
        fImage.fill(ToQColor(color));
}

TAlphaColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    return fImage.pixel(x, y);
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    QImageWriter writer(fileName);
    const QByteArray format = QFileInfo(fileName).suffix().toLower().toLatin1();
    if (!format.isEmpty())
        writer.setFormat(format);
    const bool png = writer.format() == "png";
    if (png) {
        // Qt's PNG compression scale is 0..100 and maps to zlib level c * 9 / 91; 25 gives zlib's
        // level 2, which writes chart pictures about twice as fast as the default for a few
        // per cent more bytes. Still lossless.
        writer.setCompression(25);
    }
    // A picture without transparency is written without its alpha channel: the same pixels, a
    // smaller file and a faster encoder.
    const bool ok = png && IsOpaque(fImage) ? writer.write(fImage.convertToFormat(QImage::Format_RGB32))
                                            : writer.write(fImage);
    if (!ok)
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(fileName, writer.errorString())
                                     .toStdString());
}
