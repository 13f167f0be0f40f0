#include "matrix/DrawnSeries.h"

#include "matrix/FeatureMatrix.h"

namespace {

// Adds the drawn form of every point Measure gives for a time point.
template<class TMeasure>
void AddPoints(TDrawnSeries& Series, const TPlotSelection& Selection, TMeasure Measure)
{
    for (int t = 0; t < Selection.Times.size(); ++t) {
        const TDataPoint p = Measure(Selection.Times[t]);
        if (const auto v = PlotValue(p, Selection.Scale))
            Series.Points.push_back({t, p, *v});
    }
}

} // namespace

std::vector<TDrawnSeries> DrawnSeries(
    const TFeatureMatrix& Mat, const TPlotSelection& Selection, const QString& Sub, const QString& Analyte)
{
    std::vector<TDrawnSeries> series;
    const auto shownCopies
        = std::min(Selection.CopyShown.size(), static_cast<std::size_t>(Selection.Reps.size()));
    for (std::size_t l = 0; l < shownCopies; ++l) {
        if (!Selection.CopyShown[l])
            continue;
        TDrawnSeries& s = series.emplace_back(TDrawnSeries {static_cast<int>(l), {}});
        const QString& rep = Selection.Reps[static_cast<qsizetype>(l)];
        AddPoints(s, Selection, [&](const QString& Time) {
            return Mat.GetPoint(Selection.User, Sub, Selection.Mode, Analyte, rep, Time);
        });
    }
    if (Selection.MeanShown) {
        TDrawnSeries& s = series.emplace_back(TDrawnSeries {TDrawnSeries::Mean, {}});
        AddPoints(s, Selection, [&](const QString& Time) {
            return Mat.GetAveragePoint(Selection.User, Sub, Selection.Mode, Analyte, Selection.Reps, Time);
        });
    }
    return series;
}

QString SeriesName(const TPlotSelection& Selection, const TDrawnSeries& Series)
{
    return Series.Copy == TDrawnSeries::Mean ? QStringLiteral("Mean") : Selection.Reps.value(Series.Copy);
}
