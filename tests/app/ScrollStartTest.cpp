#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"

#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

// Ten analytes by twelve subjects: more than a window shows either way.
std::vector<TMeasure> Study(const QString& Prefix)
{
    std::vector<TMeasure> points;
    for (int a = 1; a <= 10; ++a)
        for (int s = 1; s <= 12; ++s)
            points.push_back({"U", QStringLiteral("S%1").arg(s), "M", Prefix + QString::number(a), "1",
                "Day 1", float(a * s)});
    return points;
}

class ScrollStartTest : public TViewerTest
{
protected:
    void SetUp() override
    {
        w.resize(900, 700);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        Open(w, Dialogs, WriteMatrix("first.fmat", Study("A")));
    }

    QRect Visible() const
    {
        return {w.ScrollBox->horizontalScrollBar()->value(), w.ScrollBox->verticalScrollBar()->value(),
            w.ScrollBox->viewport()->width(), w.ScrollBox->viewport()->height()};
    }

    // The chart of grid cell Row, Col in the scrolled area's coordinates, as the legend's are.
    QRect Chart(int Row, int Col) const { return w.Grid->ChartGeometry(Row, Col).translated(w.Grid->pos()); }

    void ScrollToTheEnd() const
    {
        w.ScrollBox->horizontalScrollBar()->setValue(w.ScrollBox->horizontalScrollBar()->maximum());
        w.ScrollBox->verticalScrollBar()->setValue(w.ScrollBox->verticalScrollBar()->maximum());
        ASSERT_GT(Visible().x(), 0);
        ASSERT_GT(Visible().y(), 0);
    }

    // The chart is whole in view and the legend covers none of it.
    void ExpectShownBesideTheLegend(int Row, int Col) const
    {
        EXPECT_TRUE(Visible().contains(Chart(Row, Col))) << Visible().x() << "," << Visible().y();
        EXPECT_FALSE(Chart(Row, Col).intersects(w.Legend->geometry()));
    }

    TFeatures w;
};

} // namespace

// Another study, another filter result and the overview's choice start at the first chart, beside
// the legend, as a fresh window does.
TEST_F(ScrollStartTest, ANewViewStartsAtItsFirstChart)
{
    ExpectShownBesideTheLegend(0, 0);
    const QPoint fresh = Visible().topLeft();
    EXPECT_EQ(fresh, QPoint(0, 0));

    ScrollToTheEnd();
    Open(w, Dialogs, WriteMatrix("second.fmat", Study("B")));
    EXPECT_EQ(Visible().topLeft(), fresh);
    ExpectShownBesideTheLegend(0, 0);

    ScrollToTheEnd();
    w.SubjectFilter->setText("S2-S11");
    EXPECT_EQ(w.Grid->Cols(), 10);
    EXPECT_EQ(Visible().topLeft(), fresh);

    // The same names chosen again change no filter text, and still start at the start.
    for (int round = 0; round < 2; ++round) {
        ScrollToTheEnd();
        w.ChooseCharts({"B2", "B3", "B4", "B5", "B6", "B7"}, {"S3", "S4", "S5", "S6", "S7", "S8", "S9"});
        EXPECT_EQ(w.Grid->Rows(), 6);
        EXPECT_EQ(Visible().topLeft(), fresh);
    }
}

// A click on a group's point in the summary shows the group's charts from their first.
TEST_F(ScrollStartTest, AGroupsChartsStartAtTheirFirst)
{
    const QString table = Path("groups.tsv");
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("subject\tgroup\n");
    for (int s = 1; s <= 12; ++s)
        file.write(QStringLiteral("S%1\t%2\n").arg(s).arg(s <= 6 ? "low" : "high").toUtf8());
    file.close();
    w.ApplyGroups(table);
    w.SizeBar->setValue(400);
    ScrollToTheEnd();
    w.ShowGroupCharts("A9", "high");
    EXPECT_EQ(w.Grid->Cols(), 6);
    EXPECT_EQ(Visible().topLeft(), QPoint(0, 0));
    ExpectShownBesideTheLegend(0, 0);
}

// Jumps frame the chart jumped to where the first chart stands in a fresh window; the keys that
// walk back to the left edge never leave the chart under the legend.
TEST_F(ScrollStartTest, JumpsAndKeysShowTheChartBesideTheLegend)
{
    ScrollToTheEnd();
    w.GoToChart(4, 7);
    ExpectShownBesideTheLegend(4, 7);
    EXPECT_EQ(Chart(4, 7).topLeft() - Visible().topLeft(), Chart(0, 0).topLeft());

    w.Grid->setFocus();
    QTest::keyClick(w.Grid, Qt::Key_End, Qt::ControlModifier);
    ExpectShownBesideTheLegend(9, 11);
    QTest::keyClick(w.Grid, Qt::Key_Home, Qt::ControlModifier);
    ExpectShownBesideTheLegend(0, 0);
    EXPECT_EQ(Visible().topLeft(), QPoint(0, 0));
    QTest::keyClick(w.Grid, Qt::Key_End);
    for (int col = 10; col >= 0; --col) {
        QTest::keyClick(w.Grid, Qt::Key_Left);
        ExpectShownBesideTheLegend(0, col);
    }
}
