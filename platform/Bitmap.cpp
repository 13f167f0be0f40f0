#include "platform/Bitmap.h"

#include "platform/AtomicFile.h"
#include "platform/PngEncoder.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <cstring>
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

// The picture encoded in the image format named in lower case ("png"); raises the encoder's reason
// when the format is unknown or the picture cannot be encoded.
QByteArray Encode(const QImage& image, const QByteArray& format)
{
    if (format == "png")
        return EncodePng(image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        throw std::runtime_error(writer.errorString().toStdString());
    return bytes;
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

void TBitmap::CopyPixels(const TBitmap& other)
{
    Q_ASSERT(!fCanvas.InScene());
    if (fCanvas.Redirected())
        return;
    if (other.fImage.size() != fImage.size() || other.fImage.format() != fImage.format()) {
        Assign(other);
        return;
    }
    const qsizetype bytes = std::min(fImage.sizeInBytes(), other.fImage.sizeInBytes());
    // An empty image has no pixel memory at all; memcpy must not see its null pointer.
    if (bytes > 0)
        std::memcpy(fImage.bits(), other.fImage.constBits(), static_cast<std::size_t>(bytes));
}

void TBitmap::Clear(TAlphaColor color)
{
    if (fCanvas.Redirected()) {
        fCanvas.Erase({0, 0, static_cast<float>(Width()), static_cast<float>(Height())}, color);
        return;
    }
    if (!fImage.isNull())
        fImage.fill(ToQColor(color));
}

TAlphaColor TBitmap::Pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    return qUnpremultiply(fImage.pixel(x, y));
}

void TBitmap::SetPixel(int x, int y, TAlphaColor color)
{
    if (x >= 0 && y >= 0 && x < Width() && y < Height())
        fImage.setPixel(x, y, qPremultiply(color));
}

void TBitmap::SaveToFile(const QString& fileName) const
{
    // Encoded in memory first, so that the file is written in one step whose every failure shows.
    QByteArray bytes;
    try {
        bytes = Encode(fImage, QFileInfo(fileName).suffix().toLower().toLatin1());
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                     .arg(fileName, QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    WriteFileAtomically(fileName, bytes);
}
