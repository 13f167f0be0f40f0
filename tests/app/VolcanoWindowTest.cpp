#include "AppTestSupport.h"
#include "app/volcano/VolcanoPanel.h"
#include "app/window/MenuBar.h"
#include "chart/HxChart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <cmath>

namespace {

// Four analytes of six subjects at Day 0, Day 3 and Day 7: A2 grows about fourfold by Day 7 in
// everyone, the others stay within a few per cent.
std::vector<TMeasure> Study()
{
    std::vector<TMeasure> points;
    for (int a = 1; a <= 4; ++a)
        for (int s = 1; s <= 6; ++s) {
            const QString analyte = QStringLiteral("A%1").arg(a);
            const QString sub = QStringLiteral("S%1").arg(s);
            const float wobble = 1 + 0.03f * float((s * 5 + a) % 4 - 1.5);
            const float base = float(10 * a + s);
            points.push_back({"Ann", sub, "pgmL", analyte, "1", "Day 0", base});
            points.push_back({"Ann", sub, "pgmL", analyte, "1", "Day 3", base * wobble});
            points.push_back(
                {"Ann", sub, "pgmL", analyte, "1", "Day 7", base * wobble * (a == 2 ? 4.0f : 1.0f)});
        }
    return points;
}

class VolcanoWindowTest : public TViewerTest
{
protected:
    void SetUp() override
    {
        Window.resize(1000, 700);
        Window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
        Open(Window, Dialogs, WriteMatrix("s.fmat", Study()));
        Window.MenuBar->VolcanoAction->trigger();
    }

    TVolcanoPanel& Panel() const { return *Window.Volcano; }

    // The analytes of the grid's rows.
    QStringList GridAnalytes() const
    {
        QStringList names;
        for (const int row : Window.Shown().Rows())
            names << Window.Analytes()->at(row);
        return names;
    }

    TFeatures Window;
};

TEST_F(VolcanoWindowTest, ShowsATestPerAnalyteAtTheLastTimePoint)
{
    EXPECT_EQ(Window.MenuBar->VolcanoAction->shortcut(), QKeySequence("Ctrl+Shift+V"));
    ASSERT_TRUE(Window.VolcanoShown());
    EXPECT_FALSE(Window.ScrollBox->isVisible());
    EXPECT_EQ(Panel().TimeBox->currentText(), "Day 7");
    ASSERT_NE(Panel().Tests(), nullptr);
    EXPECT_EQ(Panel().Tests()->Description(), "Day 7 vs Day 0, all subjects, paired t");
    ASSERT_EQ(Panel().Table->rowCount(), 4);
    EXPECT_EQ(Panel().Table->item(0, 0)->text(), "A2");
    ASSERT_EQ(Panel().Chart->Series.Count(), 1);
    EXPECT_EQ(Panel().Chart->Series[0]->Count(), 4);

    // Another time point and the rank test; the overview takes the volcano's place.
    Panel().TimeBox->setCurrentText("Day 3");
    Panel().MethodBox->setCurrentIndex(1);
    EXPECT_EQ(Panel().Tests()->Description(), "Day 3 vs Day 0, all subjects, signed rank");
    Window.MenuBar->OverviewAction->trigger();
    EXPECT_FALSE(Window.VolcanoShown());
    EXPECT_TRUE(Window.OverviewShown());
    EXPECT_FALSE(Window.ScrollBox->isVisible());
}

// A click on a point sets Analytes to exactly that analyte and shows its charts in the grid.
TEST_F(VolcanoWindowTest, ClickOnAPointShowsItsCharts)
{
    THxChart& chart = *Panel().Chart;
    chart.grab(); // lays out and paints it, so that its points have their places
    const TVolcanoTests& tests = *Panel().Tests();
    const auto top = std::find_if(tests.Rows.begin(), tests.Rows.end(),
        [&](const TAnalyteTest& row) { return tests.Analytes.value(row.Analyte) == "A2"; });
    ASSERT_NE(top, tests.Rows.end());
    EXPECT_LT(top->Q, 0.05);
    const QPoint point(
        qRound(chart.XValueToScreen(top->Change)), qRound(chart.YValueToScreen(-std::log10(top->Result.P))));
    QTest::mouseClick(&chart, Qt::LeftButton, {}, point);
    QApplication::processEvents();

    EXPECT_EQ(Window.AnalyteFilter->text(), "\"A2\"");
    EXPECT_FALSE(Window.VolcanoShown());
    EXPECT_TRUE(Window.ScrollBox->isVisible());
    EXPECT_EQ(GridAnalytes(), QStringList({"A2"}));
    EXPECT_EQ(Window.Shown().Cols().size(), 6u);

    // Back in the volcano, a row of the table does the same.
    Window.AnalyteFilter->clear();
    Window.MenuBar->VolcanoAction->trigger();
    ASSERT_TRUE(Window.VolcanoShown());
    const int row = int(Panel().Table->findItems("A3", Qt::MatchExactly).value(0)->row());
    QTest::mouseClick(Panel().Table->viewport(), Qt::LeftButton, {},
        Panel().Table->visualItemRect(Panel().Table->item(row, 1)).center());
    QApplication::processEvents();
    EXPECT_EQ(GridAnalytes(), QStringList({"A3"}));
}

} // namespace
