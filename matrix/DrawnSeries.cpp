/*
 * Turns the stored measurements of one subject and analyte into the series a chart draws: one
 * series per shown copy, then the optional mean, each built by AddPoints from a per-time-point
 * lookup. PlotValue decides whether a point can be drawn, and its result is stored next to the raw
 * point. SetTimeAxis must run before DrawnSeries whenever the axis is Scale, because AddPoints
 * reads Selection.Hours for every time point and at() throws std::out_of_range when Hours is
 * shorter than Times.
 */
#include "matrix/DrawnSeries.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"

#include <algorithm>

namespace {

// Adds the drawn form of every point Measure gives for a time point. A point that is not drawn
// (a failed measurement, Count 0 among them) breaks the line; a time point for which Measure gives
// nothing, as nothing is stored there, is joined across.
template<class TMeasure>
void AddPoints(TDrawnSeries& Series, const TPlotSelection& Selection, TMeasure Measure)
{
    // Starts false, so the first drawn point counts as joined even though nothing comes before it.
    bool broken = false;
    const bool toScale = Selection.Axis == TTimeAxis::Scale;
    for (int T = 0; T < Selection.Times.size(); ++T) {
        // When drawn to scale, a label without hours is skipped entirely; the line is neither
        // drawn nor broken there.
        if (toScale && !Selection.Hours.at(static_cast<std::size_t>(T)))
            continue;
        const std::optional<TDataPoint> Point = Measure(Selection.Times[T]);
        if (!Point)
            continue;
        if (const auto Plotted = PlotValue(*Point, Selection.Scale, Selection.Bars)) {
            // Joined records whether a failure came since the last drawn point; the flag is then
            // reset for the next point.
            Series.Points.push_back({T, *Point, *Plotted, !broken});
            broken = false;
        } else {
            broken = true;
        }
    }
}

// The time series of one copy in the chart, or null when none is stored.
const TReplicate* StoredSeries(const TFeatureMatrix& Mat, const TPlotSelection& Selection, const QString& Sub,
    const QString& Analyte, const QString& Rep)
{
    const TSubjectMap* Subjects = Mat.Find(Selection.User);
    const TModeMap* Modes = Subjects ? Subjects->Find(Sub) : nullptr;
    const TAnalyteMap* Analytes = Modes ? Modes->Find(Selection.Mode) : nullptr;
    const TCopyMap* Copies = Analytes ? Analytes->Find(Analyte) : nullptr;
    return Copies ? Copies->Find(Rep) : nullptr;
}

std::optional<TDataPoint> StoredPoint(const TReplicate* Series, const QString& Time)
{
    const TDataPoint* Point = Series ? Series->Find(Time) : nullptr;
    return Point ? std::optional<TDataPoint>(*Point) : std::nullopt;
}

} // namespace

std::vector<TDrawnSeries> DrawnSeries(
    const TFeatureMatrix& Mat, const TPlotSelection& Selection, const QString& Sub, const QString& Analyte)
{
    std::vector<TDrawnSeries> List;
    // Only positions that exist in both CopyShown and Reps are considered, so extra flags or extra
    // copies are ignored.
    const auto ShownCopies
        = std::min(Selection.CopyShown.size(), static_cast<std::size_t>(Selection.Reps.size()));
    for (std::size_t L = 0; L < ShownCopies; ++L) {
        if (!Selection.CopyShown[L])
            continue;
        // The series is added before its points are known, so a shown copy with nothing stored
        // still appears with no points.
        TDrawnSeries& Series = List.emplace_back(TDrawnSeries {static_cast<int>(L), {}});
        const TReplicate* Stored
            = StoredSeries(Mat, Selection, Sub, Analyte, Selection.Reps[static_cast<qsizetype>(L)]);
        // Stored may be null; every lookup then gives nothing, and the line is joined across
        // rather than broken.
        AddPoints(Series, Selection, [&](const QString& Time) { return StoredPoint(Stored, Time); });
    }
    if (Selection.MeanShown) {
        TDrawnSeries& Series = List.emplace_back(TDrawnSeries {TDrawnSeries::Mean, {}});
        std::vector<const TReplicate*> Stored;
        for (const QString& Rep : Selection.Reps)
            Stored.push_back(StoredSeries(Mat, Selection, Sub, Analyte, Rep));
        AddPoints(Series, Selection, [&](const QString& Time) -> std::optional<TDataPoint> {
            const TDataPoint Mean
                = Mat.GetAveragePoint(Selection.User, Sub, Selection.Mode, Analyte, Selection.Reps, Time);
            // A mean with readings is drawn; a Count of 0 is handled below.
            if (Mean.Count != 0)
                return Mean;
            const bool Failed = std::any_of(Stored.begin(), Stored.end(),
                [&](const TReplicate* Series) { return StoredPoint(Series, Time).has_value(); });
            // A Count-0 mean is returned only where some copy stored a point, so the line breaks
            // there like a failed measurement; where no copy stored anything, the line is joined
            // across.
            return Failed ? std::optional<TDataPoint>(Mean) : std::nullopt;
        });
    }
    return List;
}

QString SeriesName(const TPlotSelection& Selection, const TDrawnSeries& Series)
{
    // QStringList::value gives an empty string for a position outside Reps.
    return Series.Copy == TDrawnSeries::Mean ? QStringLiteral("Mean") : Selection.Reps.value(Series.Copy);
}

void SetTimeAxis(TPlotSelection& Selection, TTimeAxis Axis)
{
    Selection.Axis = Axis;
    // Cleared first so that switching to Order leaves no stale hours or extent.
    Selection.Hours.clear();
    Selection.TimeExtent.reset();
    if (Axis == TTimeAxis::Order)
        return;
    Selection.Hours = TimesInHours(Selection.Times);
    for (const std::optional<double>& Hours : Selection.Hours) {
        if (!Hours)
            continue;
        // The first labelled time seeds both ends, e.g. hours 5, 2, 9 give the extent (2, 9).
        if (!Selection.TimeExtent)
            Selection.TimeExtent = std::make_pair(*Hours, *Hours);
        Selection.TimeExtent->first = std::min(Selection.TimeExtent->first, *Hours);
        Selection.TimeExtent->second = std::max(Selection.TimeExtent->second, *Hours);
    }
    // With no timed label the unit is chosen for a span of 0.
    Selection.TimeUnit = TimeAxisUnit(
        Selection.TimeExtent ? Selection.TimeExtent->second - Selection.TimeExtent->first : 0.0);
}
