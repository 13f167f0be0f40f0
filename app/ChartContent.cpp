#include "app/ChartContent.h"

#include "app/Palette.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "matrix/FeatureMatrix.h"

namespace {

constexpr int SeriesPointSize = 6;

void AddPoint(THxErrorSeries& Series, const TDataPoint& Point, const QString& Label, TValueScale Scale)
{
    if (Point.Count == 0)
        return;
    if (const auto v = PlotValue(Point, Scale))
        Series.AddLYE(Label, v->Y, v->E, true);
}

THxErrorSeries& NewSeries(THxChart& Chart, int PaletteIndex)
{
    // The chart's series list owns the series from its construction on.
    auto* series = new THxErrorSeries(&Chart);
    series->SetColor(PaletteColor(PaletteIndex));
    series->PointSize = SeriesPointSize;
    return *series;
}

} // namespace

void FillChart(THxChart& Chart, const TChartContent& Content, int Row, int Col)
{
    const QString& sub = Content.Subs.at(Col);
    const QString& analyte = Content.Analytes.at(Row);
    Chart.SeriesClear();
    Chart.SetTitle(sub);
    Chart.YAxes->SetTitle(analyte);
    for (const QString& t : Content.Times)
        Chart.AddCategory(t, true);
    for (int l = 0; l < Content.Reps.size(); ++l) {
        if (l >= static_cast<int>(Content.CopyShown.size())
            || !Content.CopyShown[static_cast<std::size_t>(l)])
            continue;
        THxErrorSeries& series = NewSeries(Chart, l);
        for (const QString& t : Content.Times)
            AddPoint(series,
                Content.Mat->GetPoint(Content.User, sub, Content.Mode, analyte, Content.Reps[l], t), t,
                Content.Scale);
    }
    if (Content.MeanShown) {
        THxErrorSeries& mean = NewSeries(Chart, static_cast<int>(Content.Reps.size()));
        for (const QString& t : Content.Times)
            AddPoint(mean,
                Content.Mat->GetAveragePoint(Content.User, sub, Content.Mode, analyte, Content.Reps, t), t,
                Content.Scale);
    }
    Chart.YAxes->SetLog(Content.Scale == TValueScale::Log);
}
