#include "platform/PixelLines.h"
#include "platform/Bitmap.h"

#include <QTransform>
#include <gtest/gtest.h>
#include <random>

namespace {

struct TLine
{
    TPointF A, B;
    QTransform Matrix;
    TAlphaColor Colour = TAlphaColors::Black;
    float Thickness = 1;
};

// Draws the lines on a white 24 x 24 picture, written into its pixels when that is on.
QImage Draw(const std::vector<TLine>& lines)
{
    TBitmap bmp(24, 24);
    bmp.Clear(TAlphaColors::White);
    TCanvas& c = bmp.Canvas();
    EXPECT_TRUE(c.BeginScene());
    for (const TLine& l : lines) {
        c.State.Matrix = l.Matrix;
        c.Stroke().Color = l.Colour;
        c.Stroke().Thickness = l.Thickness;
        c.DrawLine(l.A, l.B);
    }
    c.EndScene();
    return bmp.Image();
}

// Pixels in which two pictures of one size differ.
int PixelsApart(const QImage& a, const QImage& b)
{
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            apart += a.pixel(x, y) != b.pixel(x, y);
    return apart;
}

} // namespace

// Lines along an axis or slanted, at any fractional position, reaching out of the picture or not,
// moved by the canvas matrix or not, light exactly the pixels the painter lights; lines left to the
// painter (a point, translucent, wide, scaled, slanted beyond the picture) come out the same too.
TEST(PixelLinesTest, LinesLightThePaintersPixels)
{
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> at(-3, 27);
    std::uniform_int_distribution<int> eighth(-48, 240);
    for (int round = 0; round < 1000; ++round) {
        SCOPED_TRACE(round);
        std::vector<TLine> lines;
        for (int i = 0; i < 12; ++i) {
            // Half the positions on eighths of a pixel, where rounding ties lie.
            const auto pos = [&] { return i % 2 ? at(rng) : static_cast<float>(eighth(rng)) / 8; };
            TLine l;
            const float across = pos(), from = pos(), to = pos();
            l.A = i % 4 < 2 ? TPointF {across, from} : TPointF {from, across};
            l.B = i % 4 < 2 ? TPointF {across, to} : TPointF {to, across};
            if (i >= 6)
                l.B = {pos(), pos()};
            if (i % 3 == 0)
                l.Matrix = QTransform::fromTranslate(pos() / 4, pos() / 4);
            l.Colour = 0xFF000000u | static_cast<TAlphaColor>(rng() & 0xFFFFFF);
            lines.push_back(l);
        }
        lines.push_back({{3.5f, 2}, {3.5f, 2}, {}, TAlphaColors::Black, 1});
        lines.push_back({{1.25f, 2}, {20.5f, 17.75f}, {}, TAlphaColors::Black, 1});
        lines.push_back({{2, 5.5f}, {19, 5.5f}, {}, 0x80FF0000u, 1});
        lines.push_back({{4.5f, 1}, {4.5f, 21}, {}, TAlphaColors::Blue, 3});
        lines.push_back({{6, 1.5f}, {6, 20.25f}, QTransform::fromScale(1.5, 1), TAlphaColors::Black, 1});
        QImage painted;
        {
            TPixelLines::TPainterOnly painterOnly;
            painted = Draw(lines);
        }
        const QImage written = Draw(lines);
        ASSERT_EQ(PixelsApart(written, painted), 0);
    }
}

// A canvas writes lines only into the 32-bit images whose pixels hold an opaque colour as it is,
// and only the lines the painter would not cut or draw as a point.
TEST(PixelLinesTest, WritesOnlyWhereThePainterWouldLightTheSamePixels)
{
    QImage image(10, 8, QImage::Format_ARGB32_Premultiplied);
    const TPixelLines lines(image.bits(), image);
    EXPECT_TRUE(TPixelLines::Accepts(QImage(4, 4, QImage::Format_ARGB32_Premultiplied)));
    EXPECT_TRUE(TPixelLines::Accepts(QImage(4, 4, QImage::Format_RGB32)));
    EXPECT_FALSE(TPixelLines::Accepts(QImage(4, 4, QImage::Format_RGB16)));
    EXPECT_FALSE(TPixelLines::Accepts(QImage(4, 4, QImage::Format_Indexed8)));
    EXPECT_FALSE(TPixelLines::Accepts(QImage(20000, 1, QImage::Format_RGB32)));
    EXPECT_FALSE(lines.Drawable(1, 2, 1, 2));
    EXPECT_FALSE(lines.Drawable(1, std::nanf(""), 1, 4));
    EXPECT_TRUE(lines.Drawable(1, 2, 1, 4));
    EXPECT_TRUE(lines.Drawable(1, 2, 5, 2));
    EXPECT_TRUE(lines.Drawable(-50, 2, 500, 2));
    EXPECT_TRUE(lines.Drawable(0, 0, 10, 8));
    EXPECT_FALSE(lines.Drawable(-0.5, 2, 3, 4));
    EXPECT_FALSE(lines.Drawable(1, 2, 3, 8.5));
}
