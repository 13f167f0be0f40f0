/*
 * Turns spans of values into series on the chart, using each value's index as x when only y values
 * are given, and ends every variant in FinishPlot. Area, matrix and paired-point QuickPlot
 * variants first clear the existing series; the point-list and given-range QuickPlot and both Plot
 * variants add to them. Paired inputs are checked before anything is cleared or created.
 */
#include "chart/HxChart.h"

#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxAreaSeries.h"
#include "chart/series/HxLineSeries.h"
#include "chart/series/HxPointSeries.h"

#include <stdexcept>

// The plot convenience operations create their series on this chart, fill them, scale both axes
// to the data, make the vertical ticks and repaint, so a chart filled this way shows its data at
// once.

namespace {

template<class T> void RequireLength(std::span<const T> values, std::size_t n)
{
    // Only a y span shorter than the x span throws; extra y values are ignored, because the loops
    // run over the x count.
    if (values.size() < n)
        throw std::out_of_range("Range check error");
}

} // namespace

void THxChart::FinishPlot(bool yAutoScale)
{
    SetXAutoScale(true);
    // False keeps the MinY and MaxY that the caller stored before this call.
    SetYAutoScale(yAutoScale);
    // The ticks are made after both ranges are set, so they match the new range.
    YAxes->CreateLabels();
    Redraw();
}

void THxChart::QuickPlot(std::span<const double> vector)
{
    Series.Clear();
    auto* s = new THxAreaSeries(this);
    // The index becomes x; for example {3.5, 7} gives the points (0, 3.5) and (1, 7).
    for (std::size_t i = 0; i < vector.size(); ++i)
        s->AddXY(static_cast<float>(i), static_cast<float>(vector[i]), TAlphaColors::Red);
    FinishPlot(true);
}

void THxChart::QuickPlot(const TIntVector& vector)
{
    QuickPlot(std::span<const int>(vector));
}

void THxChart::QuickPlot(std::span<const int> vector)
{
    Series.Clear();
    auto* s = new THxAreaSeries(this);
    for (std::size_t i = 0; i < vector.size(); ++i)
        s->AddXY(static_cast<float>(i), static_cast<float>(vector[i]), TAlphaColors::Red);
    FinishPlot(true);
}

void THxChart::QuickPlot(const std::vector<TSingleVector>& m)
{
    Series.Clear();
    // Each row becomes its own line series.
    for (const TSingleVector& row : m)
        (new THxLineSeries(this))->AddY(row);
    FinishPlot(true);
}

void THxChart::QuickPlot(
    std::span<const double> Xv, std::span<const double> Yv, int Psize, TAlphaColor aColor)
{
    // This check comes before Series.Clear, so a call with a short Yv leaves the chart's series as
    // they were.
    RequireLength(Yv, Xv.size());
    Series.Clear();
    auto* s = new THxPointSeries(this);
    s->PointSize = Psize;
    for (std::size_t i = 0; i < Xv.size(); ++i)
        s->AddXY(static_cast<float>(Xv[i]), static_cast<float>(Yv[i]), aColor);
    FinishPlot(true);
}

void THxChart::QuickPlot(std::span<const TPointF> p, int Psize, TAlphaColor aColor)
{
    auto* s = new THxPointSeries(this);
    s->PointSize = Psize;
    for (const TPointF& pt : p)
        s->AddXY(pt.X, pt.Y, aColor);
    FinishPlot(true);
}

// The vertical range is given; it is kept unless it is empty.
void THxChart::QuickPlot(std::span<const double> vector, double miny, double maxy)
{
    SetXAutoScale(true);
    SetYAutoScale(false);
    auto* s = new THxLineSeries(this);
    for (std::size_t i = 0; i < vector.size(); ++i)
        s->AddXY(static_cast<float>(i), static_cast<float>(vector[i]), TAlphaColors::Red);
    // The range is set after the points are added, and FinishPlot(false) does not rescale y.
    MinY = static_cast<float>(miny);
    MaxY = static_cast<float>(maxy);
    FinishPlot(false);
}

void THxChart::Plot(std::span<const double> Yv, TAlphaColor aColor)
{
    auto* s = new THxLineSeries(this);
    for (std::size_t i = 0; i < Yv.size(); ++i)
        s->AddXY(static_cast<float>(i), static_cast<float>(Yv[i]), aColor);
    FinishPlot(true);
}

void THxChart::Plot(std::span<const double> Xv, std::span<const double> Yv, TAlphaColor aColor)
{
    RequireLength(Yv, Xv.size());
    auto* s = new THxLineSeries(this);
    for (std::size_t i = 0; i < Xv.size(); ++i)
        s->AddXY(static_cast<float>(Xv[i]), static_cast<float>(Yv[i]), aColor);
    FinishPlot(true);
}
