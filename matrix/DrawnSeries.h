#pragma once

#include "matrix/DataPoint.h"
#include "matrix/PlotValue.h"
#include "matrix/TimeAxisUnit.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

class TFeatureMatrix;

// How a chart places the time points: at equal steps in the order of Times, or at their times.
enum class TTimeAxis {
    Order,
    Scale
};

// What the charts of one investigator and data type show: the copies and time points of the
// investigator, which copies and whether the mean are drawn, the scale of the value axis and what
// the error bars show.
struct TPlotSelection
{
    QString User;
    QString Mode;
    QStringList Reps;
    QStringList Times;
    std::vector<bool> CopyShown; // by position in Reps; a copy past its end is not shown
    bool MeanShown = false;
    TValueScale Scale = TValueScale::Linear;
    TErrorBars Bars = TErrorBars::SD;
    TTimeAxis Axis = TTimeAxis::Order;
    // Drawn to scale: the time of each of Times in hours, nothing for a label that carries none,
    // whose points are then not drawn.
    std::vector<std::optional<double>> Hours = {};
    // Drawn to scale: the extent in hours of the time points that carry a time, which every chart
    // spans, and the unit of the axis that suits it.
    std::optional<std::pair<double, double>> TimeExtent = {};
    TTimeAxisUnit TimeUnit = {};
};

// Sets Selection's time axis: by order, or to scale with the hours of each of its Times, their
// extent and its unit.
void SetTimeAxis(TPlotSelection& Selection, TTimeAxis Axis);

// One point a chart draws: the measurement as stored (or the mean over the copies) and where it
// is drawn. Joined tells whether the series' line comes to it from the drawn point before: a
// measurement that failed in between (a stored point with a Count of 0, which gave no readings, a
// value or spread that is not finite, or a value of 0 or less on the log scale) breaks the line,
// a time point with no point stored does not.
struct TDrawnPoint
{
    int Time = 0; // position in Times
    TDataPoint Measured;
    TPlotValue Plotted;
    bool Joined = true;
};

// One series of a chart: a copy, or the reading-weighted mean over all copies.
struct TDrawnSeries
{
    static constexpr int Mean = -1;

    int Copy = Mean; // position in Reps, or Mean
    std::vector<TDrawnPoint> Points;
};

// The series of the chart of one subject and analyte, in the order the chart draws them: each
// shown copy in the order of Reps, then the mean when it is shown, each with its drawn points in
// the order of Times; drawn to scale, only the points at a time point that carries a time. A shown series is
// listed even when it has no point to draw. The mean is taken over every copy of Reps, shown or not, that was
// measured there with finite numbers; its line breaks where no copy gave a mean but one stored a failed
// point.
std::vector<TDrawnSeries> DrawnSeries(
    const TFeatureMatrix& Mat, const TPlotSelection& Selection, const QString& Sub, const QString& Analyte);

// "Mean" for the mean, otherwise the copy's name.
QString SeriesName(const TPlotSelection& Selection, const TDrawnSeries& Series);
