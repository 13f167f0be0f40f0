/*
 * Checks that TBitmap saves to PNG or BMP, chosen by the file extension, and that PNG files read
 * back pixel for pixel. It also covers deep copies through Assign, resizing to a negative size,
 * failure on a missing folder, and copying to the clipboard. Picture draws the shared test image,
 * which mixes flat fills, a translucent fill and anti-aliased text.
 */
#include "platform/Bitmap.h"
#include "platform/Clipboard.h"
#include "platform/PngEncoder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A picture with the given background, a few flat colours, a blended rectangle and anti-aliased
// text; rich adds a gradient of more than 256 colours.
TBitmap& Picture(TBitmap& bmp, TAlphaColor background, bool rich = false)
{
    // The rich picture skips the background and the shapes; for 40×30, x*4 is at most 156, below
    // the 300 step of y, so all 1200 pixels get distinct colours.
    if (rich) {
        for (int x = 0; x < bmp.Width(); ++x)
            for (int y = 0; y < bmp.Height(); ++y)
                bmp.SetPixel(x, y, 0xFF000000u | static_cast<TAlphaColor>(x * 4 + y * 300));
        return bmp;
    }
    bmp.Clear(background);
    bmp.Canvas().Fill().Color = TAlphaColors::Red;
    bmp.Canvas().FillRect({3, 4, 20, 9});
    // The top byte 0x80 is about half alpha, so this rectangle blends with the background beneath
    // it.
    bmp.Canvas().Fill().Color = 0x80102030;
    bmp.Canvas().FillRect({0, 0, 2, 2});
    bmp.Canvas().Fill().Color = TAlphaColors::Black;
    bmp.Canvas().FillText({0, 10, 40, 30}, "Ag", false, 1, TTextAlign::Leading, TTextAlign::Leading);
    return bmp;
}

} // namespace

TEST(BitmapTest, SavesLosslesslyInTheFormatOfTheExtension)
{
    QTemporaryDir dir;
    // format is what QImageReader must detect from the bytes. background 0 gives a fully
    // transparent picture.
    struct Case
    {
        const char* name;
        const char* format;
        TAlphaColor background;
        bool rich;
    };
    const std::vector<Case> cases = {
        {"opaque.png", "png", TAlphaColors::White, false},
        {"rich.png", "png", TAlphaColors::White, true},
        {"clear.PNG", "png", 0, false},
        {"picture.bmp", "bmp", TAlphaColors::White, false},
    };
    for (const Case& k : cases) {
        TBitmap bmp(40, 30);
        Picture(bmp, k.background, k.rich);
        const QString file = dir.filePath(k.name);
        bmp.SaveToFile(file);
        QImageReader reader(file);
        // The format is taken from the bytes rather than the name, so "clear.PNG" with its
        // upper-case extension is checked by its content.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), k.format) << k.name;
        const QImage back = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(back.size(), QSize(40, 30)) << k.name;
        // Pixels are compared only for PNG files; BMP files are checked for format and size only.
        if (QByteArray(k.format) == "png") {
            EXPECT_EQ(back, bmp.Image()) << k.name;
        }
    }
}

TEST(BitmapTest, SavingToAnUnwritablePlaceThrows)
{
    TBitmap bmp(4, 4);
    bmp.Clear(TAlphaColors::White);
    EXPECT_THROW(bmp.SaveToFile("/nonexistent-folder/x.png"), std::runtime_error);
}

TEST(BitmapTest, SizeAndAssign)
{
    TBitmap a(5, 6);
    a.Clear(TAlphaColors::Blue);
    TBitmap b;
    EXPECT_TRUE(b.IsEmpty());
    // Assign copies the pixels: the Clear on a below leaves b blue.
    b.Assign(a);
    EXPECT_EQ(b.Width(), 5);
    EXPECT_EQ(b.Pixel(4, 5), TAlphaColors::Blue);
    a.Clear(TAlphaColors::Red);
    EXPECT_EQ(b.Pixel(0, 0), TAlphaColors::Blue);
    // A negative width empties the bitmap, and Pixel on an empty bitmap returns 0 instead of
    // failing.
    b.SetSize(-3, 2);
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.Pixel(0, 0), 0u);
}

TEST(BitmapTest, ClipboardTakesThePicture)
{
    TBitmap bmp(7, 3);
    bmp.Clear(TAlphaColors::Lime);
    ASSERT_TRUE(CopyBitmapToClipboard(bmp));
    const QImage image = QGuiApplication::clipboard()->image();
    EXPECT_EQ(image.size(), QSize(7, 3));
    EXPECT_EQ(image.pixel(6, 2), TAlphaColors::Lime);
    // Programs that ask for a PNG get the bytes the file would hold.
    const QByteArray png = QGuiApplication::clipboard()->mimeData()->data("image/png");
    // The PNG offered on the clipboard is byte-identical to EncodePng of the same image.
    EXPECT_EQ(png, EncodePng(bmp.Image()));
    EXPECT_EQ(QImage::fromData(png).pixel(6, 2), TAlphaColors::Lime);
}
