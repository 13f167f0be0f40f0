#include "app/window/ChartGrid.h"
#include "AppTestSupport.h"
#include "app/study/ImageList.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <array>
#include <cmath>

namespace {

using ChartGridTest = TViewerTest;

// The palette's seven colours written out, so that the grid's colours are checked against the
// numbers and not against the palette's own code.
constexpr std::array<TAlphaColor, 7> Colours
    = {0xFFFF472F, 0xFF0B84FF, 0xFF9DD866, 0xFF6F4E7C, 0xFFF6C85F, 0xFFFFA656, 0xFF8DDDD0};

// The points of one series as (category text, y, error) triples.
struct TShownPoint
{
    QString Category;
    float Y, E;

    friend bool operator==(const TShownPoint&, const TShownPoint&) = default;
    friend std::ostream& operator<<(std::ostream& os, const TShownPoint& p)
    {
        return os << p.Category.toStdString() << ":" << p.Y << "+-" << p.E;
    }
};

std::vector<TShownPoint> Points(const THxChart& chart, int series)
{
    const auto* s = dynamic_cast<const THxErrorSeries*>(chart.Series[series]);
    std::vector<TShownPoint> points;
    for (int i = 0; i < s->Count(); ++i) {
        const int x = static_cast<int>(s->GetXValue(i));
        points.push_back({chart.Categories[x], s->GetYValue(i), s->fErrorMax[static_cast<std::size_t>(i)]});
    }
    return points;
}

std::vector<TAlphaColor> SeriesColours(const THxChart& chart)
{
    std::vector<TAlphaColor> colours;
    for (const THxSeries* s : chart.Series)
        colours.push_back(s->Color());
    return colours;
}

QStringList CategoryTexts(const THxChart& chart)
{
    QStringList texts;
    for (int i = 0; i < chart.Categories.Count(); ++i)
        texts << chart.Categories[i];
    return texts;
}

TEST_F(ChartGridTest, OneChartPerAnalyteAndSubject)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S2", "M", "A1", "r", "2", 1},
                     {"U", "S1", "M", "A2", "r", "10", 2},
                     {"Other", "X", "M", "A3", "r", "2", 3},
                 }),
        {});
    EXPECT_EQ(w.Grid->size(), QSize(532, 798));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            THxChart* c = w.GetChart(i, j);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(GeometryIn(c, w.Grid), QRect(j * 266 + 5, i * 266 + 5, 256, 256));
            EXPECT_EQ(c->Title(), w.Subs()->at(j));
            EXPECT_EQ(c->YAxes->Title(), w.Analytes()->at(i));
            EXPECT_EQ(c->BackColor(), 0xFFFFFFFFu);
            EXPECT_EQ(c->TitleColor(), 0xFF000000u);
            EXPECT_EQ(c->FontColor(), 0xFF000000u);
            // The categories keep the window's time order: 2 before 10.
            EXPECT_EQ(CategoryTexts(*c), QStringList({"2", "10"}));
        }
    }
    EXPECT_EQ(*w.Times(), QStringList({"2", "10"}));
    // A3 was measured by another investigator only: titles and categories, no points.
    EXPECT_TRUE(Points(*w.GetChart(2, 0), 0).empty());
    EXPECT_EQ(Points(*w.GetChart(0, 1), 0), (std::vector<TShownPoint> {{"2", 1, 0}}));
    for (const auto& [row, col] : std::vector<std::pair<int, int>> {{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(w.GetChart(row, col), nullptr) << row << "," << col;
    EXPECT_EQ(w.GetCharts("a2", "s1"), w.GetChart(1, 0));
    EXPECT_EQ(w.GetCharts("A9", "S1"), nullptr);
}

TEST_F(ChartGridTest, SizeChangeMakesNewChartsAndTheOldOnesGo)
{
    TFeatures w;
    w.show();
    w.ShowMatrix(MakeMatrix({{"U", "S1", "M", "A", "r", "1", 4}, {"U", "S2", "M", "A", "r", "1", 5}}), {});
    const QPointer<THxChart> old = w.GetChart(0, 1);
    w.SizeBar->setValue(100);
    THxChart* fresh = w.GetChart(0, 1);
    EXPECT_NE(fresh, old.data());
    EXPECT_EQ(GeometryIn(fresh, w.Grid), QRect(115, 5, 100, 100));
    EXPECT_EQ(Points(*fresh, 0), (std::vector<TShownPoint> {{"1", 5, 0}}));
    EXPECT_EQ(w.Grid->size(), QSize(220, 110));
    for (int turn = 0; turn < 100 && old; ++turn)
        QApplication::processEvents();
    EXPECT_TRUE(old.isNull());
}

TEST_F(ChartGridTest, LogScaleAndMissingMeasurements)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S", "M", "A", "r", "1", 0, 7},
                     {"U", "S", "M", "A", "r", "2", 100, 900},
                     {"U", "S", "M", "A", "r", "3", 5, -9},
                     {"U", "S", "M", "A", "r", "4", 50, 1, 0},
                     {"U", "S", "M", "A", "r", "5", -4, 2},
                 }),
        {});
    // A spread is a size: -9 draws the bar of 9.
    const std::vector<TShownPoint> linear = {{"1", 0, 7}, {"2", 100, 900}, {"3", 5, 9}, {"5", -4, 2}};
    EXPECT_EQ(Points(*w.GetChart(0, 0), 0), linear);
    EXPECT_FALSE(w.GetChart(0, 0)->YAxes->Log());

    w.LogSwitch->setChecked(true);
    // 0 and -4 have no logarithm and are left out; 5 +- 9 reaches up to 14 (and down to the bottom).
    // log10(100) = 2 and log10(1000) - 2 = 1; log10(5) = 0.69897002 and log10(14) - 0.69897002 =
    // 1.14612804 - 0.69897002 = 0.44715801.
    const std::vector<TShownPoint> logged = {{"2", 2, 1}, {"3", 0.69897002f, 0.447158009f}};
    EXPECT_EQ(Points(*w.GetChart(0, 0), 0), logged);
    EXPECT_TRUE(w.GetChart(0, 0)->YAxes->Log());
    // All five time points stay categories, drawn or not.
    EXPECT_EQ(w.GetChart(0, 0)->Categories.Count(), 5);
}

