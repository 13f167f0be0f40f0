#include "AppTestSupport.h"
#include "app/summary/SummaryChart.h"
#include "app/summary/SummaryLegend.h"
#include "app/summary/SummaryView.h"
#include "app/window/CenteredNotice.h"
#include "app/window/ChartGrid.h"
#include "app/window/ChartWindow.h"
#include "app/window/GroupBand.h"
#include "app/window/MenuBar.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <cmath>

namespace {

// Three analytes of four subjects at Day 0 and Day 7. Subject s reads s at Day 0; at Day 7 the
// placebo subjects (S1, S2) read s again and those of "Arm B" (S3, S4) read 4 s.
std::vector<TMeasure> Study(int Analytes = 3)
{
    std::vector<TMeasure> points;
    for (int a = 1; a <= Analytes; ++a)
        for (int s = 1; s <= 4; ++s) {
            const QString analyte = QStringLiteral("A%1").arg(a);
            const QString sub = QStringLiteral("S%1").arg(s);
            points.push_back({"Ann", sub, "pgmL", analyte, "1", "Day 0", float(s)});
            points.push_back({"Ann", sub, "pgmL", analyte, "1", "Day 7", float(s) * (s > 2 ? 4 : 1)});
        }
    return points;
}

class SummaryWindowTest : public TViewerTest
{
protected:
    void SetUp() override
    {
        Window.resize(900, 700);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    // Opens the study, then its groups table through File > Open groups, and shows the summary.
    void OpenWithGroups(int Analytes = 3)
    {
        Open(Window, Dialogs, WriteMatrix("s.fmat", Study(Analytes)));
        QFile table(Path("groups.tsv"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write("subject\tgroup\nS1\tPlacebo\nS2\tPlacebo\nS3\tArm B\nS4\tArm B\n");
        table.close();
        Dialogs.OpenFileAnswers.push_back(table.fileName());
        Window.MenuBar->OpenGroupsAction->trigger();
        Window.MenuBar->SummaryAction->trigger();
    }

    TSummaryView& View() const { return *Window.Summary; }

    // The series of a summary chart by its group name; null when the chart draws none.
    static THxSeries* Line(THxChart& Chart, const QString& Group)
    {
        for (int i = 0; i < Chart.Series.Count(); ++i)
            if (Chart.Series[i]->Caption == Group)
                return Chart.Series[i];
        return nullptr;
    }

    TFeatures Window;
};

TEST_F(SummaryWindowTest, NeedsAGroupsTableAndShowsOneChartPerKeptAnalyteWithALinePerGroup)
{
    Open(Window, Dialogs, WriteMatrix("s.fmat", Study()));
    EXPECT_FALSE(Window.SummaryBtn->isEnabled());
    EXPECT_FALSE(Window.MenuBar->SummaryAction->isEnabled());
    EXPECT_TRUE(Window.MenuBar->SummaryAction->toolTip().contains("groups table"));
    EXPECT_EQ(Window.MenuBar->SummaryAction->shortcut(), QKeySequence("Ctrl+Shift+G"));

    OpenWithGroups();
    ASSERT_TRUE(Window.SummaryShown());
    EXPECT_TRUE(Window.SummaryBtn->isChecked());
    EXPECT_FALSE(Window.ScrollBox->isVisible());
    // The grid's group headings go with the grid.
    EXPECT_FALSE(Window.GroupBand->isVisible());
    ASSERT_EQ(View().ChartCount(), 3);
    THxChart* chart = View().GetChart(1);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->YAxes->Title(), "A2");
    ASSERT_EQ(chart->Series.Count(), 2);
    THxSeries* placebo = Line(*chart, "Placebo");
    THxSeries* arm = Line(*chart, "Arm B");
    ASSERT_TRUE(placebo && arm);
    // Means across subjects: placebo 1.5 and 1.5, Arm B 3.5 and 14.
    EXPECT_FLOAT_EQ(placebo->GetYValue(0), 1.5f);
    EXPECT_FLOAT_EQ(placebo->GetYValue(1), 1.5f);
    EXPECT_FLOAT_EQ(arm->GetYValue(0), 3.5f);
    EXPECT_FLOAT_EQ(arm->GetYValue(1), 14.0f);
    EXPECT_EQ(placebo->GetColors(0), GroupColor(0));
    EXPECT_EQ(arm->GetColors(0), GroupColor(1));

    // The filters choose the charts, and say so when they keep none; the overview takes the
    // summary's place.
    auto* notice = View().ScrollBox->viewport()->findChild<TCenteredNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
    Window.AnalyteFilter->setText("Z9");
    EXPECT_EQ(View().ChartCount(), 0);
    EXPECT_TRUE(notice->isVisible());
    Window.AnalyteFilter->setText("A1 A3");
    EXPECT_FALSE(notice->isVisible());
    ASSERT_EQ(View().ChartCount(), 2);
    EXPECT_EQ(View().Content()->Analytes, QStringList({"A1", "A3"}));
    EXPECT_EQ(View().GetChart(1)->YAxes->Title(), "A3");
    EXPECT_FALSE(Window.MenuBar->ChartMenu->isEnabled());
    // Enter over the summary opens none of the grid's charts hidden behind it.
    QCursor::setPos(View().ScrollBox->viewport()->mapToGlobal(QPoint(200, 150)));
    Window.OpenChartUnderMouse();
    EXPECT_TRUE(Window.ChartWindows->Windows().isEmpty());
    Window.OverviewBtn->setChecked(true);
    EXPECT_FALSE(Window.SummaryShown());
    EXPECT_FALSE(Window.ScrollBox->isVisible());
    EXPECT_FALSE(Window.MenuBar->SummaryAction->isChecked());

    // A study without groups takes the summary away.
    Window.MenuBar->SummaryAction->trigger();
    ASSERT_TRUE(Window.SummaryShown());
    Open(Window, Dialogs, WriteMatrix("t.fmat", Study()));
    EXPECT_FALSE(Window.SummaryShown());
    EXPECT_TRUE(Window.ScrollBox->isVisible());
    EXPECT_FALSE(Window.SummaryBtn->isEnabled());
    EXPECT_TRUE(Window.MenuBar->ChartMenu->isEnabled());
}

TEST_F(SummaryWindowTest, LegendHidesGroupsAndLogSwitchGivesTheGeometricMean)
{
    OpenWithGroups();
    ASSERT_EQ(View().Legend->Count(), 2);
    View().Legend->Box(1)->click();
    THxChart* chart = View().GetChart(0);
    ASSERT_EQ(chart->Series.Count(), 1);
    EXPECT_EQ(chart->Series[0]->Caption, "Placebo");
    // Another change keeps the group hidden.
    Window.LogSwitch->setChecked(true);
    ASSERT_EQ(chart->Series.Count(), 1);
    // Geometric mean of 1 and 2, drawn in log10 units.
    EXPECT_NEAR(chart->Series[0]->GetYValue(0), std::log10(std::sqrt(2.0)), 1e-6);
    EXPECT_TRUE(chart->YAxes->Log());
    View().Legend->Box(1)->click();
    ASSERT_EQ(chart->Series.Count(), 2);
    // Arm B at Day 7: 12 and 16 give sqrt(192).
    EXPECT_NEAR(Line(*chart, "Arm B")->GetYValue(1), std::log10(std::sqrt(192.0)), 1e-6);

    // The size slider sizes the summary's charts too.
    Window.SizeBar->setValue(128);
    EXPECT_EQ(View().GetChart(0)->size(), QSize(128, 128));
}

TEST_F(SummaryWindowTest, ClickOnAGroupsPointFiltersTheGridToItsSubjects)
{
    OpenWithGroups();
    THxChart* chart = View().GetChart(2);
    ASSERT_NE(chart, nullptr);
    View().ScrollBox->ensureWidgetVisible(chart);
    chart->grab(); // lays out and paints it, so that its points have their places
    THxSeries* arm = Line(*chart, "Arm B");
    ASSERT_NE(arm, nullptr);
    const QPoint point(
        qRound(chart->XValueToScreen(arm->GetXValue(1))), qRound(chart->YValueToScreen(arm->GetYValue(1))));
    QTest::mouseClick(chart, Qt::LeftButton, {}, point);
    QApplication::processEvents();

    EXPECT_EQ(Window.AnalyteFilter->text(), "\"A3\"");
    EXPECT_EQ(Window.SubjectFilter->text(), "group:\"Arm B\"");
    EXPECT_FALSE(Window.SummaryShown());
    EXPECT_TRUE(Window.ScrollBox->isVisible());
    ASSERT_EQ(Window.Shown().Rows().size(), 1u);
    QStringList subs;
    for (int col : Window.Shown().Cols())
        subs << Window.Subs()->at(col);
    EXPECT_EQ(subs, QStringList({"S3", "S4"}));
}

// The pixels of a picture in one colour.
int PixelsOf(const QImage& Image, TAlphaColor Color)
{
    int n = 0;
    const QImage argb = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            n += argb.pixel(x, y) == Color;
    return n;
}

TEST_F(SummaryWindowTest, ExportAndReportWhileShownWriteTheSummaryOfTheGroupsShown)
{
    OpenWithGroups();
    View().Legend->Box(0)->click();
    const QString dir = Path("out");
    ASSERT_TRUE(QDir().mkpath(dir));
    Export(Window, Dialogs, dir);
    EXPECT_EQ(Tree(dir),
        QStringList({"Ann/groups/A1_pgmL.png", "Ann/groups/A2_pgmL.png", "Ann/groups/A3_pgmL.png"}));
    const QImage image(dir + "/Ann/groups/A3_pgmL.png");
    ASSERT_EQ(image.size(), QSize(256, 256));
    EXPECT_GT(PixelsOf(image, GroupColor(1)), 20);
    EXPECT_EQ(PixelsOf(image, GroupColor(0)), 0);

    const QString report = Path("summary.pdf");
    Dialogs.SaveFileAnswers.push_back(report);
    Window.ReportAction->trigger();
    QFile pdf(report);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));

    // A chart's own "Save image as" writes the labelled summary picture.
    THxChart* chart = View().GetChart(0);
    const QString picture = Path("A1.svg");
    Dialogs.SaveFileAnswers.push_back(picture);
    for (QAction* action : chart->PopupMenu->actions())
        if (action->text() == "Save image as...")
            action->trigger();
    QFile svg(picture);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(svg.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("A1 \u2013 group summary")));
    EXPECT_TRUE(text.contains("Arm B"));
    EXPECT_FALSE(text.contains("Placebo"));
}

TEST_F(SummaryWindowTest, OnlyChartsNearTheScreenAreMade)
{
    OpenWithGroups(100);
    ASSERT_EQ(View().ChartCount(), 100);
    const int made = View().MadeCount();
    EXPECT_GT(made, 0);
    EXPECT_LT(made, 40);
    View().ScrollBox->ensureWidgetVisible(View().GetChart(99));
    QApplication::processEvents();
    EXPECT_LT(View().MadeCount(), 2 * made + 2);
}

} // namespace
