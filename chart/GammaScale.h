#pragma once

#include "platform/AlphaColor.h"
#include "platform/Geometry.h"

#include <QString>
#include <array>

class QSettings;
class TCanvas;

// Maps a number in [MinValue, MaxValue] to a colour between MinColor and MaxColor along a gamma
// curve, interpolating hue, saturation and value (so two saturated ends give a rainbow) and alpha
// linearly, and draws the ramp as a colour bar. The colours live in a table of 256 entries that is
// rebuilt whenever the gamma or an end colour changes.
class TGammaScale
{
public:
    static constexpr int TableSize = 256;

    TGammaScale();

    float Gamma() const { return fGamma; }
    // A gamma that is not positive is stored as 1 when the table is rebuilt.
    void SetGamma(float Value);
    bool Vert() const { return fVert; }
    void SetVert(bool Value) { fVert = Value; }
    TAlphaColor MinColor() const { return fMinColor; }
    void SetMinColor(TAlphaColor Value);
    TAlphaColor MaxColor() const { return fMaxColor; }
    void SetMaxColor(TAlphaColor Value);
    void SetMinMaxColors(TAlphaColor aMinColor, TAlphaColor aMaxColor);
    // Sets the value range only; the table does not depend on it.
    void SetMinMax(double aMin, double aMax);

    // The table entry for Value; values outside the range give the end colours, and an empty
    // range gives the min colour.
    TAlphaColor GetColor(double Value) const;
    TAlphaColor Entry(int i) const { return cache[static_cast<std::size_t>(i)]; }
    // Draws the ramp into R (columns from the left, or rows from the top when Vert), setting the
    // value range to R's pixel range.
    void Draw(const TRectF& R, TCanvas& Canvas);

    // The keys MinColor, MaxColor (signed 32-bit integers), Gamma and Vert in Section of an INI file.
    void WriteToINI(QSettings& Ini, const QString& Section) const;
    // Reads Gamma, Vert, MinColor and MaxColor in this order, each defaulting to its current value;
    // the first value that cannot be read ends the reading and keeps what was read before it.
    void ReadFromINI(QSettings& Ini, const QString& Section);

    double MaxValue = 255;
    double MinValue = 0;

private:
    using TTable = std::array<TAlphaColor, TableSize>;
    // The table of a gamma (positive) and end colours.
    static TTable MakeTable(float Gamma, TAlphaColor MinColor, TAlphaColor MaxColor);
    void UpdateCache();

    float fGamma = 1;
    bool fVert = false;
    TAlphaColor fMaxColor = TAlphaColors::Red;
    TAlphaColor fMinColor = TAlphaColors::Blue;
    std::array<TAlphaColor, TableSize> cache {};
};

// Hue in degrees [0, 360) (-1 for a grey or black, which has none), saturation and value in [0, 1]
// of the colour's red, green and blue bytes.
void ColorToHSV(TAlphaColor Color, double& H, double& S, double& V);
// The colour with red, green and blue from HSV, alpha 0.
TAlphaColor HSVToColor(double H, double S, double V);
