#include "app/study/ChartContent.h"

#include "app/study/Palette.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "matrix/ErrorBars.h"
#include "matrix/stats/Kinetics.h"
#include "matrix/table/MeansTable.h"
#include "matrix/table/TableOutput.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int SeriesPointSize = 6;

// The drawn points of one chart, kept for its hover text and its "Copy values".
struct TChartPoints
{
    TPlotSelection Selection;
    const TFeatureMatrix* Mat = nullptr;
    QString Sub;
    QString Analyte;
    std::vector<TDrawnSeries> Series;
};

// A point after a failed measurement starts its line again.
void AddPoint(THxErrorSeries& Series, const TDrawnPoint& Point, const TChartContent& Content)
{
    if (!Point.Joined)
        Series.BreakLine();
    AddTimedPoint(Series, Content, Point.Time, Point.Plotted);
}

// A series carries its position in the drawn series list as its tag.
THxErrorSeries& NewSeries(THxChart& Chart, TAlphaColor Color, std::int64_t Tag)
{
    // The chart's series list owns the series from its construction on.
    auto* series = new THxErrorSeries(&Chart);
    series->SetColor(Color);
    series->PointSize = SeriesPointSize;
    series->Tag = Tag;
    return *series;
}

// The significant digits of the shortest text that reads back as Value.
int SignificantDigits(float Value)
{
    std::array<char, 32> text {};
    const auto end = std::to_chars(text.data(), text.data() + text.size(), Value).ptr;
    const std::string_view mantissa(text.data(), static_cast<std::size_t>(end - text.data()));
    std::string digits;
    for (const char c : mantissa.substr(0, mantissa.find('e')))
        if (c >= '0' && c <= '9')
            digits += c;
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 1;
    return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// Value with Digits significant digits, trailing zeros kept, so that a value and its spread
// written alike read alike.
QString WithDigits(float Value, int Digits)
{
    std::array<char, 64> buffer {};
    std::snprintf(buffer.data(), buffer.size(), "%#.*g", Digits, static_cast<double>(Value));
    QString text = QString::fromLatin1(buffer.data());
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

// What the error bars are, as the hover text names them.
QString BarsKind(TErrorBars Bars)
{
    switch (Bars) {
    case TErrorBars::SEM:
        return QStringLiteral("SEM");
    case TErrorBars::CI95:
        return QStringLiteral("95 % CI");
    case TErrorBars::SD:
        break;
    }
    return QStringLiteral("SD");
}

// The value and the reach of its drawn bar on each side, named by its kind: "112 \u00b1 12.7 (95 % CI)".
// A bar that cannot be formed (an interval from one reading) is said to be missing.
QString ValueText(const TDataPoint& Measured, TErrorBars Bars, int Digits)
{
    const QString value = WithDigits(Measured.Y, Digits);
    const std::optional<double> half = BarHalfWidth(Measured, Bars);
    if (!half)
        return QStringLiteral("%1 (no %2)").arg(value, BarsKind(Bars));
    return QStringLiteral("%1 \u00b1 %2 (%3)")
        .arg(value, WithDigits(static_cast<float>(*half), Digits), BarsKind(Bars));
}

// The measurement behind point n of a series, as stored in the matrix (not its log-scale form),
// with the bar drawn for it; empty when the series has no such point.
QString PointText(const TChartPoints& Points, const THxSeries& Series, int n)
{
    if (Series.Tag < 0 || Series.Tag >= static_cast<std::int64_t>(Points.Series.size()))
        return {};
    const TDrawnSeries& s = Points.Series[static_cast<std::size_t>(Series.Tag)];
    if (n < 0 || n >= static_cast<int>(s.Points.size()))
        return {};
    const TDrawnPoint& p = s.Points[static_cast<std::size_t>(n)];
    const QString copy = s.Copy == TDrawnSeries::Mean
        ? QStringLiteral("Mean")
        : QStringLiteral("Copy ") + SeriesName(Points.Selection, s);
    const int digits = std::clamp(SignificantDigits(p.Measured.Y), 3, 6);
    const QString time = TimePointText(Points.Selection, p.Time);
    return QStringLiteral("%1\n%2\nValue %3\nCount %4")
        .arg(time, copy, ValueText(p.Measured, Points.Selection.Bars, digits))
        .arg(p.Measured.Count);
}

// Hovering a point shows what was measured there.
void ShowPointsOnHover(THxChart& Chart, std::shared_ptr<const TChartPoints> Points)
{
    ShowTextOnHover(
        Chart, [Points](const THxSeries& Series, int n) { return PointText(*Points, Series, n); });
}

// Drawn to scale, the kinetics of the subject's Mean follow the points after an empty line, as
// fmat kinetics writes them; nothing when the Mean has no timed point.
QByteArray KineticsLines(const TChartPoints& Points)
{
    TPlotSelection meanOnly = Points.Selection;
    meanOnly.CopyShown.clear();
    meanOnly.MeanShown = true;
    const std::vector<TDrawnSeries> mean = DrawnSeries(*Points.Mat, meanOnly, Points.Sub, Points.Analyte);
    const std::optional<TKinetics> kinetics = MeanKinetics(meanOnly, mean.back());
    if (!kinetics)
        return {};
    const TPlotSelection& s = Points.Selection;
    return '\n'
        + TableOutput::Line(TTableFormat::Tsv,
            {"investigator", "data_type", "analyte", "subject", "n", "cmax", "tmax", "auc"})
        + TableOutput::Line(TTableFormat::Tsv,
            QStringList {s.User, s.Mode, Points.Analyte, Points.Sub} + KineticsFields(*kinetics));
}

// The chart's menu ends with "Copy values" for the points drawn now.
void OfferValues(THxChart& Chart, std::shared_ptr<const TChartPoints> Points)
{
    OfferCopyValues(Chart, [Points] {
        QByteArray table = MeansHeader(TTableFormat::Tsv, Points->Selection.Scale, Points->Selection.Bars,
                               Points->Selection.Axis)
            + MeansLines(TTableFormat::Tsv, Points->Selection, Points->Sub, Points->Analyte, Points->Series);
        if (Points->Selection.Axis == TTimeAxis::Scale)
            table += KineticsLines(*Points);
        return table;
    });
}

// The texts of the chart's labelled pictures: the names, then who measured what and how it is
// scaled; the value axis is named by the data type.
TChartLabels LabelsOf(const TChartContent& Content, const QString& Sub, const QString& Analyte)
{
    QString subtitle = Content.User + QStringLiteral(" \u00b7 ") + Content.Mode;
    if (Content.Scale == TValueScale::Log)
        subtitle += QStringLiteral(" \u00b7 log scale");
    subtitle += QStringLiteral(" \u00b7 ") + BarsCaption(Content.Bars);
    if (Content.Axis == TTimeAxis::Scale)
        return {Analyte + QStringLiteral(" \u2013 ") + Sub, subtitle, Content.Mode,
            QStringLiteral("Time (%1)").arg(Content.TimeUnit.Name)};
    return {Analyte + QStringLiteral(" \u2013 ") + Sub, subtitle, Content.Mode};
}

} // namespace

QString FileNamePart(const QString& Name)
{
    QString part = Name;
    part.replace(u'/', u'_').replace(QChar(0), u'_');
    return part;
}

QString SuggestedName(const QString& Analyte, const QString& Sub, const QString& Mode)
{
    return FileNamePart(Analyte + u'_' + Sub + u'_' + Mode);
}

// The item is made at the first fill, after the menu's own items so that their places stay; a later
// fill only points it at the new table.
void OfferCopyValues(THxChart& Chart, std::function<QByteArray()> Table)
{
    QMenu* menu = Chart.PopupMenu;
    if (menu == nullptr)
        return;
    const QString name = QStringLiteral("CopyValues");
    auto* action = menu->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
    if (action == nullptr) {
        menu->addSeparator();
        action = new QAction(QStringLiteral("Copy values"), menu);
        action->setObjectName(name);
        menu->addAction(action);
    }
    QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
    QObject::connect(action, &QAction::triggered, action, [Table = std::move(Table)] {
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(QString::fromUtf8(Table()));
    });
}

void ShowTextOnHover(THxChart& Chart, std::function<QString(const THxSeries&, int)> Text)
{
    Chart.OnSerPoint = [&Chart, Text = std::move(Text)](THxSeries* Series, int n) {
        const QString text = Text(*Series, n);
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), text, &Chart);
    };
}

