#include "AppTestSupport.h"
#include "app/output/StudyOutput.h"
#include "app/study/ChartContent.h"
#include "app/study/Palette.h"
#include "app/study/ShownStudy.h"
#include "app/window/MenuBar.h"
#include "app/window/StatusMessages.h"
#include "chart/HxChart.h"
#include "tests/VectorConsumers.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <cmath>

namespace {

using TimeScaleTest = TViewerTest;

// Two subjects, each sampled at its own hours, as drug levels are; "Visit 9" carries no time.
const std::vector<TMeasure> OwnTimes = {
    {"U", "S1", "M", "Drug", "r1", "0 h", 1},
    {"U", "S1", "M", "Drug", "r1", "1 h", 8},
    {"U", "S1", "M", "Drug", "r1", "4 h", 5},
    {"U", "S1", "M", "Drug", "r1", "12 h", 2},
    {"U", "S2", "M", "Drug", "r1", "0.5 h", 2},
    {"U", "S2", "M", "Drug", "r1", "2 h", 9},
    {"U", "S2", "M", "Drug", "r1", "9 h", 3},
    {"U", "S2", "M", "Drug", "r1", "Visit 9", 4},
};

// The centres of the series' markers across the picture: the columns in which the colour runs at
// least Size pixels down, grouped where they touch.
std::vector<double> MarkerCentres(const QImage& Picture, TAlphaColor Colour, int Size)
{
    std::vector<int> columns;
    for (int x = 0; x < Picture.width(); ++x) {
        int run = 0, longest = 0;
        for (int y = 0; y < Picture.height(); ++y) {
            run = Picture.pixel(x, y) == Colour ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest >= Size)
            columns.push_back(x);
    }
    std::vector<double> centres;
    for (std::size_t i = 0; i < columns.size();) {
        std::size_t j = i;
        while (j + 1 < columns.size() && columns[j + 1] == columns[j] + 1)
            ++j;
        centres.push_back((columns[i] + columns[j]) / 2.0);
        i = j + 1;
    }
    return centres;
}

// Each subject's markers stand in proportion to its own times, in the SVG the export writes: the
// gaps between them are as the hours between its time points, whatever the other subject's are.
TEST_F(TimeScaleTest, ExportedSvgPlacesEachSubjectAtItsOwnTimes)
{
    TShownStudy study;
    study.Show(MakeMatrix(OwnTimes), {});
    study.SetChartSize(400);
    study.SetTimeAxis(TTimeAxis::Scale);
    EXPECT_EQ(study.UntimedTimes(), QStringList({"Visit 9"}));
    const QString dir = Path("svg");
    ExportShownCharts(study, dir, QStringLiteral("svg"), nullptr, false);
    const std::vector<std::vector<double>> hours = {{0, 1, 4, 12}, {0.5, 2, 9}};
    const QStringList subjects = {"S1", "S2"};
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(subjects[s].toStdString());
        const QImage picture
            = VectorConsumers::Rendered(dir + "/U/" + subjects[s] + "/Drug_M.svg", QSize(400, 400))
                  .convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(picture.isNull());
        const std::vector<double> x = MarkerCentres(picture, PaletteColor(0), 5);
        const std::vector<double>& t = hours[static_cast<std::size_t>(s)];
        ASSERT_EQ(x.size(), t.size());
        const double perHour = (x.back() - x.front()) / (t.back() - t.front());
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_NEAR(x[i] - x.front(), (t[i] - t.front()) * perHour, 1.5) << i;
    }
}

// The grid's charts to scale: only their own points, at their hours; one time extent for all;
// the hover text and "Copy values" give label and time, and the kinetics of the Mean.
TEST_F(TimeScaleTest, ChartsHoldTheirOwnPointsAtTheirTimes)
{
    TShownStudy study;
    study.Show(MakeMatrix(OwnTimes), {});
    study.SetMeanShown(true);
    study.SetTimeAxis(TTimeAxis::Scale);
    const std::shared_ptr<TGridFill> fill = study.Fill();
    THxChart chart;
    // The grid gives each chart its menu; the fill adds "Copy values" to it.
    chart.PopupMenu = new QMenu(&chart);
    fill->FillAt(chart, 0, 1);
    EXPECT_FALSE(chart.Categorical());
    ASSERT_EQ(chart.Series.Count(), 2);
    const THxSeries& copy = *chart.Series[0];
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_FLOAT_EQ(copy.GetXValue(0), 0.5f);
    EXPECT_FLOAT_EQ(copy.GetXValue(1), 2.0f);
    EXPECT_FLOAT_EQ(copy.GetXValue(2), 9.0f);
    ASSERT_TRUE(chart.XExtent);
    EXPECT_FLOAT_EQ(chart.XExtent->first, 0.0f);
    EXPECT_FLOAT_EQ(chart.XExtent->second, 12.0f);
    chart.SetSize(300, 300);
    chart.Draw();
    // The automatic ends keep 4 % of the range free.
    EXPECT_NEAR(chart.MinX, -0.48, 0.05);
    EXPECT_NEAR(chart.MaxX, 12.48, 0.05);
    EXPECT_EQ(TimePointText(*fill->Content, 3), "2 h (2 h)");
    EXPECT_EQ(TimePointText(*fill->Content, 7), "Visit 9");
    QAction* copyValues = nullptr;
    for (QAction* a : chart.PopupMenu->actions())
        if (a->text() == "Copy values")
            copyValues = a;
    ASSERT_NE(copyValues, nullptr);
    copyValues->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("investigator\tsubject\tdata_type\tanalyte\ttime\thours\tcopy"));
    EXPECT_TRUE(lines[1].startsWith("U\tS2\tM\tDrug\t0.5 h\t0.5\tr1\t2\t")) << lines[1].toStdString();
    // Mean 2, 9, 3 at 0.5, 2, 9 h: AUC (1.5 * 11 + 7 * 12) / 2 = 50.25.
    EXPECT_TRUE(lines.contains("U\tM\tDrug\tS2\t3\t9\t2\t50.25")) << lines.join('|').toStdString();
}

// The window: View > Time axis switches, names the time points left out once, and is remembered.
TEST_F(TimeScaleTest, WindowSwitchesAndNotesOnce)
{
    const QString file = WriteMatrix("own.fmat", OwnTimes);
    TFeatures w;
    Open(w, Dialogs, file);
    // By order, a study of own times points to the switch.
    EXPECT_TRUE(w.Status->currentMessage().contains(
        "Subjects were measured at their own times: View > Time axis > To scale draws them in proportion."))
        << w.Status->currentMessage().toStdString();
    EXPECT_TRUE(w.GetChart(0, 0)->Categorical());
    w.SetTimeAxis(TTimeAxis::Scale);
    EXPECT_FALSE(w.GetChart(0, 0)->Categorical());
    EXPECT_TRUE(w.MenuBar->TimeAxisMenu->actions()[1]->isChecked());
    EXPECT_EQ(w.Status->currentMessage(),
        "Time points \"Visit 9\" carry no time and are left out of the charts drawn to scale.");
    w.Status->clearMessage();
    w.SetTimeAxis(TTimeAxis::Order);
    w.SetTimeAxis(TTimeAxis::Scale);
    EXPECT_TRUE(w.Status->currentMessage().isEmpty());
    w.MenuBar->TimeAxisMenu->actions()[0]->trigger();
    EXPECT_EQ(w.Study().TimeAxis(), TTimeAxis::Order);
}

} // namespace
