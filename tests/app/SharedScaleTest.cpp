#include "AppTestSupport.h"
#include "app/output/CommandLine.h"
#include "app/output/HeadlessExport.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "tests/chart/AutoRange.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <cmath>

namespace {

using SharedScaleTest = TViewerTest;

// IL6 spans 0.5 .. 2 on S1 and 10 .. 20 on S2; TNF spans 100 .. 400 on S1 and 300 on S2. Every
// chart has a point of each copy.
const std::vector<TMeasure> TwoRows = {
    {"Lab1", "S1", "MFI", "IL6", "rep1", "T0", 1, 0.5f},
    {"Lab1", "S1", "MFI", "IL6", "rep2", "T1", 2},
    {"Lab1", "S2", "MFI", "IL6", "rep1", "T0", 10},
    {"Lab1", "S2", "MFI", "IL6", "rep2", "T1", 20},
    {"Lab1", "S1", "MFI", "TNF", "rep1", "T0", 100},
    {"Lab1", "S1", "MFI", "TNF", "rep2", "T1", 400},
    {"Lab1", "S2", "MFI", "TNF", "rep1", "T0", 300},
    {"Lab1", "S2", "MFI", "TNF", "rep2", "T1", 300},
};

// The value range a chart shows once drawn.
std::pair<float, float> Shown(THxChart* Chart)
{
    Chart->Draw();
    return {Chart->MinY, Chart->MaxY};
}

QAction* MenuAction(THxChart* Chart, const QString& Text)
{
    for (QAction* a : Chart->PopupMenu->actions())
        if (a->text() == Text)
            return a;
    return nullptr;
}

TEST_F(SharedScaleTest, RowsShareTheUnionOfTheirShownCharts)
{
    TFeatures w;
    Open(w, Dialogs, WriteMatrix("s.fmat", TwoRows));
    EXPECT_EQ(w.SameScaleBox->text(), "Same scale per row");
    EXPECT_FALSE(w.SameScaleBox->isChecked());
    using Range = std::pair<float, float>;
    EXPECT_EQ(Shown(w.GetChart(0, 0)), AutoRange(0.5f, 2));
    EXPECT_EQ(Shown(w.GetChart(0, 1)), AutoRange(10, 20));

    w.SameScaleBox->setChecked(true);
    EXPECT_EQ(Shown(w.GetChart(0, 0)), AutoRange(0.5f, 20));
    EXPECT_EQ(Shown(w.GetChart(0, 1)), AutoRange(0.5f, 20));
    EXPECT_EQ(Shown(w.GetChart(1, 0)), AutoRange(100, 400));
    EXPECT_EQ(Shown(w.GetChart(1, 1)), AutoRange(100, 400));

    // Only shown series count: without copy rep2, IL6 spans 0.5 .. 10 and TNF 100 .. 300.
    w.Legend->SetRowChecked(1, false);
    EXPECT_EQ(Shown(w.GetChart(0, 1)), AutoRange(0.5f, 10));
    EXPECT_EQ(Shown(w.GetChart(1, 0)), AutoRange(100, 300));
    w.Legend->SetRowChecked(1, true);

    // Only shown subjects count; a chart the filter hides (the export still writes it) keeps its
    // own data in view.
    w.SubjectFilter->setText("S1");
    EXPECT_EQ(Shown(w.GetChart(0, 0)), AutoRange(0.5f, 2));
    EXPECT_EQ(Shown(w.GetChart(0, 1)), AutoRange(0.5f, 20));

    // On the log scale the union is taken of the logarithms, error bars included: 1 +- 0.5 reaches
    // down to log10(0.5).
    w.SubjectFilter->clear();
    w.LogSwitch->setChecked(true);
    const auto low = static_cast<float>(std::log10(0.5));
    const auto high = static_cast<float>(std::log10(20.0));
    for (int col : {0, 1}) {
        const Range r = Shown(w.GetChart(0, col));
        EXPECT_FLOAT_EQ(r.first, AutoRange(low, high).first);
        EXPECT_FLOAT_EQ(r.second, AutoRange(low, high).second);
    }

    w.SameScaleBox->setChecked(false);
    const Range own = Shown(w.GetChart(0, 1));
    EXPECT_FLOAT_EQ(own.first, AutoRange(1, high).first);
    EXPECT_FLOAT_EQ(own.second, AutoRange(1, high).second);
}

TEST_F(SharedScaleTest, ZoomWorksAndResetReturnsToTheSharedRange)
{
    TFeatures w;
    Open(w, Dialogs, WriteMatrix("s.fmat", TwoRows));
    w.SameScaleBox->setChecked(true);
    THxChart* chart = w.GetChart(0, 0);
    chart->SetYAutoScale(false);
    chart->MinY = 1;
    chart->MaxY = 1.5f;
    EXPECT_EQ(Shown(chart), std::make_pair(1.0f, 1.5f));
    QAction* reset = MenuAction(chart, "Reset zoom");
    ASSERT_NE(reset, nullptr);
    reset->trigger();
    EXPECT_EQ(Shown(chart), AutoRange(0.5f, 20));
}

// The image of the chart of a subject and analyte in an export folder.
QImage Exported(const QString& Dir, const QString& Sub, const QString& Analyte)
{
    return QImage(QString("%1/Lab1/%2/%3_MFI.png").arg(Dir, Sub, Analyte));
}

TEST_F(SharedScaleTest, CommandLineSelectsAndSharesTheScale)
{
    std::vector<TMeasure> points = TwoRows;
    points.push_back({"Lab1", "P3", "MFI", "IL6", "rep1", "T0", 5});
    const QString file = WriteMatrix("s.fmat", points);
    const auto run = [&](const QString& dir, QStringList options) {
        options.prepend(dir);
        options.prepend("--export");
        options << file;
        return RunHeadlessExport(ParseCommandLine(options));
    };
    ASSERT_EQ(run(Path("plain"), {"--subjects", "s"}), 0);
    ASSERT_EQ(run(Path("same"), {"--subjects", "s", "--same-scale"}), 0);
    EXPECT_EQ(Tree(Path("same")),
        QStringList(
            {"Lab1/S1/IL6_MFI.png", "Lab1/S1/TNF_MFI.png", "Lab1/S2/IL6_MFI.png", "Lab1/S2/TNF_MFI.png"}));
    // On TNF, S1's own range already holds S2's; on IL6 it does not.
    EXPECT_EQ(Exported(Path("plain"), "S1", "TNF"), Exported(Path("same"), "S1", "TNF"));
    EXPECT_NE(Exported(Path("plain"), "S1", "IL6"), Exported(Path("same"), "S1", "IL6"));
    EXPECT_NE(Exported(Path("plain"), "S2", "TNF"), Exported(Path("same"), "S2", "TNF"));

    ASSERT_EQ(run(Path("one"), {"--analytes", "tnf nothing", "--subjects=P3 S2"}), 0);
    EXPECT_EQ(Tree(Path("one")), QStringList({"Lab1/P3/TNF_MFI.png", "Lab1/S2/TNF_MFI.png"}));
    // A selection that keeps nothing is an error, not an empty success.
    EXPECT_EQ(run(Path("none"), {"--analytes", "IL99"}), 1);
}

} // namespace