void SetGridLook(THxChart& Chart)
{
    Chart.SetFontColor(0xFF000000);
    Chart.SetBackColor(0xFFFFFFFF);
    Chart.SetTitleColor(0xFF000000);
}

void SetTimeCategories(THxChart& Chart, const TPlotSelection& Selection)
{
    Chart.XExtent.reset();
    if (Selection.Axis == TTimeAxis::Order) {
        for (const QString& t : Selection.Times)
            Chart.AddCategory(t, false);
    } else if (Selection.TimeExtent) {
        const double unit = Selection.TimeUnit.Hours;
        Chart.XExtent = std::make_pair(static_cast<float>(Selection.TimeExtent->first / unit),
            static_cast<float>(Selection.TimeExtent->second / unit));
    }
}

void AddTimedPoint(
    THxErrorSeries& Series, const TPlotSelection& Selection, int Time, const TPlotValue& Plotted)
{
    const QString& label = Selection.Times[Time];
    if (Selection.Axis == TTimeAxis::Scale) {
        const double hours = *Selection.Hours.at(static_cast<std::size_t>(Time));
        Series.AddXYE(static_cast<float>(hours / Selection.TimeUnit.Hours), Plotted.Y, Plotted.Below,
            Plotted.Above, label);
    } else {
        Series.AddLYE(label, Plotted.Y, Plotted.Below, Plotted.Above, false);
    }
}

