/*
 * Tests that EncodePng keeps every pixel and the resolution, and picks the PNG colour type from
 * the picture's content. The cases expect a palette (3) for opaque pictures of at most 256
 * colours, RGB (2) for opaque pictures with more, and RGB with alpha (6) once any single pixel is
 * not opaque. The helpers build pictures with known colour counts. Each case is encoded, read back
 * by Qt and compared as ARGB32. A second test passes the files to the external pngcheck tool when
 * it is installed.
 */
#include "platform/PngEncoder.h"

#include "tests/e2e/RunProcess.h"

#include <QFile>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The colour type byte of a PNG's header: 2 RGB, 3 palette, 6 RGB with alpha.
int ColourType(const QByteArray& png)
{
    // The byte comes after the 8-byte signature, the IHDR length and type (8 bytes), and the
    // width, height and bit depth (4 + 4 + 1 bytes): 8 + 8 + 9 = 25. -1 marks a result too short
    // to hold it.
    return png.size() > 25 ? static_cast<uchar>(png[25]) : -1;
}

QImage Blank(int w, int h, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(w, h, format);
    image.fill(Qt::white);
    // Every picture gets a set resolution, so the round trip can check that EncodePng writes it
    // into the file.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// A chart-like picture of fewer than 256 colours: flat areas, lines and anti-aliased text.
QImage Drawn(int w, int h)
{
    QImage image = Blank(w, h);
    QPainter p(&image);
    p.fillRect(QRect(w / 8, h / 8, w / 4, h / 4), QColor(30, 90, 200));
    p.setPen(QPen(Qt::darkRed, 2));
    p.drawLine(QPointF(w / 2.0, h - 1), QPointF(w - 1, h / 2.0));
    p.drawLine(QPointF(w - 2, h / 3.0), QPointF(w - 2, h - 1));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, w, h), Qt::AlignBottom | Qt::AlignLeft, QStringLiteral("Ag 0.25 µg/ml"));
    return image;
}

// Every pixel a colour of its own, up to Count colours; the rest of the picture stays white.
QImage Counted(int count)
{
    QImage image = Blank(32, 16);
    // Pixels 0 to count - 2 get distinct colours, and blue 7 keeps them apart from white. The
    // remaining white makes count colours in all: Counted(256) has 255 set pixels plus white. This
    // needs count - 1 to be at most 512, the picture's pixel count.
    for (int i = 0; i < count - 1; ++i)
        image.setPixel(i % 32, i / 32, qRgb(i & 0xFF, i >> 8, 7));
    return image;
}

} // namespace

TEST(PngEncoderTest, KeepsEveryPixelInTheSmallestFittingKind)
{
    struct Case
    {
        const char* name;
        std::function<QImage()> make;
        int colourType;
    };
    const std::vector<Case> cases = {
        {"chart-like", [] { return Drawn(200, 120); }, 3},
        {"one pixel", [] { return Blank(1, 1); }, 3},
        {"one column", [] { return Drawn(1, 90); }, 3},
        {"rows repeating",
            [] {
                QImage image = Blank(64, 64);
                // Rows 0 to 39 are alike and so are rows 40 to 63, each with one black pixel; the
                // picture still has only two colours.
                for (int y = 0; y < 64; ++y)
                    image.setPixel(y < 40 ? 10 : 20, y, qRgb(0, 0, 0));
                return image;
            },
            3},
        {"256 colours", [] { return Counted(256); }, 3},
        {"256 colours in noise",
            [] {
                QImage image = Blank(300, 200);
                for (int y = 0; y < 200; ++y)
                    for (int x = 0; x < 300; ++x)
                        image.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, 40, 90));
                return image;
            },
            3},
        {"257 colours", [] { return Counted(257); }, 2},
        {"a colour past 256 in the last pixel",
            [] {
                QImage image = Counted(256);
                // Pixel (31, 15) is index 511, which Counted(256) leaves white because its set
                // pixels end at index 254. The new colour is the 257th and shows up only at the
                // very last pixel.
                image.setPixel(31, 15, qRgb(1, 2, 3));
                return image;
            },
            2},
        {"translucent last pixel",
            [] {
                QImage image = Drawn(40, 30);
                // The image is premultiplied, so the raw pixel value must be premultiplied as
                // well.
                image.setPixel(39, 29, qPremultiply(qRgba(200, 10, 10, 128)));
                return image;
            },
            6},
        {"transparent first pixel",
            [] {
                QImage image = Drawn(40, 30);
                image.setPixel(0, 0, 0);
                return image;
            },
            6},
        {"translucent pixel in a row like the one above",
            [] {
                QImage image = Blank(40, 30);
                // An otherwise white picture with alpha 250 in one pixel: one nearly opaque pixel
                // is enough to require an alpha channel.
                image.setPixel(17, 20, qPremultiply(qRgba(0, 0, 0, 250)));
                return image;
            },
            6},
        {"straight alpha", [] { return Drawn(50, 40).convertToFormat(QImage::Format_ARGB32); }, 3},
        {"no alpha channel", [] { return Drawn(50, 40).convertToFormat(QImage::Format_RGB32); }, 3},
        {"16-bit source", [] { return Drawn(50, 40).convertToFormat(QImage::Format_RGB16); }, 3},
    };
    for (const Case& k : cases) {
        const QImage source = k.make();
        const QByteArray png = EncodePng(source);
        EXPECT_EQ(ColourType(png), k.colourType) << k.name;
        QImage back = QImage::fromData(png, "PNG");
        ASSERT_FALSE(back.isNull()) << k.name;
        EXPECT_EQ(back.dotsPerMeterX(), 3780) << k.name;
        // Both sides are converted to straight ARGB32, so sources of any format compare pixel for
        // pixel with what Qt decodes.
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), source.convertToFormat(QImage::Format_ARGB32))
            << k.name;
    }
}

// pngcheck verifies every chunk's checksum, the zlib stream and the header fields.
TEST(PngEncoderTest, FilesPassPngcheck)
{
    const QString pngcheck = QStandardPaths::findExecutable(QStringLiteral("pngcheck"));
    // A missing tool skips the test instead of failing it.
    if (pngcheck.isEmpty())
        GTEST_SKIP() << "pngcheck is not installed (scripts/setup.sh installs it)";
    QTemporaryDir dir;
    QStringList files;
    const std::vector<QImage> images = {Drawn(256, 256), Blank(1, 1), Drawn(1024, 700), Counted(300)};
    for (std::size_t i = 0; i < images.size(); ++i) {
        files << dir.filePath(QStringLiteral("%1.png").arg(i));
        QFile file(files.back());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EncodePng(images[i]));
    }
    // All files go to one pngcheck run with -q; its output is printed only when the exit code is
    // not 0.
    const TProcessResult check = RunProcess(pngcheck, QStringList {QStringLiteral("-q")} + files);
    EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString() << check.Err.toStdString();
}

TEST(PngEncoderTest, AnEmptyPictureIsRefused)
{
    // A null QImage has no pixels; EncodePng must throw std::runtime_error instead of returning
    // bytes.
    EXPECT_THROW(EncodePng(QImage()), std::runtime_error);
}
