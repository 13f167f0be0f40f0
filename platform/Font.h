#pragma once

#include <QString>

// A font as the chart uses it: a family and a size in device-independent pixels, which may be
// fractional (tick exponents use three quarters of the size).
struct TFontSpec
{
    QString Family;
    float Size = 0;

    bool operator==(const TFontSpec&) const = default;
};

// The one font every canvas starts with. Family and size live together so that text metrics, and
// with them every layout the chart computes, are the same on every machine that has the font.
inline const TFontSpec DefaultFont {QStringLiteral("DejaVu Sans"), 12.0f};
