/*
 * Fills one chart of the grid from the feature matrix. FillChart clears the chart, sets its titles
 * and time categories, then adds one error series per checked copy and, if asked, one for the
 * mean. Each point is fetched from the matrix and converted by PlotValue for the chosen scale.
 * Each series carries a tag, either the copy's position in Reps or MeanTag, which the hover
 * handler uses to fetch the same measurement again for its tool tip. The handler keeps its own
 * copy of the content but still reads the matrix through the copied Mat pointer.
 */
#include "app/ChartContent.h"

#include "app/Palette.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "matrix/FeatureMatrix.h"

#include <QCursor>
#include <QToolTip>

namespace {

constexpr int SeriesPointSize = 6;

void AddPoint(THxErrorSeries& Series, const TDataPoint& Point, const QString& Label, TValueScale Scale)
{
    // A time point without measurements gets no point at all rather than a zero, so the series
    // simply skips that category.
    if (Point.Count == 0)
        return;
    // PlotValue answers no value when the point cannot be drawn on the chosen scale; such points
    // are left out as well.
    if (const auto v = PlotValue(Point, Scale))
        Series.AddLYE(Label, v->Y, v->E, true);
}

// Series of the mean carry this tag; a copy's series carries the copy's position in Reps.
constexpr std::int64_t MeanTag = -1;

// The palette position matches the legend: copy l takes colour l, and the mean takes the position
// just past the last copy.
THxErrorSeries& NewSeries(THxChart& Chart, int PaletteIndex, std::int64_t Tag)
{
    // The chart's series list owns the series from its construction on.
    auto* series = new THxErrorSeries(&Chart);
    series->SetColor(PaletteColor(PaletteIndex));
    series->PointSize = SeriesPointSize;
    series->Tag = Tag;
    return *series;
}

// The measurement behind point n of a series, as stored in the matrix (not its log-scale form).
QString PointText(
    const TChartContent& Content, const QString& Sub, const QString& Analyte, const THxSeries& Series, int n)
{
    // The X label is the time category the point was added under, so it serves again as the time
    // key for the matrix lookup.
    const QString time = Series.XLabel(n);
    const bool mean = Series.Tag == MeanTag;
    // The tag chooses the lookup: MeanTag recomputes the average over all copies, and any other
    // tag indexes Reps; QStringList::value answers an empty name for a tag outside Reps.
    const TDataPoint p = mean
        ? Content.Mat->GetAveragePoint(Content.User, Sub, Content.Mode, Analyte, Content.Reps, time)
        : Content.Mat->GetPoint(
            Content.User, Sub, Content.Mode, Analyte, Content.Reps.value(Series.Tag), time);
    const QString copy
        = mean ? QStringLiteral("Mean") : QStringLiteral("Copy ") + Content.Reps.value(Series.Tag);
    // Value and sigma keep six significant digits, so 12.3456789 shows as 12.3457.
    return QStringLiteral("%1\n%2\nValue %3 \u00b1 %4\nCount %5")
        .arg(time, copy, QString::number(p.Y, 'g', 6), QString::number(p.Sigma, 'g', 6))
        .arg(p.Count);
}

// Hovering a point shows what was measured there.
void ShowPointsOnHover(
    THxChart& Chart, const TChartContent& Content, const QString& Sub, const QString& Analyte)
{
    // Content, Sub and Analyte are captured by value because the caller's objects may be gone when
    // the user hovers; only the chart, which holds this handler, is captured by reference. Each
    // fill replaces the previous handler.
    Chart.OnSerPoint = [&Chart, Content, Sub, Analyte](THxSeries* Series, int n) {
        QToolTip::showText(QCursor::pos(), PointText(Content, Sub, Analyte, *Series, n), &Chart);
    };
}

} // namespace

void FillChart(THxChart& Chart, const TChartContent& Content, int Row, int Col)
{
    // Row and Col must be valid positions in Analytes and Subs.
    const QString& sub = Content.Subs.at(Col);
    const QString& analyte = Content.Analytes.at(Row);
    // Clearing first lets the same chart be refilled without keeping the previous fill's series.
    Chart.SeriesClear();
    Chart.SetTitle(sub);
    Chart.YAxes->SetTitle(analyte);
    // Every time becomes a category, including times no copy has data for.
    for (const QString& t : Content.Times)
        Chart.AddCategory(t, true);
    for (int l = 0; l < Content.Reps.size(); ++l) {
        // When the legend has fewer checks than Reps has copies, the copies without a check stay
        // hidden.
        if (l >= static_cast<int>(Content.CopyShown.size())
            || !Content.CopyShown[static_cast<std::size_t>(l)])
            continue;
        // The copy's position l is both its palette index and its tag, so the tool tip finds the
        // copy again in Reps.
        THxErrorSeries& series = NewSeries(Chart, l, l);
        for (const QString& t : Content.Times)
            AddPoint(series,
                Content.Mat->GetPoint(Content.User, sub, Content.Mode, analyte, Content.Reps[l], t), t,
                Content.Scale);
    }
    if (Content.MeanShown) {
        // With 3 copies the mean uses palette position 3 and the tag -1.
        THxErrorSeries& mean = NewSeries(Chart, static_cast<int>(Content.Reps.size()), MeanTag);
        for (const QString& t : Content.Times)
            AddPoint(mean,
                Content.Mat->GetAveragePoint(Content.User, sub, Content.Mode, analyte, Content.Reps, t), t,
                Content.Scale);
    }
    // The axis follows the scale the points were converted for.
    Chart.YAxes->SetLog(Content.Scale == TValueScale::Log);
    ShowPointsOnHover(Chart, Content, sub, analyte);
}
