#pragma once

#include <QStringList>
#include <vector>

// The tick numbers of a labelled picture, written as R writes axis labels since the picture is
// read away from the program: plain digits while every number needs at most six figures (108000,
// 0.05), else all of them as a mantissa times a power of ten with a superscript exponent
// ("1.08 × 10⁶"; powers of ten alone as "10⁶"), and one number of decimals for all numbers of an
// axis (50 beside 100, 0.5 beside 1.0). Numbers are read to six significant digits, which hides
// the rounding of single-precision tick positions.
QStringList JournalTickTexts(const std::vector<double>& Values);

// Text with its digits and minus signs written as superscripts.
QString Superscript(const QString& Text);
