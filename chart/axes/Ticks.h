#pragma once

#include "chart/axes/HxLabel.h"

#include <array>
#include <functional>
#include <vector>

// Tick generation as plain functions of the range, the panel size and text metrics, so that it
// can be checked without painting.

// log10 of the largest single-precision value, minus 1: the largest decade a log axis labels.
extern const float MaxLogExponent;
// log10(2) ... log10(9) in single precision: the unlabelled ticks inside a decade.
extern const std::array<float, 8> LogSubDecades;

// The smallest of 1, 2, 5 or 10 times a power of ten that x does not exceed, compared with a
// tolerance so that a step equal to a candidate up to rounding gives that candidate.
float NiceStep(float x);

// Linear ticks of the vertical axis: about one per two text heights, a computed zero snapped to
// exactly 0. An empty or inverted range is labelled as 0 to 1.
THxLabelList VerticalLinearTicks(float lo, float hi, float panelHeight, int textHeight);

// Linear ticks of the horizontal axis: as many as fit with room for the widest number beside
// each; widthOf measures a tick number. An empty range is labelled as 0 to 1.
THxLabelList HorizontalLinearTicks(
    float lo, float hi, float panelWidth, const std::function<float(double)>& widthOf);

// The significant digits of the horizontal axis's numbers for the range lo..hi.
int HorizontalDigits(float lo, float hi, const std::function<double(double)>& labelToValue);

// Logarithmic ticks for the stored range lo..hi (decades): ticks at each power of ten and at 2 to
// 9 times it, with text on at least two and at most max(maxText, 2) of them: on powers of ten over
// two decades or more, on 1, 2 and 5 times them over less, and inside a decade on plain steps
// of the numbers (3.0, 3.5, 4.0, ...) that replace the other ticks.
THxLabelList LogTicks(float lo, float hi, int maxText, const std::function<double(double)>& valueToLabel);

// Logarithmic ticks of a labelled picture for the stored range lo..hi on an axis length pixels
// long: the ticks LogTicks makes, with text on 1, 2 and 5 times each power of ten wherever those
// fit without touching, else on 1 and 5 times, else on every k-th power of ten. extentOf gives a
// displayed number's length along the axis; two numbers stay at least gap apart. A range holding
// fewer than two of those numbers takes plain steps of the numbers, as many as fit.
THxLabelList LabelledLogTicks(float lo, float hi, float length, float gap,
    const std::function<float(double)>& extentOf, const std::function<double(double)>& valueToLabel);

// The significant digits, at least digits, with which no two shown ticks of the ascending list
// read alike; numberOf gives the number a tick shows.
int DistinctDigits(
    const THxLabelList& labels, int digits, const std::function<double(const THxLabel&)>& numberOf);

// Category labels along an axis from 0 to limit pixels. lefts holds each label's left edge when
// centred on its tick and widths its width; a label that would stick out at either end is moved
// inwards just enough to fit. Answers which labels are drawn: all when they are at least gap
// apart, else every k-th, starting with the first, and the last, k being the smallest with which
// the labels drawn are gap apart (the k-th label before the last gives way when the two crowd).
// When not even the first and the last fit beside each other, the first alone.
std::vector<bool> ThinCategoryLabels(
    std::vector<int>& lefts, const std::vector<int>& widths, int limit, int gap);
