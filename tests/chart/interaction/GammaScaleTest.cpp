/*
 * Tests TGammaScale through its public members: the HSV helpers it builds on, the colour table
 * filled from a min and a max colour and bent by a gamma, the value-to-colour lookup over
 * MinValue..MaxValue, drawing a bar onto a bitmap, and the INI round trip. Each test builds its
 * own scale, so no state passes between tests. Tests that read Entry right after SetGamma,
 * SetMinColor or SetMinMaxColors rely on those setters refilling the table at once. The last test
 * checks that a THxChart owns a scale with the default ramp.
 */
#include "chart/GammaScale.h"
#include "chart/HxChart.h"
#include "platform/Bitmap.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Keeps only the hue from ColorToHSV, so ramp checks can compare positions in degrees whatever the
// saturation and brightness.
double HueOf(TAlphaColor c)
{
    double h, s, v;
    ColorToHSV(c, h, s, v);
    return h;
}

} // namespace

TEST(GammaScaleTest, HsvConversions)
{
    struct TCase
    {
        TAlphaColor color;
        double h, s, v;
    };
    // A hue of -1 marks a grey. For the orange case r = 255, g = 128, b = 0, so the hue is 60 *
    // (128 - 0) / 255, about 30.1 degrees.
    const std::vector<TCase> cases = {
        {0xFF000000, -1, 0, 0}, // black: no hue
        {0xFF808080, -1, 0, 128 / 255.0}, // grey: no hue
        {0xFFFF0000, 0, 1, 1}, {0xFF00FF00, 120, 1, 1}, {0xFF0000FF, 240, 1, 1}, {0xFFFF00FF, 300, 1, 1},
        {0x00FF8000, 60 * 128 / 255.0, 1, 1}, // alpha is ignored
    };
    for (const TCase& c : cases) {
        double h, s, v;
        ColorToHSV(c.color, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(s, c.s, 1e-9) << std::hex << c.color;
        EXPECT_NEAR(v, c.v, 1e-9) << std::hex << c.color;
        // HSVToColor returns the colour with the alpha bits zero, so the expected value masks them
        // off. Greys are left out because their hue of -1 is a marker, not an angle.
        if (c.h >= 0) {
            EXPECT_EQ(HSVToColor(h, s, v), c.color & 0x00FFFFFFu) << std::hex << c.color;
        }
    }
    // A hue below 0 (a grey end of a ramp) lands in the red sector.
    EXPECT_EQ(HSVToColor(-1, 0.5, 1), 0xFF8082u);
    // A saturation of 0 gives a grey whatever the hue: v = 0.5 scales to 127.5, which rounds to
    // 0x80 in each channel.
    EXPECT_EQ(HSVToColor(200, 0, 0.5), 0x808080u);
}

// The default ramp runs from opaque blue through green to opaque red; values outside the range
// give the end colours.
TEST(GammaScaleTest, DefaultRamp)
{
    TGammaScale scale;
    struct TCase
    {
        double value;
        TAlphaColor color;
    };
    const std::vector<TCase> cases = {
        {0, 0xFF0000FF},
        {255, 0xFFFF0000},
        {-10, 0xFF0000FF},
        {1000, 0xFFFF0000},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(scale.GetColor(c.value), c.color) << c.value;
    // On the default ramp a value v has hue 240 * (1 - v / 255). That gives 120.5 for 127, 119.5
    // for 128 and 179.8 for 64, all within the tolerance.
    EXPECT_NEAR(HueOf(scale.GetColor(127)), 120, 1);
    EXPECT_NEAR(HueOf(scale.GetColor(128)), 120, 1);
    EXPECT_NEAR(HueOf(scale.GetColor(64)), 180, 1); // cyan on the way
    EXPECT_EQ(AlphaOf(scale.GetColor(128)), 255);

    scale.SetMinMax(5, 5); // an empty range maps everything to the min colour
    EXPECT_EQ(scale.GetColor(1000), 0xFF0000FFu);
}

// The gamma bends the ramp: entry i uses t = (i / 255)^gamma; a gamma that is not positive is
// taken as 1.
TEST(GammaScaleTest, GammaBendsTheRamp)
{
    struct TCase
    {
        float gamma;
        int entry;
        double hue;
        float stored;
    };
    // The last field is what Gamma() reports back. For gamma 2 at entry 128, t = 0.252 and the hue
    // is about 179.5. For gamma 0.5 at entry 64, t = 0.501 and the hue is about 119.7. Zero and -3
    // are stored as 1.
    const std::vector<TCase> cases = {
        {1, 128, 240 * (1 - 128 / 255.0), 1},
        {2, 128, 240 * (1 - (128 / 255.0) * (128 / 255.0)), 2}, // a quarter of the way
        {0.5f, 64, 240 * (1 - std::sqrt(64 / 255.0)), 0.5f},
        {0, 128, 240 * (1 - 128 / 255.0), 1},
        {-3, 128, 240 * (1 - 128 / 255.0), 1},
    };
    for (const TCase& c : cases) {
        TGammaScale scale;
        scale.SetGamma(c.gamma);
        EXPECT_EQ(scale.Gamma(), c.stored);
        EXPECT_NEAR(HueOf(scale.Entry(c.entry)), c.hue, 0.5) << c.gamma;
        // Both ends stay fixed for every gamma, since 0^g = 0 and 1^g = 1.
        EXPECT_EQ(scale.Entry(0), 0xFF0000FFu);
        EXPECT_EQ(scale.Entry(255), 0xFFFF0000u);
    }
}

TEST(GammaScaleTest, AlphaRampsLinearly)
{
    TGammaScale scale;
    // The two colours differ only in alpha, so entry i must keep the blue and carry alpha i in the
    // top byte.
    scale.SetMinMaxColors(0x000000FF, 0xFF0000FF);
    for (int i = 0; i < TGammaScale::TableSize; ++i)
        ASSERT_EQ(scale.Entry(i), static_cast<TAlphaColor>(i) << 24 | 0x0000FFu) << i;
}

TEST(GammaScaleTest, RampFromBlackBrightens)
{
    TGammaScale scale;
    // Black is a grey with hue -1, which lands in the red sector. The red channel must therefore
    // only climb from entry 0 to entry 255, with no dip between neighbours.
    scale.SetMinColor(0xFF000000);
    EXPECT_EQ(scale.Entry(0), 0xFF000000u);
    EXPECT_EQ(scale.Entry(255), 0xFFFF0000u);
    int previous = 0;
    for (int i = 0; i < TGammaScale::TableSize; ++i) {
        const int red = static_cast<int>(scale.Entry(i) >> 16 & 0xFF);
        EXPECT_GE(red, previous) << i;
        previous = red;
    }
}

// Draw paints one line per pixel of the rectangle from the min to the max colour, and leaves the
// value range set to that pixel range.
TEST(GammaScaleTest, DrawPaintsOneLinePerPixel)
{
    // The rectangle spans pixels 10..109 on the drawn axis, so MinValue and MaxValue become 10 and
    // 109. Pixel p must hold GetColor(p), and pixels 9 and 110 stay white. The across coordinate
    // 60 lies mid-bar for both orientations.
    for (bool vert : {false, true}) {
        SCOPED_TRACE(vert ? "vertical" : "horizontal");
        TGammaScale scale;
        scale.SetVert(vert);
        TBitmap bitmap(130, 130);
        bitmap.Clear(TAlphaColors::White);
        scale.Draw({10, 10, 110, 110}, bitmap.Canvas());
        EXPECT_EQ(scale.MinValue, 10);
        EXPECT_EQ(scale.MaxValue, 109);
        auto pixel = [&](int along, int across) {
            return vert ? bitmap.Pixel(across, along) : bitmap.Pixel(along, across);
        };
        for (int p = 10; p < 110; ++p)
            ASSERT_EQ(pixel(p, 60), scale.GetColor(p)) << p;
        EXPECT_EQ(pixel(10, 60), 0xFF0000FFu);
        EXPECT_EQ(pixel(109, 60), 0xFFFF0000u);
        EXPECT_EQ(pixel(9, 60), TAlphaColors::White);
        EXPECT_EQ(pixel(110, 60), TAlphaColors::White);
    }
}

TEST(GammaScaleTest, IniRoundTripAndUnreadableValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("scale.ini"));
    TGammaScale written;
    // The min colour has an alpha of 0x80, which checks that alpha survives the round trip.
    written.SetMinMaxColors(0x80102030, 0xFF00FF00);
    written.SetGamma(2.5f);
    written.SetVert(true);
    {
        QSettings ini(file, QSettings::IniFormat);
        written.WriteToINI(ini, QStringLiteral("Legend"));
    }
    TGammaScale read;
    {
        QSettings ini(file, QSettings::IniFormat);
        // Colours are written as signed 32-bit decimals, so 0x80102030, whose top bit is set,
        // appears as a negative number.
        EXPECT_EQ(
            ini.value(QStringLiteral("Legend/MinColor")).toString(), QString::number(qint32(0x80102030)));
        read.ReadFromINI(ini, QStringLiteral("Legend"));
    }
    EXPECT_EQ(read.MinColor(), 0x80102030u);
    EXPECT_EQ(read.MaxColor(), 0xFF00FF00u);
    EXPECT_EQ(read.Gamma(), 2.5f);
    EXPECT_TRUE(read.Vert());
    for (int i = 0; i < TGammaScale::TableSize; ++i)
        ASSERT_EQ(read.Entry(i), written.Entry(i)) << i;

    // Reading stops at the first value it cannot read; missing keys keep the current value.
    struct TCase
    {
        const char* text;
        float gamma;
        bool vert;
        TAlphaColor minColor;
    };
    // Fields hold the expected gamma, vert and min colour. Case 1 stops at Vert=maybe, so
    // MinColor=5 is never applied. Case 2 stops at Gamma=x, so Vert stays false. Cases 3 and 4
    // give the same colour in signed (-16711936) and unsigned (4278255360) form. Case 5 exceeds 32
    // bits, so reading stops there and MaxColor=5 is ignored. Case 6 has no [S] section.
    const std::vector<TCase> cases = {
        {"[S]\nGamma=3\nVert=maybe\nMinColor=5\n", 3, false, 0xFF0000FF},
        {"[S]\nGamma=x\nVert=true\n", 1, false, 0xFF0000FF},
        {"[S]\nVert=true\nMinColor=-16711936\n", 1, true, 0xFF00FF00},
        {"[S]\nMinColor=4278255360\n", 1, false, 0xFF00FF00},
        {"[S]\nMinColor=99999999999\nMaxColor=5\n", 1, false, 0xFF0000FF},
        {"[Other]\nGamma=3\n", 1, false, 0xFF0000FF},
    };
    for (const TCase& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case.ini"));
        QFile::remove(path);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.text);
        out.close();
        TGammaScale scale;
        QSettings ini(path, QSettings::IniFormat);
        scale.ReadFromINI(ini, QStringLiteral("S"));
        EXPECT_EQ(scale.Gamma(), c.gamma) << c.text;
        EXPECT_EQ(scale.Vert(), c.vert) << c.text;
        EXPECT_EQ(scale.MinColor(), c.minColor) << c.text;
        EXPECT_EQ(scale.MaxColor(), 0xFFFF0000u) << c.text;
        // Entry(0) equals the min colour read, which shows that ReadFromINI refills the table.
        EXPECT_EQ(scale.Entry(0), c.minColor) << c.text;
    }
}

TEST(GammaScaleTest, EveryChartOwnsOne)
{
    THxChart chart;
    // The chart creates its scale itself, and that scale starts on the default blue-to-red ramp.
    ASSERT_NE(chart.ColorTable, nullptr);
    EXPECT_EQ(chart.ColorTable->GetColor(0), 0xFF0000FFu);
    EXPECT_EQ(chart.ColorTable->GetColor(255), 0xFFFF0000u);
}
