/*
 * Draws the group-summary chart of one analyte. SummaryContentOf gathers the study's choices and
 * groups once; FillSummaryChart takes the GroupSummary lines of one analyte, drops hidden groups,
 * adds one error series per line and the difference marks. It then shares one TSummaryPoints
 * between the hover text and "Copy values" callbacks, so both read exactly what was drawn. A
 * series' Tag is its line's position in that struct, which is how the hover text finds its line.
 */
#include "app/summary/SummaryChart.h"

#include "app/study/ChartContent.h"
#include "app/study/Palette.h"
#include "app/study/ShownStudy.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/series/HxPointSeries.h"
#include "matrix/table/SummaryTable.h"

#include <cmath>
#include <memory>

namespace {

constexpr int SeriesPointSize = 6;

// The drawn lines of one summary chart, kept for its hover text and its "Copy values".
struct TSummaryPoints
{
    TPlotSelection Selection;
    QString Analyte;
    TSubjectGroups Groups;
    std::vector<TGroupLine> Lines; // the lines drawn, a series' tag its position here
};

// A number as the tooltip shows it; on the log scale the value the logarithm stands for.
QString ValueText(double Value, TValueScale Scale)
{
    // On the log scale the plotted value is a log10, so 2 shows as 100.
    return QString::number(Scale == TValueScale::Log ? std::pow(10.0, Value) : Value, 'g', 6);
}

QString PointText(const TSummaryPoints& Points, const THxSeries& Series, int n)
{
    // Series whose Tag is no line position, and points past the line's end, get no text.
    if (Series.Tag < 0 || Series.Tag >= static_cast<std::int64_t>(Points.Lines.size()))
        return {};
    const TGroupLine& Line = Points.Lines[static_cast<std::size_t>(Series.Tag)];
    if (n < 0 || n >= static_cast<int>(Line.Points.size()))
        return {};
    const TGroupPoint& p = Line.Points[static_cast<std::size_t>(n)];
    const bool log = Points.Selection.Scale == TValueScale::Log;
    // Group name, time label, then the mean, called geometric on the log scale.
    QString text = QStringLiteral("%1\n%2\n%3 %4")
                       .arg(Points.Groups.Groups().value(Line.Group), TimePointText(Points.Selection, p.Time),
                           log ? QStringLiteral("Geometric mean") : QStringLiteral("Mean"),
                           ValueText(p.Mean, Points.Selection.Scale));
    if (p.HasBar()) {
        // On the log scale the SEM stays in log10 units, so it is shown as is, not raised to a
        // power.
        text += log ? QStringLiteral("\nSEM of log10 %1").arg(QString::number(p.Sem, 'g', 6))
                    : QStringLiteral("\nSEM %1").arg(QString::number(p.Sem, 'g', 6));
    }
    return text + QStringLiteral("\nn = %1 subjects").arg(p.N);
}

void ShowPointsOnHover(THxChart& Chart, std::shared_ptr<const TSummaryPoints> Points)
{
    // The shared pointer captured here keeps the points alive for as long as the chart keeps the
    // callback.
    ShowTextOnHover(
        Chart, [Points](const THxSeries& Series, int n) { return PointText(*Points, Series, n); });
}

void OfferValues(THxChart& Chart, std::shared_ptr<const TSummaryPoints> Points)
{
    OfferCopyValues(Chart, [Points] {
        return SummaryHeader()
            + SummaryLines(Points->Selection, Points->Analyte, Points->Groups, Points->Lines);
    });
}

TChartLabels LabelsOf(const TSummaryContent& Content, const QString& Analyte)
{
    QString subtitle = Content.User + QStringLiteral(" \u00b7 ") + Content.Mode;
    subtitle += Content.Scale == TValueScale::Log
        ? QStringLiteral(" \u00b7 geometric mean \u00b1 SEM, log scale")
        : QStringLiteral(" \u00b7 mean \u00b1 SEM across subjects");
    const QString title = Analyte + QStringLiteral(" \u2013 group summary");
    // The time axis gets its own title only when times are placed on a scale.
    if (Content.Axis == TTimeAxis::Scale)
        return {title, subtitle, Content.Mode, QStringLiteral("Time (%1)").arg(Content.TimeUnit.Name)};
    return {title, subtitle, Content.Mode};
}

// A black square above the lines at each time point where the compared groups differ.
void MarkDifferences(THxChart& Chart, const TSummaryContent& Content, int Row, const TSummaryPoints& Points)
{
    // A row past the end of Differ, or one with no entries, gets no marks.
    if (Row >= static_cast<int>(Content.Differ.size())
        || Content.Differ[static_cast<std::size_t>(Row)].empty())
        return;
    double Low = 0, High = 0;
    bool Any = false;
    for (const TGroupLine& Line : Points.Lines)
        for (const TGroupPoint& P : Line.Points) {
            const TPlotValue V = P.Plotted();
            // A point's top includes its upper bar when it has one.
            const double Top = std::isnan(V.Above) ? V.Y : V.Y + V.Above;
            Low = Any ? std::min(Low, double(V.Y)) : V.Y;
            High = Any ? std::max(High, Top) : Top;
            Any = true;
        }
    if (!Any)
        return;
    auto* Marks = new THxPointSeries(&Chart);
    Marks->PointSize = SeriesPointSize;
    Marks->Caption = Content.DifferCaption;
    // The mark sits 8% of the drawn range above the highest top: Low 2 and High 10 put it at
    // 10.64. For a flat line at 5 the range is 0, so the second term gives 5.04 instead of a mark
    // on the line.
    const double Y = High + 0.08 * std::max(High - Low, std::fabs(High) * 0.1 + 1e-9);
    for (const int Time : Content.Differ[static_cast<std::size_t>(Row)])
        Marks->AddXY(static_cast<float>(Time), static_cast<float>(Y), 0xFF000000);
}

} // namespace

