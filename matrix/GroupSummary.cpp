#include "matrix/GroupSummary.h"

#include "matrix/table/GroupsTable.h"

#include <cmath>
#include <limits>

namespace {

// The mean of the subjects' values at one time point and its standard error, the sample standard
// deviation over the square root of n; the squares are taken about the mean, in double, so that
// values far from zero lose no digits.
TGroupPoint Summarise(int Time, const std::vector<double>& Values)
{
    TGroupPoint Point;
    Point.Time = Time;
    Point.N = static_cast<int>(Values.size());
    double Sum = 0;
    for (const double V : Values)
        Sum += V;
    Point.Mean = Sum / Point.N;
    if (Point.N < 2) {
        Point.Sem = std::numeric_limits<double>::quiet_NaN();
        return Point;
    }
    double Squares = 0;
    for (const double V : Values)
        Squares += (V - Point.Mean) * (V - Point.Mean);
    Point.Sem = std::sqrt(Squares / (Point.N - 1) / Point.N);
    return Point;
}

} // namespace

TPlotValue TGroupPoint::Plotted() const
{
    const float Bar = HasBar() ? static_cast<float>(Sem) : std::numeric_limits<float>::quiet_NaN();
    return {static_cast<float>(Mean), Bar, Bar};
}

std::vector<TGroupLine> GroupSummary(const TFeatureMatrix& Mat, const TPlotSelection& Selection,
    const TSubjectGroups& Groups, const QString& Analyte)
{
    TPlotSelection MeanOnly = Selection;
    MeanOnly.CopyShown.clear();
    MeanOnly.MeanShown = true;
    std::vector<TGroupLine> Lines;
    for (int G = 0; G < Groups.Groups().size(); ++G) {
        std::vector<std::vector<double>> Values(static_cast<std::size_t>(Selection.Times.size()));
        for (const QString& Sub : Groups.SubjectsOf(G)) {
            const std::vector<TDrawnSeries> Series = DrawnSeries(Mat, MeanOnly, Sub, Analyte);
            for (const TDrawnPoint& Point : Series.front().Points)
                Values[static_cast<std::size_t>(Point.Time)].push_back(Point.Plotted.Y);
        }
        TGroupLine& Line = Lines.emplace_back(TGroupLine {G, {}});
        for (std::size_t T = 0; T < Values.size(); ++T) {
            if (!Values[T].empty())
                Line.Points.push_back(Summarise(static_cast<int>(T), Values[T]));
        }
    }
    return Lines;
}
