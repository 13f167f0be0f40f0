/*
 * Builds the colour table of TGammaScale and the HSV conversions it rests on. Each setter of gamma
 * or an end colour calls UpdateCache, which makes the gamma positive and has MakeTable fill 256
 * entries that interpolate HSV and alpha along t = (i/255)^gamma. GetColor only scales a value
 * into an index of that table. Draw reuses GetColor by setting the value range to the pixel range
 * it fills, so it changes MinValue and MaxValue as a side effect. WriteToINI and ReadFromINI store
 * the four settings as keys of one section.
 */
#include "chart/GammaScale.h"

#include "platform/Canvas.h"
#include "platform/Round.h"

#include <QSettings>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

namespace {

// The channel getters take bytes from the 0xAARRGGBB layout; the cast to a byte drops everything
// above the wanted channel.
std::uint8_t Red(TAlphaColor c)
{
    return static_cast<std::uint8_t>(c >> 16);
}

std::uint8_t Green(TAlphaColor c)
{
    return static_cast<std::uint8_t>(c >> 8);
}

std::uint8_t Blue(TAlphaColor c)
{
    return static_cast<std::uint8_t>(c);
}

std::uint32_t ByteOf(double component)
{
    // Rounds a component in [0, 1] to a byte, and the mask keeps only its low 8 bits.
    return static_cast<std::uint32_t>(RoundToInt(component * 255)) & 0xFFu;
}

// The INI readers answer nothing when the key holds text that is not a value of their kind; a
// missing key answers the default.
std::optional<double> ReadFloat(const QSettings& Ini, const QString& Key, double Default)
{
    if (!Ini.contains(Key))
        return Default;
    bool ok = false;
    // The text is trimmed first, so " 1.5 " reads as 1.5.
    const double v = Ini.value(Key).toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<bool> ReadBool(const QSettings& Ini, const QString& Key, bool Default)
{
    if (!Ini.contains(Key))
        return Default;
    const QString text = Ini.value(Key).toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Colours are written as signed 32-bit numbers; the unsigned spelling of the same bits reads too.
std::optional<TAlphaColor> ReadColor(const QSettings& Ini, const QString& Key, TAlphaColor Default)
{
    if (!Ini.contains(Key))
        return Default;
    bool ok = false;
    const qlonglong v = Ini.value(Key).toString().trimmed().toLongLong(&ok);
    // Accepts values from INT32_MIN to UINT32_MAX, so -1 and 4294967295 give the same 32 bits
    // after the cast.
    if (!ok || v < INT32_MIN || v > UINT32_MAX)
        return std::nullopt;
    return static_cast<TAlphaColor>(v);
}

} // namespace

void ColorToHSV(TAlphaColor Color, double& H, double& S, double& V)
{
    const double r = Red(Color) / 255.0, g = Green(Color) / 255.0, b = Blue(Color) / 255.0;
    V = std::max({r, g, b});
    const double m = std::min({r, g, b});
    // Black has no saturation and no hue.
    if (V == 0) {
        S = 0;
        H = -1;
        return;
    }
    S = (V - m) / V;
    // A grey has equal maximum and minimum, so S is already 0 and there is no hue.
    if (V == m) {
        H = -1;
        return;
    }
    // The largest channel picks the sector. For orange (255, 128, 0): V = 1, m = 0, red is
    // largest, so H = 60 * 0.502 ≈ 30.
    if (r == V)
        H = 60 * ((g - b) / (V - m));
    else if (g == V)
        H = 60 * (2 + (b - r) / (V - m));
    else
        H = 60 * (4 + (r - g) / (V - m));
    if (H < 0)
        H += 360;
}

// A hue below 0 (a grey end of a ramp) falls into the last sector, which is the red one.
TAlphaColor HSVToColor(double H, double S, double V)
{
    double r = V, g = V, b = V;
    if (S != 0) {
        // k is the 60-degree sector and f the place within it; H = 30 gives k = 0 and f = 0.5.
        const double k = std::floor(H / 60);
        const double f = H / 60 - k;
        const double p = V * (1 - S), q = V * (1 - S * f), u = V * (1 - S * (1 - f));
        // The fabs test keeps the cast to int in range for huge hues. Sector 5 and every sector
        // not listed, such as -1 from a hue of -1 or 6 from a hue of 360, take the default mix.
        switch (std::fabs(k) < 8 ? static_cast<int>(k) : -1) {
        case 0:
            r = V, g = u, b = p;
            break;
        case 1:
            r = q, g = V, b = p;
            break;
        case 2:
            r = p, g = V, b = u;
            break;
        case 3:
            r = p, g = q, b = V;
            break;
        case 4:
            r = u, g = p, b = V;
            break;
        default:
            r = V, g = p, b = q;
            break;
        }
    }
    // The alpha bits stay 0, and MakeTable adds them.
    return ByteOf(r) << 16 | ByteOf(g) << 8 | ByteOf(b);
}

// Every chart has a scale, and every scale starts with the same table, so it is computed once.
TGammaScale::TGammaScale()
{
    // Built on the first construction from the member defaults: gamma 1, blue to red.
    static const TTable initial = MakeTable(fGamma, fMinColor, fMaxColor);
    cache = initial;
}

void TGammaScale::SetGamma(float Value)
{
    fGamma = Value;
    UpdateCache();
}

void TGammaScale::SetMinColor(TAlphaColor Value)
{
    fMinColor = Value;
    UpdateCache();
}

void TGammaScale::SetMaxColor(TAlphaColor Value)
{
    fMaxColor = Value;
    UpdateCache();
}

void TGammaScale::SetMinMaxColors(TAlphaColor aMinColor, TAlphaColor aMaxColor)
{
    fMinColor = aMinColor;
    fMaxColor = aMaxColor;
    UpdateCache();
}

void TGammaScale::SetMinMax(double aMin, double aMax)
{
    MinValue = aMin;
    MaxValue = aMax;
}

void TGammaScale::UpdateCache()
{
    // The negated test also catches NaN, for which every comparison is false.
    if (!(fGamma > 0))
        fGamma = 1;
    cache = MakeTable(fGamma, fMinColor, fMaxColor);
}

TGammaScale::TTable TGammaScale::MakeTable(float Gamma, TAlphaColor MinColor, TAlphaColor MaxColor)
{
    double h1, s1, v1, h2, s2, v2;
    ColorToHSV(MinColor, h1, s1, v1);
    ColorToHSV(MaxColor, h2, s2, v2);
    const double a1 = AlphaOf(MinColor), a2 = AlphaOf(MaxColor);
    TTable table;
    for (int i = 0; i < TableSize; ++i) {
        // t passes through float. With gamma 2, i = 128 gives t = (128/255)^2 ≈ 0.252, so the
        // middle entry lies a quarter of the way from the min colour.
        const double t = static_cast<float>(std::pow(static_cast<double>(i) / (TableSize - 1), Gamma));
        // Hue is interpolated as a plain number, not round the circle: blue (240) to red (0)
        // passes 120, green, at t = 0.5. A grey end takes part with its hue of -1.
        const TAlphaColor rgb = HSVToColor(h1 + t * (h2 - h1), s1 + t * (s2 - s1), v1 + t * (v2 - v1));
        const auto alpha = static_cast<TAlphaColor>(RoundToInt(a1 + t * (a2 - a1)));
        table[static_cast<std::size_t>(i)] = alpha << 24 | (rgb & 0x00FFFFFFu);
    }
    return table;
}

TAlphaColor TGammaScale::GetColor(double Value) const
{
    // scale is entries per value unit, rounded through float. With range 0..255 it is 1, so Value
    // 100 picks entry 100; equal ends give scale 0 and so entry 0.
    const double scale
        = MaxValue == MinValue ? 0.0 : static_cast<float>((TableSize - 1) / (MaxValue - MinValue));
    // Clamping sends values outside the range to the end entries.
    const int index = std::clamp(RoundToInt(scale * (Value - MinValue)), 0, TableSize - 1);
    return cache[static_cast<std::size_t>(index)];
}

void TGammaScale::Draw(const TRectF& R, TCanvas& Canvas)
{
    // Nothing is drawn without an active scene, and then the value range stays as it was.
    TSceneScope scene(Canvas);
    if (!scene.Active())
        return;
    Canvas.Stroke().Kind = TBrushKind::Solid;
    const int left = RoundToInt(R.Left), top = RoundToInt(R.Top);
    const int right = RoundToInt(R.Right), bottom = RoundToInt(R.Bottom);
    if (fVert) {
        // The range becomes the pixel rows, so the first row gets entry 0 and the last gets 255:
        // with top 10 and bottom 20, y = 15 maps to round(255 / 9 * 5) = 142.
        SetMinMax(top, bottom - 1);
        for (int y = top; y < bottom; ++y) {
            const auto fy = static_cast<float>(y);
            Canvas.Stroke().Color = GetColor(y);
            Canvas.DrawLine({R.Left, fy}, {R.Right - 1, fy});
        }
    } else {
        SetMinMax(left, right - 1);
        for (int x = left; x < right; ++x) {
            const auto fx = static_cast<float>(x);
            Canvas.Stroke().Color = GetColor(x);
            Canvas.DrawLine({fx, R.Top}, {fx, R.Bottom - 1});
        }
    }
}

void TGammaScale::WriteToINI(QSettings& Ini, const QString& Section) const
{
    Ini.beginGroup(Section);
    // The colours are written as signed integers, a form ReadColor accepts.
    Ini.setValue(QStringLiteral("MinColor"), static_cast<qint32>(fMinColor));
    Ini.setValue(QStringLiteral("MaxColor"), static_cast<qint32>(fMaxColor));
    Ini.setValue(QStringLiteral("Gamma"), static_cast<double>(fGamma));
    Ini.setValue(QStringLiteral("Vert"), fVert);
    Ini.endGroup();
}

void TGammaScale::ReadFromINI(QSettings& Ini, const QString& Section)
{
    Ini.beginGroup(Section);
    // Reading stops at the first unreadable value; what was read before it is kept.
    [&] {
        const auto gamma = ReadFloat(Ini, QStringLiteral("Gamma"), fGamma);
        if (!gamma)
            return;
        fGamma = static_cast<float>(*gamma);
        const auto vert = ReadBool(Ini, QStringLiteral("Vert"), fVert);
        if (!vert)
            return;
        fVert = *vert;
        const auto minColor = ReadColor(Ini, QStringLiteral("MinColor"), fMinColor);
        if (!minColor)
            return;
        fMinColor = *minColor;
        const auto maxColor = ReadColor(Ini, QStringLiteral("MaxColor"), fMaxColor);
        if (!maxColor)
            return;
        fMaxColor = *maxColor;
    }();
    Ini.endGroup();
    // The table is rebuilt even when reading stopped early, so it matches whatever was read; a
    // gamma read as not positive becomes 1 here.
    UpdateCache();
}