QString TimePointText(const TPlotSelection& Selection, int Time)
{
    const QString label = Selection.Times.value(Time);
    const auto at = static_cast<std::size_t>(Time);
    if (Selection.Axis != TTimeAxis::Scale || at >= Selection.Hours.size() || !Selection.Hours[at])
        return label;
    return label + QStringLiteral(" (") + TimeText(*Selection.Hours[at], Selection.TimeUnit) + u')';
}

void FillChart(THxChart& Chart, const TChartContent& Content, int Row, int Col)
{
    auto points = std::make_shared<TChartPoints>();
    points->Selection = Content;
    points->Mat = Content.Mat;
    points->Sub = Content.Subs.at(Col);
    points->Analyte = Content.Analytes.at(Row);
    points->Series = DrawnSeries(*Content.Mat, Content, points->Sub, points->Analyte);
    Chart.SeriesClear();
    Chart.SuggestedName = SuggestedName(points->Analyte, points->Sub, Content.Mode);
    Chart.SetTitle(points->Sub);
    Chart.setAccessibleName(QStringLiteral("%1, subject %2").arg(points->Analyte, points->Sub));
    Chart.YAxes->SetTitle(points->Analyte);
    // The categories keep the order of Times, which is time order, so that each line moves forward
    // in time. Drawn to scale there are none: every chart spans the study's times.
    SetTimeCategories(Chart, Content);
    for (std::size_t i = 0; i < points->Series.size(); ++i) {
        const TDrawnSeries& drawn = points->Series[i];
        const TAlphaColor color = drawn.Copy == TDrawnSeries::Mean
            ? MeanColor(static_cast<int>(Content.Reps.size()))
            : PaletteColor(drawn.Copy);
        THxErrorSeries& series = NewSeries(Chart, color, static_cast<std::int64_t>(i));
        // Named as the window's legend names its rows, so a saved legend reads the same.
        series.Caption = drawn.Copy == TDrawnSeries::Mean
            ? SeriesName(Content, drawn)
            : QStringLiteral("Copy ") + SeriesName(Content, drawn);
        for (const TDrawnPoint& p : drawn.Points)
            AddPoint(series, p, Content);
    }
    Chart.YAxes->SetLog(Content.Scale == TValueScale::Log);
    Chart.SetLabels(LabelsOf(Content, points->Sub, points->Analyte));
    ShowPointsOnHover(Chart, points);
    OfferValues(Chart, points);
}
