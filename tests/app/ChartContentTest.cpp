#include "AppTestSupport.h"
#include "app/study/Palette.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <cmath>
#include <limits>
#include <tuple>

namespace {

using ChartContentTest = TViewerTest;

const float NaN = std::numeric_limits<float>::quiet_NaN();
const float Inf = std::numeric_limits<float>::infinity();

// A drawn point: its category, value and error bar.
struct TPlotted
{
    QString Time;
    float Y, E;

    friend bool operator==(const TPlotted&, const TPlotted&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TPlotted& p)
    {
        return os << p.Time.toStdString() << ":" << p.Y << "+-" << p.E;
    }
};

std::vector<std::vector<TPlotted>> SeriesPoints(const THxChart& Chart)
{
    std::vector<std::vector<TPlotted>> all;
    for (const THxSeries* s : Chart.Series) {
        const auto& error = dynamic_cast<const THxErrorSeries&>(*s);
        auto& points = all.emplace_back();
        for (int i = 0; i < error.Count(); ++i)
            points.push_back(
                {error.XLabel(i), error.GetYValue(i), error.fErrorMax[static_cast<std::size_t>(i)]});
    }
    return all;
}

// Whether the picture shows the colour within a pixel of where the chart maps the point.
bool ShowsPointAt(const QImage& Picture, const THxChart& Chart, int Category, float Y, TAlphaColor Colour)
{
    const int x = static_cast<int>(std::lround(Chart.XValueToScreen(Category)));
    const int y = static_cast<int>(std::lround(Chart.YValueToScreen(Y)));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Picture.valid(x + dx, y + dy) && Picture.pixel(x + dx, y + dy) == Colour)
                return true;
    return false;
}

// Two copies whose values at some time points are NaN or infinite, in the value or the spread.
const std::vector<TMeasure> NonFinite = {
    {"U", "S", "M", "A", "r1", "1", 1, 0.5f},
    {"U", "S", "M", "A", "r1", "2", NaN, 1},
    {"U", "S", "M", "A", "r1", "3", 3, 0.5f},
    {"U", "S", "M", "A", "r1", "4", Inf, 1},
    {"U", "S", "M", "A", "r2", "1", 2, 0.5f},
    {"U", "S", "M", "A", "r2", "2", 2, Inf},
    {"U", "S", "M", "A", "r2", "3", -Inf, 1},
    {"U", "S", "M", "A", "r2", "4", 4, 0.5f},
};

// A value that is not finite leaves out its own point and nothing else: the mean there is taken
// over the copies measured, and the exported chart shows every other point where its axis, with
// numbered ticks, puts it.
TEST_F(ChartContentTest, ValuesThatAreNotFiniteLeaveOutOnlyTheirPoints)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(NonFinite), {});
    w.Legend->SetRowChecked(2, true);
    const std::vector<std::vector<TPlotted>> linear = {{{"1", 1, 0.5f}, {"3", 3, 0.5f}},
        {{"1", 2, 0.5f}, {"4", 4, 0.5f}}, {{"1", 1.5f, 0.5f}, {"3", 3, 0.5f}, {"4", 4, 0.5f}}};
    const std::vector<QStringList> drawnTimes = {{"1", "3"}, {"1", "4"}, {"1", "3", "4"}};
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "log" : "linear");
        w.LogSwitch->setChecked(log);
        const QString out = Path(log ? "log" : "linear");
        Export(w, Dialogs, out);
        EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join('\n').toStdString();
        const QImage picture(out + "/U/S/A_M.png");
        ASSERT_FALSE(picture.isNull());

        THxChart& chart = *w.GetChart(0, 0);
        const std::vector<std::vector<TPlotted>> points = SeriesPoints(chart);
        if (!log) {
            EXPECT_EQ(points, linear);
        }
        ASSERT_EQ(points.size(), drawnTimes.size());
        EXPECT_TRUE(std::isfinite(chart.MinY) && std::isfinite(chart.MaxY));
        const auto numbered = std::count_if(chart.YAxes->labels.begin(), chart.YAxes->labels.end(),
            [](const THxLabel& l) { return l.ShowText; });
        EXPECT_GE(numbered, 1);
        for (std::size_t s = 0; s < points.size(); ++s) {
            QStringList times;
            for (const TPlotted& p : points[s]) {
                times << p.Time;
                // Where only one copy was measured the mean, drawn last, lies on top of it.
                const bool covered = s + 1 < points.size()
                    && std::find(points.back().begin(), points.back().end(), p) != points.back().end();
                if (!covered) {
                    EXPECT_TRUE(ShowsPointAt(
                        picture, chart, p.Time.toInt() - 1, p.Y, PaletteColor(static_cast<int>(s))))
                        << s << " " << p;
                }
            }
            EXPECT_EQ(times, drawnTimes[s]) << s;
        }
        // Tick numbers are drawn in dark text just left of the panel, the axis title further out.
        const int panelLeft = static_cast<int>(chart.PanelRect().Left);
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = panelLeft - 30; x < panelLeft - 3; ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        EXPECT_GT(dark, 20);
    }
}

// The hover text tells the stored measurement of a drawn point, and nothing for any other index.
TEST_F(ChartContentTest, HoverTellsOnlyDrawnPoints)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(NonFinite), {});
    THxChart& chart = *w.GetChart(0, 0);
    chart.OnSerPoint(chart.Series[1], 1);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("4\nCopy r2\nValue 4.00 \u00b1 0.500 (SD)\nCount 1"));
    chart.OnSerPoint(chart.Series[1], 2);
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::text().isEmpty(); }, 5000))
        << QToolTip::text().toStdString();
}

