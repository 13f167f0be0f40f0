#pragma once

#include "platform/Geometry.h"

#include <QString>

class TCanvas;

// A number rounded to a count of significant digits: value = d0.d1d2... x 10^Exponent. Trailing
// zeros are dropped, so there may be fewer digits than asked for; zero has none and the exponent
// -1.
struct TDecimalForm
{
    bool Negative = false;
    QString Digits;
    int Exponent = 0;
    // Digit k, or 0 when it is missing.
    QChar Digit(int k) const { return k >= 0 && k < Digits.size() ? Digits[k] : QChar(); }
    bool HasDigit(int k) const { return k >= 0 && k < Digits.size(); }
};

TDecimalForm ToDecimalForm(double Value, int Digits);
// Plain decimal text: magnitudes 1 to 9999 padded to n significant digits, smaller ones not.
QString FormatPlainNumber(const TDecimalForm& form, int n);
// The mantissa of the power-of-ten form, ending with "*".
QString FormatMantissa(const TDecimalForm& form, int n);

// Tick numbers: plain text for magnitudes from 0.001 to below 10000, else a mantissa followed by
// 10 and a smaller, raised exponent. All use the canvas's current font and fill colour.
TSizeF MeasurePowerOfTen(TCanvas& Canvas, int Base, int Exponent);
void DrawPowerOfTen(TCanvas& Canvas, float X, float Y, int Base, int Exponent);
TSizeF MeasureNumber(TCanvas& Canvas, double Value, int Digits);
void DrawNumber(TCanvas& Canvas, double Value, int Digits, float X, float Y);
// HAlign 0 left, 1 centre, 2 right; VAlign 0 top, 1 centre, 2 bottom.
void DrawNumberAligned(TCanvas& Canvas, float X, float Y, int HAlign, int VAlign, double Value, int Digits);