TEST_F(ChartGridTest, PaletteColoursOfCopiesAndMean)
{
    std::vector<TMeasure> points;
    for (int n = 1; n <= 9; ++n)
        points.push_back({"U", "S", "M", "A", QStringLiteral("c%1").arg(n), "1", static_cast<float>(n)});
    TFeatures w;
    w.ShowMatrix(MakeMatrix(points), {});
    w.Legend->SetRowChecked(9, true);
    // Nine copies take every palette colour, so the Mean takes one outside the palette.
    const std::vector<int> entries = {0, 1, 2, 3, 4, 5, 6, 0, 1};
    std::vector<TAlphaColor> expected;
    for (int e : entries)
        expected.push_back(Colours[static_cast<std::size_t>(e)]);
    expected.push_back(0xFF404040); // the dark grey no copy's colour is
    EXPECT_EQ(SeriesColours(*w.GetChart(0, 0)), expected);
    ASSERT_EQ(w.Legend->count(), 10);
    for (int row = 0; row < 10; ++row) {
        const QImage& swatch = w.ImageList->Image(w.Legend->RowImageIndex(row));
        EXPECT_EQ(swatch.size(), QSize(8, 8));
        EXPECT_EQ(swatch.pixel(4, 4), expected[static_cast<std::size_t>(row)]) << row;
    }
    EXPECT_EQ(w.Legend->item(9)->text(), "Mean");
    EXPECT_EQ(w.Legend->item(8)->text(), "Copy c9");

    // An investigator without copies has the "Mean" row alone, in colour 0.
    auto empty = std::make_unique<TFeatureMatrix>();
    empty->FindOrAdd("U").FindOrAdd("S").FindOrAdd("M").FindOrAdd("A");
    w.ShowMatrix(std::move(empty), {});
    ASSERT_EQ(w.Legend->count(), 1);
    EXPECT_EQ(w.Legend->item(0)->text(), "Mean");
    EXPECT_EQ(w.ImageList->Image(w.Legend->RowImageIndex(0)).pixel(0, 0), Colours[0]);
}

