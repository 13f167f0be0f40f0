#pragma once

#include "matrix/DrawnSeries.h"

#include <vector>

class TFeatureMatrix;
class TSubjectGroups;

// One point of a group's line: over the N subjects of the group that have a Mean at time point
// Time (a position in Times), the mean of those Means and its standard error. On the log scale
// both are in log10 units: the mean of the logarithms (the log of the geometric mean) and the
// standard error of the logarithms. Sem is NaN when N is 1, which draws no bar.
struct TGroupPoint
{
    int Time = 0;
    int N = 0;
    double Mean = 0;
    double Sem = 0;

    bool HasBar() const { return N > 1; }
    // Where the point is drawn: the mean, with the bar ±Sem; without one the bar's lengths are NaN,
    // which the chart does not draw.
    TPlotValue Plotted() const;
};

// The line of one group (a position in the groups' list), its points in the order of Times.
struct TGroupLine
{
    int Group = 0;
    std::vector<TGroupPoint> Points;
};

// The summary of one analyte for the investigator and data type of Selection, one line per group
// in the groups' order, also for a group with no value. Each subject counts once: its value at a
// time point is the Mean its chart draws there (the reading-weighted mean over all copies of
// Reps, on Selection's scale), and a subject without one there is left out of that point.
std::vector<TGroupLine> GroupSummary(const TFeatureMatrix& Mat, const TPlotSelection& Selection,
    const TSubjectGroups& Groups, const QString& Analyte);
