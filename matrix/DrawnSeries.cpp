#include "matrix/DrawnSeries.h"

#include "matrix/FeatureMatrix.h"

#include <algorithm>

namespace {

// Adds the drawn form of every point Measure gives for a time point. A measurement that is not
// drawn breaks the line; a time point without one (Count 0) is joined across.
template<class TMeasure>
void AddPoints(TDrawnSeries& Series, const TPlotSelection& Selection, TMeasure Measure)
{
    bool broken = false;
    for (int T = 0; T < Selection.Times.size(); ++T) {
        const TDataPoint Point = Measure(Selection.Times[T]);
        if (Point.Count == 0)
            continue;
        if (const auto Plotted = PlotValue(Point, Selection.Scale)) {
            Series.Points.push_back({T, Point, *Plotted, !broken});
            broken = false;
        } else {
            broken = true;
        }
    }
}

} // namespace

std::vector<TDrawnSeries> DrawnSeries(
    const TFeatureMatrix& Mat, const TPlotSelection& Selection, const QString& Sub, const QString& Analyte)
{
    std::vector<TDrawnSeries> List;
    const auto ShownCopies
        = std::min(Selection.CopyShown.size(), static_cast<std::size_t>(Selection.Reps.size()));
    for (std::size_t L = 0; L < ShownCopies; ++L) {
        if (!Selection.CopyShown[L])
            continue;
        TDrawnSeries& Series = List.emplace_back(TDrawnSeries {static_cast<int>(L), {}});
        const QString& Rep = Selection.Reps[static_cast<qsizetype>(L)];
        AddPoints(Series, Selection, [&](const QString& Time) {
            return Mat.GetPoint(Selection.User, Sub, Selection.Mode, Analyte, Rep, Time);
        });
    }
    if (Selection.MeanShown) {
        TDrawnSeries& Series = List.emplace_back(TDrawnSeries {TDrawnSeries::Mean, {}});
        AddPoints(Series, Selection, [&](const QString& Time) {
            return Mat.GetAveragePoint(Selection.User, Sub, Selection.Mode, Analyte, Selection.Reps, Time);
        });
    }
    return List;
}

QString SeriesName(const TPlotSelection& Selection, const TDrawnSeries& Series)
{
    return Series.Copy == TDrawnSeries::Mean ? QStringLiteral("Mean") : Selection.Reps.value(Series.Copy);
}
