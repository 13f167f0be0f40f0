#pragma once

#include "chart/GammaScale.h"

#include <QString>
#include <vector>

// A colour scale symmetric about a centre: blue for values below it, white at it, red above it,
// reaching full colour at Centre - Limit and Centre + Limit. It is the chart component's gamma
// scale twice, joined at the centre: blue to white below and white to red above. Each white end
// carries the hue of its own side (a tint too faint to see), so that the scale's hue
// interpolation stays on one hue and no side passes through green.
class TDivergingScale
{
public:
    TDivergingScale();

    void SetRange(double Centre, double Limit);
    double Centre() const { return fCentre; }
    double Limit() const { return fLimit; }
    TAlphaColor Color(double Value) const;

private:
    TGammaScale fBelow;
    TGammaScale fAbove;
    double fCentre = 0;
    double fLimit = 1;
};

// A labelled tick of the colour bar.
struct TScaleTick
{
    double Value = 0;
    QString Label;
};

// Ticks for log2 changes within [-Limit, Limit] as factors: "×¼", "×½", "×1", "×2", "×4", and
// further powers of two for wider limits (every other one when there would be more than nine).
// A limit under 1 gets its ends and "×1".
std::vector<TScaleTick> FactorTicks(double Limit);
// Ticks for log10 values within [Centre - Limit, Centre + Limit], labelled with the plain numbers
// they stand for: the powers of ten inside, or the ends and the centre when none or one is.
std::vector<TScaleTick> PowerOfTenTicks(double Centre, double Limit);
// Ticks for plain numbers (z-scores): whole numbers inside, or the ends and 0 under 1.
std::vector<TScaleTick> PlainTicks(double Limit);