TEST_F(ChartGridTest, LegendChoosesSeriesWithoutChangingTheOthers)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S", "M", "A", "rep2", "1", 2, 1, 1},
                     {"U", "S", "M", "A", "rep10", "1", 4, 3, 3},
                     {"U", "S", "M", "A", "rep3", "1", 9, 0, 0},
                 }),
        {});
    // Text order: rep10 comes first and takes colour 0.
    EXPECT_EQ(*w.Reps(), QStringList({"rep10", "rep2", "rep3"}));
    THxChart* c = w.GetChart(0, 0);
    EXPECT_EQ(SeriesColours(*c), (std::vector<TAlphaColor> {Colours[0], Colours[1], Colours[2]}));
    EXPECT_TRUE(Points(*c, 2).empty()); // a Count of 0 is not drawn, whatever its Y

    w.Legend->SetRowChecked(3, true);
    ASSERT_EQ(c->Series.Count(), 4);
    const std::vector<TShownPoint> mean = Points(*c, 3);
    ASSERT_EQ(mean.size(), 1u);
    // Weighed by the counts: (2 * 1 + 4 * 3) / 4 = 3.5 and sqrt((1 * 1^2 + 3 * 3^2) / 4) = sqrt(7).
    EXPECT_FLOAT_EQ(mean[0].Y, 3.5f);
    EXPECT_FLOAT_EQ(mean[0].E, 2.6457513f);
    EXPECT_EQ(c->Series[3]->Color(), Colours[3]);

    w.Legend->SetRowChecked(0, false);
    EXPECT_EQ(SeriesColours(*c), (std::vector<TAlphaColor> {Colours[1], Colours[2], Colours[3]}));
    EXPECT_EQ(Points(*c, 2), mean);
}

TEST_F(ChartGridTest, ChartsAwayFromTheScreenAreMadeWhenNeeded)
{
    std::vector<TMeasure> points;
    for (int a = 0; a < 30; ++a)
        for (int s = 0; s < 30; ++s)
            points.push_back({"U", QStringLiteral("S%1").arg(s), "M", QStringLiteral("A%1").arg(a), "r", "1",
                static_cast<float>(a * 100 + s)});
    TFeatures w;
    w.show();
    w.ShowMatrix(MakeMatrix(points), {});
    EXPECT_LT(w.Grid->MadeCount(), 100);
    EXPECT_EQ(w.Grid->PeekChart(29, 29), nullptr);

    THxChart* far = w.GetChart(29, 28);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->Title(), "S28");
    EXPECT_EQ(Points(*far, 0), (std::vector<TShownPoint> {{"1", 2928, 0}}));

    // A refill reaches charts made earlier even when they are not on screen.
    w.LogSwitch->setChecked(true);
    EXPECT_EQ(w.GetChart(29, 28), far);
    EXPECT_FLOAT_EQ(Points(*far, 0)[0].Y, 3.46657107f); // log10(2928)

    // A chart that scrolls out of sight lets go of its pictures; its next paint makes them again.
    THxChart* first = w.GetChart(0, 0);
    QApplication::processEvents();
    first->grab();
    EXPECT_GT(first->Buffer->Width(), 0);
    w.ScrollBox->verticalScrollBar()->setValue(w.ScrollBox->verticalScrollBar()->maximum());
    EXPECT_EQ(first->Buffer->Width(), 0);
    EXPECT_EQ(first->SerBitmap->Width(), 0);
    EXPECT_EQ(w.GetChart(0, 0), first);
    EXPECT_NE(w.Grid->PeekChart(29, 0), nullptr);
}

} // namespace

TEST_F(ChartGridTest, ChartsOfferTheirMenuAndTellTheMeasurementUnderTheMouse)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S", "M", "A", "r1", "Day 2", 100, 9, 3},
                     {"U", "S", "M", "A", "r2", "Day 2", 300, 9, 1},
                 }),
        {});
    w.LogSwitch->setChecked(true);
    THxChart& chart = *w.GetChart(0, 0);
    ASSERT_NE(chart.PopupMenu, nullptr);
    QStringList actions;
    for (const QAction* a : chart.PopupMenu->actions())
        if (!a->isSeparator())
            actions << a->text();
    EXPECT_TRUE(actions.contains("Reset zoom"));
    EXPECT_TRUE(actions.contains("Draw selection"));

    // The hover text shows the stored measurement, not its log-scale form.
    ASSERT_TRUE(chart.OnSerPoint);
    chart.OnSerPoint(chart.Series[1], 0);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Day 2\nCopy r2\nValue 300 \u00b1 9.00 (SD)\nCount 1"));
    w.Legend->item(2)->setCheckState(Qt::Checked);
    THxChart& refilled = *w.GetChart(0, 0);
    refilled.OnSerPoint(refilled.Series[refilled.Series.Count() - 1], 0);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("Day 2\nMean\nValue 150 \u00b1 9.00 (SD)\nCount 4"));
}