// Value and spread are written with the same significant digits: the value's own, three to six.
TEST_F(ChartContentTest, HoverWritesValueAndSpreadAlike)
{
    const std::vector<std::tuple<float, float, QString>> cases = {
        {52.38F, 5.27637F, "52.38 \u00b1 5.276"},
        {4, 0.5F, "4.00 \u00b1 0.500"},
        {1234.5678F, 12.5F, "1234.57 \u00b1 12.5000"},
        {0.001F, 0.00025F, "0.00100 \u00b1 0.000250"},
    };
    for (const auto& [y, sigma, expected] : cases) {
        TFeatures w;
        w.ShowMatrix(MakeMatrix({{"U", "S", "M", "A", "r", "T", y, sigma}}), {});
        THxChart& chart = *w.GetChart(0, 0);
        chart.OnSerPoint(chart.Series[0], 0);
        EXPECT_EQ(QToolTip::text(), "T\nCopy r\nValue " + expected + " (SD)\nCount 1");
    }
}

// "Copy values" puts the drawn points of the chart on the clipboard, as drawn, with a header.
TEST_F(ChartContentTest, CopyValuesPutsTheDrawnPointsOnTheClipboard)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(NonFinite), {});
    THxChart& chart = *w.GetChart(0, 0);
    ASSERT_NE(chart.PopupMenu, nullptr);
    const QList<QAction*> first = chart.PopupMenu->actions();
    ASSERT_EQ(first.back()->text(), "Copy values"); // after the menu's own items, which keep their places
    EXPECT_TRUE(first[first.size() - 2]->isSeparator());

    // Each fill points the one item at the chart's new points.
    w.Legend->SetRowChecked(0, false);
    w.Legend->SetRowChecked(2, true);
    w.LogSwitch->setChecked(true);
    w.LogSwitch->setChecked(false);
    EXPECT_EQ(chart.PopupMenu->actions(), first);
    first.back()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
        "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\ty\tsigma\tcount\tlow\thigh\n"
        "U\tS\tM\tA\t1\tr2\t2\t0.5\t1\t1.5\t2.5\n"
        "U\tS\tM\tA\t4\tr2\t4\t0.5\t1\t3.5\t4.5\n"
        "U\tS\tM\tA\t1\tMean\t1.5\t0.5\t2\t1\t2\n"
        "U\tS\tM\tA\t3\tMean\t3\t0.5\t1\t2.5\t3.5\n"
        "U\tS\tM\tA\t4\tMean\t4\t0.5\t1\t3.5\t4.5\n");

    // With Log on the columns say that their numbers are logarithms.
    w.LogSwitch->setChecked(true);
    first.back()->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(
        "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\tlog10_y\tlog10_sigma\tcount\tlog10_low\t"
        "log10_high\nU\tS\tM\tA\t1\tr2\t0.30103\t"))
        << QGuiApplication::clipboard()->text().toStdString();
}

} // namespace

namespace {

// The rows of the clipboard's table after "Copy values" on Chart.
QStringList CopiedValues(THxChart& Chart)
{
    Chart.PopupMenu->actions().back()->trigger();
    return QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// The kind of error bar chosen in View > Error bars is named wherever the bar is read: the hover
// text gives the bar drawn and its kind, the legend's title the kind, and "Copy values" names its
// column as `fmat means` does, with the ends of the bar drawn.
TEST_F(ChartContentTest, EveryPlaceNamesTheErrorBarsDrawn)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({{"U", "S", "M", "A", "2", "Day 1", 112, 8, 4}}), {});
    struct TCase
    {
        int Item; // in View > Error bars
        QString Hover;
        QString Title;
        QString Header; // the spread's column
        double Low, High;
    };
    // SEM = 8 / 2; the interval's half width is t(0.975, 3) = 3.18245 times that (R: qt(0.975, 3)).
    const std::vector<TCase> cases = {
        {2, "Value 112 \u00b1 12.7 (95 % CI)", "Series \u00b7 bars 95 % CI", "ci95", 99.2702, 124.7298},
        {1, "Value 112 \u00b1 4.00 (SEM)", "Series \u00b7 bars \u00b1SEM", "sem", 108, 116},
        {0, "Value 112 \u00b1 8.00 (SD)", "Series \u00b7 bars \u00b1SD", "sigma", 104, 120},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title.toStdString());
        w.MenuBar->BarsMenu->actions().at(c.Item)->trigger();
        THxChart& chart = *w.GetChart(0, 0);
        chart.OnSerPoint(chart.Series[0], 0);
        EXPECT_EQ(QToolTip::text(), "Day 1\nCopy 2\n" + c.Hover + "\nCount 4");
        EXPECT_EQ(w.Legend->Title(), c.Title);
        const auto* title = w.Legend->findChild<QLabel*>(QStringLiteral("LegendTitleText"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->text() == c.Title || title->toolTip() == c.Title) << title->text().toStdString();
        const QStringList rows = CopiedValues(chart);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].split(u'\t').at(7), c.Header);
        const QStringList point = rows[1].split(u'\t');
        EXPECT_NEAR(point.at(9).toDouble(), c.Low, 1e-3);
        EXPECT_NEAR(point.at(10).toDouble(), c.High, 1e-3);
    }
}

// A bar that cannot be formed (an interval from one reading) is said to be missing.
TEST_F(ChartContentTest, HoverSaysWhenNoBarIsDrawn)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({{"U", "S", "M", "A", "r", "T", 30, 2, 1}}), {});
    w.SetBars(TErrorBars::CI95);
    THxChart& chart = *w.GetChart(0, 0);
    chart.OnSerPoint(chart.Series[0], 0);
    EXPECT_EQ(QToolTip::text(), "T\nCopy r\nValue 30.0 (no 95 % CI)\nCount 1");
}
