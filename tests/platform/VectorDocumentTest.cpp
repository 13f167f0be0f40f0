/*
 * Tests a bitmap canvas drawing onto another painter, and tests the vector document writer. The
 * redirect test draws on a 40 by 40 QImage through a 20 by 20 bitmap's canvas, moved and clipped
 * there. ExtentIn then reads back the box each colour covers. The document tests cover format
 * choice by extension, writing the file only on Finish, and the runtime_error a missing folder
 * raises. PDF output is checked with outside consumers: page count, page size and one rendered
 * page.
 */
#include "platform/VectorDocument.h"
#include "platform/Bitmap.h"
#include "tests/PixelExtent.h"
#include "tests/VectorConsumers.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr TAlphaColor White = TAlphaColors::White;
constexpr TAlphaColor Red = TAlphaColors::Red;
constexpr TAlphaColor Blue = TAlphaColors::Blue;
constexpr TAlphaColor Lime = TAlphaColors::Lime;

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Copies the image into a bitmap of its size so that ExtentOf, which scans bitmaps, can be used.
// Each pixel is unpremultiplied because the target is premultiplied ARGB32 and the colours it is
// matched against are not.
TRect ExtentIn(const QImage& image, TAlphaColor colour)
{
    TBitmap probe(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            probe.SetPixel(x, y, qUnpremultiply(image.pixel(x, y)));
    return ExtentOf(probe, colour);
}

} // namespace

// A redirected canvas draws into the target's painter, placed and cut there, and leaves the
// bitmap it belongs to as it was; drawing that bitmap elsewhere then adds nothing.
TEST(CanvasRedirectTest, DrawsPlacedAndClippedOnTheTargetOnly)
{
    QImage target(40, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    TBitmap bmp(20, 20);
    bmp.Clear(Red);
    // The bitmap's origin lands at (10, 5). The clip spans x 10 to 25 and y 5 to 20, which is
    // smaller than the 10 to 30 by 5 to 25 the placed bitmap would cover.
    bmp.Canvas().RedirectTo(&painter, QTransform::fromTranslate(10, 5), QRectF(10, 5, 15, 15));
    ASSERT_TRUE(bmp.CanvasRedirected());

    bmp.Clear(Blue);
    EXPECT_EQ(ExtentIn(target, Blue).Left, 10);
    EXPECT_EQ(ExtentIn(target, Blue).Top, 5);
    // Right and Bottom are one past the last pixel: Left 10 plus the clip's width of 15 gives 25.
    EXPECT_EQ(ExtentIn(target, Blue).Right, 25); // cut at the clip, not at the bitmap's 30
    EXPECT_EQ(ExtentIn(target, Blue).Bottom, 20);
    bmp.Canvas().Fill().Color = Lime;
    // The rect is given as edges (left 2, top 3, right 4, bottom 6). Moved by (10, 5), it covers
    // 12, 8, 14 and 11 on the target.
    bmp.Canvas().FillRect({2, 3, 4, 6});
    const TRect lime = ExtentIn(target, Lime);
    EXPECT_EQ(lime.Left, 12);
    EXPECT_EQ(lime.Top, 8);
    EXPECT_EQ(lime.Right, 14);
    EXPECT_EQ(lime.Bottom, 11);
    EXPECT_EQ(ExtentOf(bmp, Red).Right, 20) << "the bitmap's own pixels stay";

    TBitmap other(20, 20);
    other.Clear(White);
    // CopyPixels and the scene both use bmp, whose own pixels are still red, so the copy must come
    // out red to the right edge.
    other.CopyPixels(bmp);
    other.Canvas().BeginScene();
    other.Canvas().DrawBitmap(bmp, {0, 0, 20, 20}, {0, 0, 20, 20}, 1, false);
    other.Canvas().EndScene();
    EXPECT_EQ(ExtentOf(other, Red).Right, 20) << "a plain bitmap copies the pixels";
    TBitmap copy(20, 20);
    copy.Clear(White);
    // While redirected, copy keeps its white pixels. A Right of -1 below means ExtentOf found no
    // red at all.
    copy.Canvas().RedirectTo(&painter, QTransform(), QRectF(0, 0, 40, 40));
    copy.CopyPixels(bmp);
    copy.Canvas().EndRedirect();
    EXPECT_EQ(ExtentOf(copy, Red).Right, -1) << "a redirected bitmap takes no pixels";

    // After EndRedirect the canvas draws into its bitmap again, and the fill colour set while
    // redirected still applies.
    bmp.Canvas().EndRedirect();
    bmp.Canvas().FillRect({0, 0, 1, 1});
    EXPECT_EQ(bmp.Pixel(0, 0), Lime);
}

// Case is ignored. A bare word with no dot gives no format, and so does a dot that belongs to a
// folder name.
TEST(VectorDocumentTest, FormatsByExtension)
{
    EXPECT_EQ(VectorFormatOf("a/b.svg"), TVectorFormat::Svg);
    EXPECT_EQ(VectorFormatOf("B.PDF"), TVectorFormat::Pdf);
    EXPECT_EQ(VectorFormatOf("c.png"), std::nullopt);
    EXPECT_EQ(VectorFormatOf("pdf"), std::nullopt);
    EXPECT_EQ(VectorFormatOf("svg.d/x"), std::nullopt);
}

// The file appears only when the document is finished; until then, or when it is dropped, an
// older file of that name stays as it was.
TEST(VectorDocumentTest, ReplacesTheFileOnlyWhenFinished)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("pages.pdf");
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    {
        // Dropped without Finish, so its drawing must never reach the file.
        TVectorDocument dropped(file, TVectorFormat::Pdf, {200, 100}, "t");
        dropped.Painter().fillRect(QRectF(0, 0, 50, 50), Qt::red);
    }
    EXPECT_EQ(ReadAll(file), "old");

    // 192 by 96 pixels are reported below as 144 by 72 points, three quarters of each size: 96
    // pixels to the 72-point inch.
    TVectorDocument doc(file, TVectorFormat::Pdf, {192, 96}, "Two pages");
    doc.Painter().fillRect(QRectF(0, 0, 96, 96), Qt::blue);
    doc.NewPage();
    doc.Painter().fillRect(QRectF(96, 0, 96, 96), Qt::blue);
    // Two pages have been drawn, but without Finish the old contents are still on disk.
    EXPECT_EQ(ReadAll(file), "old");
    doc.Finish();
    const TProcessResult info = VectorConsumers::PdfInfo(file);
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_EQ(VectorConsumers::PdfInfoField(info, "Pages"), "2");
    EXPECT_EQ(VectorConsumers::PdfInfoField(info, "Page size"), "144 x 72 pts");
    // Page coordinates are pixels: the second page is blue in its right half only.
    const QImage second = VectorConsumers::Rendered(file, {192, 96}, 2);
    ASSERT_EQ(second.size(), QSize(192, 96));
    // (40, 40) lies in the left half, which the second page leaves white; (150, 40) lies in the
    // blue right half.
    EXPECT_EQ(second.pixel(40, 40), QColor(Qt::white).rgb());
    EXPECT_EQ(second.pixel(150, 40), QColor(Qt::blue).rgb());
}

TEST(VectorDocumentTest, AFolderThatIsMissingIsReported)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("no/such.svg");
    EXPECT_THROW(
        {
            try {
                TVectorDocument doc(file, TVectorFormat::Svg, {10, 10}, "t");
            } catch (const std::runtime_error& e) {
                EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith("Cannot create file \"" + file + "\""))
                    << e.what();
                throw;
            }
        },
        std::runtime_error);
}