TSummaryContent SummaryContentOf(const TShownStudy& Study)
{
    TSummaryContent content;
    content.Mat = Study.Matrix();
    content.User = Study.User();
    content.Mode = Study.Mode();
    content.Reps = *Study.Reps();
    content.Times = *Study.Times();
    content.Scale = Study.Log() ? TValueScale::Log : TValueScale::Linear;
    SetTimeAxis(content, Study.TimeAxis());
    content.Analytes = Study.ShownAnalytes();
    // The groups hold only the subjects the filter shows.
    content.Groups = TSubjectGroups(*Study.GroupsTable(), Study.ShownSubs());
    return content;
}

TAlphaColor GroupColor(int Group)
{
    return PaletteColor(Group);
}

bool GroupIsShown(const std::vector<bool>& GroupShown, int Group)
{
    const auto g = static_cast<std::size_t>(Group);
    return g >= GroupShown.size() || GroupShown[g];
}

void FillSummaryChart(
    THxChart& Chart, const TSummaryContent& Content, int Row, const std::vector<bool>& GroupShown)
{
    auto points = std::make_shared<TSummaryPoints>();
    points->Selection = Content;
    points->Analyte = Content.Analytes.at(Row);
    points->Groups = Content.Groups;
    // Hidden groups are dropped here, so positions in Lines and the series tags are no longer
    // group positions; colour and caption use line.Group.
    for (TGroupLine& line : GroupSummary(*Content.Mat, Content, Content.Groups, points->Analyte))
        if (GroupIsShown(GroupShown, line.Group))
            points->Lines.push_back(std::move(line));
    // The chart is refilled in place, so its old series go before the new ones are added.
    Chart.SeriesClear();
    Chart.SuggestedName = SuggestedName(points->Analyte, QStringLiteral("groups"), Content.Mode);
    // Each chart is one analyte, so its title says which; "by group" tells it from a subject's chart.
    Chart.SetTitle(QStringLiteral("%1 by group").arg(points->Analyte));
    Chart.YAxes->SetTitle(points->Analyte);
    SetTimeCategories(Chart, Content);
    for (std::size_t i = 0; i < points->Lines.size(); ++i) {
        const TGroupLine& line = points->Lines[i];
        // The chart's series list owns the series from its construction on.
        auto* series = new THxErrorSeries(&Chart);
        series->SetColor(GroupColor(line.Group));
        series->PointSize = SeriesPointSize;
        series->Tag = static_cast<std::int64_t>(i);
        series->Caption = Content.Groups.Groups().value(line.Group);
        for (const TGroupPoint& p : line.Points) {
            const TPlotValue plotted = p.Plotted();
            AddTimedPoint(*series, Content, p.Time, plotted);
        }
    }
    MarkDifferences(Chart, Content, Row, *points);
    Chart.YAxes->SetLog(Content.Scale == TValueScale::Log);
    Chart.SetLabels(LabelsOf(Content, points->Analyte));
    ShowPointsOnHover(Chart, points);
    OfferValues(Chart, points);
}
