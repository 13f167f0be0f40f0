#include "platform/Bitmap.h"

#include "platform/AtomicFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <array>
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

bool IsOpaque(const QImage& image)
{
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb all = 0xFF000000u;
        for (int x = 0; x < w; ++x)
            all &= line[x];
        if (qAlpha(all) != 255)
            return false;
    }
    return true;
}

// The colours of an opaque picture, numbered in order of appearance, as long as there are at
// most 256 of them. Open addressing with a one-entry cache: pictures are mostly runs of one colour.
class TPalette
{
public:
    // The index of the colour; -1 once the picture has more than 256 colours.
    int IndexOf(QRgb c)
    {
        if (c == fLast)
            return fLastIndex;
        std::size_t slot = ((c * 2654435761u) >> 22) & (Slots - 1);
        while (fKeys[slot] != Empty) {
            if (fKeys[slot] == c)
                return Remember(c, fValues[slot]);
            slot = (slot + 1) & (Slots - 1);
        }
        if (Colours.size() == 256)
            return -1;
        fKeys[slot] = c;
        fValues[slot] = static_cast<int>(Colours.size());
        Colours.push_back(c);
        return Remember(c, fValues[slot]);
    }

    QList<QRgb> Colours;

private:
    static constexpr std::size_t Slots = 1024;
    // Opaque colours have alpha 255, so a transparent key never collides with one.
    static constexpr QRgb Empty = 0;

    int Remember(QRgb c, int index)
    {
        fLast = c;
        fLastIndex = index;
        return index;
    }

    std::array<QRgb, Slots> fKeys {};
    std::array<int, Slots> fValues {};
    QRgb fLast = Empty;
    int fLastIndex = -1;
};

// The opaque picture as an 8-bit indexed image with exactly its colours, or a null image when it
// has more than 256.
QImage ToIndexed(const QImage& image)
{
    TPalette palette;
    QImage indexed(image.size(), QImage::Format_Indexed8);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        // Charts are mostly runs of one colour: each run is looked up once and filled at once.
        for (int x = 0; x < w;) {
            const QRgb c = line[x];
            const int i = palette.IndexOf(c);
            if (i < 0)
                return QImage();
            int end = x + 1;
            while (end < w && line[end] == c)
                ++end;
            std::memset(out + x, i, static_cast<std::size_t>(end - x));
            x = end;
        }
    }
    indexed.setColorTable(palette.Colours);
    indexed.setDotsPerMeterX(image.dotsPerMeterX());
    indexed.setDotsPerMeterY(image.dotsPerMeterY());
    return indexed;
}

// What the PNG encoder is given: the fewest bytes per pixel that hold exactly the same pixels.
QImage ForPng(const QImage& image)
{
    if (!IsOpaque(image))
        return image;
    QImage indexed = ToIndexed(image);
    return indexed.isNull() ? image.convertToFormat(QImage::Format_RGB32) : indexed;
}

// The picture encoded in the image format named in lower case ("png"); raises the encoder's reason
// when the format is unknown or the picture cannot be encoded.
QByteArray Encode(const QImage& image, const QByteArray& format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    const bool png = format == "png";
    if (png) {
        // Qt's PNG compression scale is 0..100 and maps to zlib level c * 9 / 91; 25 gives zlib's
        // level 2, which writes chart pictures about twice as fast as the default for a few
        // per cent more bytes. Still lossless.
        writer.setCompression(25);
    }
    // A picture without transparency is written without its alpha channel, and with a palette
    // when it has few colours (as charts do): the same pixels, a smaller file and a much faster
    // encoder.
    if (!writer.write(png ? ForPng(image) : image))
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
