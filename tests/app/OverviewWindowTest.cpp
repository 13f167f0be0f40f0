#include "AppTestSupport.h"
#include "app/overview/OverviewPanel.h"
#include "app/overview/OverviewView.h"
#include "app/window/ChartGrid.h"
#include "app/window/ChartWindow.h"
#include "app/window/MenuBar.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QWheelEvent>

namespace {

// Five analytes by twenty subjects at Day 0 and Day 7; A3 rises eightfold in every subject.
std::vector<TMeasure> Study()
{
    std::vector<TMeasure> Points;
    for (int A = 1; A <= 5; ++A)
        for (int S = 1; S <= 20; ++S) {
            const QString Analyte = QStringLiteral("A%1").arg(A);
            const QString Sub = QStringLiteral("S%1").arg(S);
            Points.push_back({"Ann", Sub, "pg/mL", Analyte, "1", "Day 0", float(S)});
            Points.push_back({"Ann", Sub, "pg/mL", Analyte, "1", "Day 7", float(S) * (A == 3 ? 8 : 1.1f)});
        }
    return Points;
}

class OverviewWindowTest : public TViewerTest
{
protected:
    void SetUp() override
    {
        Window.resize(900, 700);
        Window.show();
        Open(Window, Dialogs, WriteMatrix("s.fmat", Study()));
        Window.MenuBar->OverviewAction->trigger();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    }

    TOverviewView& View() const { return *Window.Overview->View; }

    QPoint CellCentre(int Row, int Col) const
    {
        return View().Layout().CellRect(Row, Col).center().toPoint();
    }

    TFeatures Window;
};

} // namespace

TEST_F(OverviewWindowTest, MenuAndSwitchShowTheOverviewOfTheStudy)
{
    EXPECT_TRUE(Window.OverviewBtn->isChecked());
    EXPECT_TRUE(Window.Overview->isVisible());
    EXPECT_FALSE(Window.ScrollBox->isVisible());
    ASSERT_EQ(View().Map().DrawnRows(), 5);
    ASSERT_EQ(View().Map().DrawnCols(), 20);
    EXPECT_NEAR(View().Map().CellAt(2, 4).Value, 3, 1e-6);
    EXPECT_EQ(Window.Overview->TimeBox->currentText(), "Day 7");
    EXPECT_EQ(Window.Overview->BaselineBox->currentText(), "Day 0");

    // The bar's choices take effect at once; the filter narrows the map as it does the grid.
    Window.Overview->ShowBox->setCurrentIndex(int(TOverviewShow::Value));
    EXPECT_EQ(View().Map().Settings.Choice.Show, TOverviewShow::Value);
    EXPECT_FALSE(Window.Overview->BaselineBox->isEnabled());
    Window.AnalyteFilter->setText("A2 A3");
    EXPECT_EQ(View().Map().DrawnRows(), 2);
    Window.Overview->ClusterBox->setChecked(true);
    EXPECT_TRUE(View().Map().RowTree.has_value());

    const QString Saved = Path("overview.svg");
    Dialogs.SaveFileAnswers.push_back(Saved);
    Window.Overview->SaveBtn->click();
    QFile File(Saved);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    EXPECT_TRUE(File.readAll().contains(">A3</text>"));

    Window.OverviewBtn->click();
    EXPECT_FALSE(Window.MenuBar->OverviewAction->isChecked());
    EXPECT_TRUE(Window.ScrollBox->isVisible());
}

TEST_F(OverviewWindowTest, ClickGoesToTheChartAndDoubleClickOpensIt)
{
    Window.SizeBar->setValue(256);
    const QPoint Cell = CellCentre(3, 15); // A4, S16
    QTest::mouseClick(&View(), Qt::LeftButton, {}, Cell);
    QTRY_VERIFY(Window.ScrollBox->isVisible());
    EXPECT_EQ(Window.Grid->CurrentRow(), 3);
    EXPECT_EQ(Window.Grid->CurrentCol(), 15);
    const int Side = Window.ChartSize() + 2 * TChartGrid::CellMargin;
    const QRect Chart = Window.Grid->ChartGeometry(3, 15);
    EXPECT_TRUE(QRect(15 * Side, 3 * Side, Side, Side).contains(Chart));
    const QRect Visible(Window.ScrollBox->horizontalScrollBar()->value(),
        Window.ScrollBox->verticalScrollBar()->value(), Window.ScrollBox->viewport()->width(),
        Window.ScrollBox->viewport()->height());
    EXPECT_TRUE(Visible.contains(Chart)) << Visible.x() << "," << Visible.y();

    Window.MenuBar->OverviewAction->trigger();
    QTest::mouseDClick(&View(), Qt::LeftButton, {}, CellCentre(2, 0));
    ASSERT_EQ(Window.ChartWindows->Windows().size(), 1);
    EXPECT_EQ(Window.ChartWindows->Windows().first()->windowTitle(), "Ann \u2013 pg/mL \u2013 A3 \u2013 S1");
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    EXPECT_TRUE(Window.Overview->isVisible()); // the double click did not also go to the grid
}

TEST_F(OverviewWindowTest, DragSetsTheFilters)
{
    QTest::mousePress(&View(), Qt::LeftButton, {}, CellCentre(1, 2));
    QTest::mouseMove(&View(), CellCentre(2, 3));
    QTest::mouseMove(&View(), CellCentre(3, 4));
    QTest::mouseRelease(&View(), Qt::LeftButton, {}, CellCentre(3, 4));
    EXPECT_EQ(Window.AnalyteFilter->text(), "\"A2\" \"A3\" \"A4\"");
    EXPECT_EQ(Window.SubjectFilter->text(), "\"S3\" \"S4\" \"S5\"");
    EXPECT_EQ(Window.Grid->Rows(), 3);
    EXPECT_EQ(Window.Grid->Cols(), 3);
    EXPECT_TRUE(Window.ScrollBox->isVisible());
}

// A limit set in the bar recolours the cells at once and is remembered with the other choices; a
// step up from Auto starts at the limit Auto came to.
TEST_F(OverviewWindowTest, LimitInTheBarRecoloursTheCellsAndIsRemembered)
{
    TOverviewPanel& Panel = *Window.Overview;
    EXPECT_EQ(Panel.LimitBox->text(), "Auto");
    EXPECT_NEAR(View().Map().Limit, 3, 1e-6); // the eightfold rises of A3 are a fifth of the cells
    EXPECT_TRUE(Panel.LimitBox->toolTip().endsWith(", now 3"));
    QImage Shot = View().grab().toImage();
    EXPECT_EQ(Shot.pixel(CellCentre(2, 0)), 0xFFC62828);
    EXPECT_NE(Shot.pixel(CellCentre(0, 0)), 0xFFC62828); // A1 S1 rises by a tenth

    Panel.LimitBox->stepUp();
    EXPECT_EQ(Panel.LimitBox->value(), 3);
    Panel.LimitBox->setValue(0.1);
    EXPECT_EQ(View().Map().Limit, 0.1);
    Shot = View().grab().toImage();
    EXPECT_EQ(Shot.pixel(CellCentre(0, 0)), 0xFFC62828);
    EXPECT_EQ(Shot.pixel(CellCentre(2, 0)), 0xFFC62828);

    QSettings Ini(Path("choices.ini"), QSettings::IniFormat);
    Panel.SaveChoices(Ini);
    Panel.LimitBox->setValue(0);
    EXPECT_EQ(Panel.LimitBox->text(), "Auto");
    EXPECT_NEAR(View().Map().Limit, 3, 1e-6);
    Panel.RestoreChoices(Ini);
    EXPECT_EQ(Panel.LimitBox->value(), 0.1);
    Panel.Refresh();
    EXPECT_EQ(View().Map().Limit, 0.1);
}

// A groups table opened in the window puts the strip over the overview's columns and turns on
// "By group", which keeps the groups apart when the subjects are clustered.
TEST_F(OverviewWindowTest, GroupsOpenedInTheWindowOrderTheColumns)
{
    TOverviewPanel& Panel = *Window.Overview;
    EXPECT_FALSE(Panel.GroupBox->isEnabled());
    QFile Table(Path("groups.tsv"));
    ASSERT_TRUE(Table.open(QIODevice::WriteOnly));
    Table.write("subject\tgroup\n");
    for (int S = 1; S <= 20; ++S)
        Table.write(QStringLiteral("S%1\t%2\n").arg(S).arg(S % 2 ? "Odd" : "Even").toUtf8());
    Table.close();
    Dialogs.OpenFileAnswers.push_back(Table.fileName());
    Window.OpenGroupsClick();
    EXPECT_TRUE(Panel.GroupBox->isEnabled());
    ASSERT_EQ(View().Map().Groups, QStringList({"Odd", "Even"}));
    EXPECT_EQ(View().Map().ColName(0), "S1");
    EXPECT_EQ(View().Map().ColName(10), "S2");
    EXPECT_FALSE(View().Layout().GroupStrip.isEmpty());

    Panel.ClusterBox->setChecked(true);
    for (int Col = 0; Col < 20; ++Col)
        EXPECT_EQ(View().Map().GroupAt(Col), Col < 10 ? 0 : 1) << Col;
    Panel.GroupBox->setChecked(false);
    EXPECT_FALSE(View().Map().Settings.ByGroup);
    EXPECT_EQ(View().Map().ColTree->Merges.size(), 19u);
}

// Enter in the Limit box takes the limit typed, as leaving the box does, and opens no chart.
TEST_F(OverviewWindowTest, LimitAppliesOnEnter)
{
    TOverviewPanel& Panel = *Window.Overview;
    // Active, the window's own Enter shortcut is live and would take the key first.
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    Panel.LimitBox->setFocus();
    Panel.LimitBox->selectAll();
    QTest::keyClicks(Panel.LimitBox, "2.5");
    EXPECT_NE(View().Map().Limit, 2.5);
    QTest::keyClick(Panel.LimitBox, Qt::Key_Return);
    EXPECT_EQ(Panel.LimitBox->value(), 2.5);
    EXPECT_EQ(View().Map().Limit, 2.5);
    EXPECT_TRUE(Window.ChartWindows->Windows().isEmpty());
    EXPECT_TRUE(Panel.isVisible());
}

// With one analyte the subjects are not clustered (a correlation of one value means nothing): they
// keep their order by name, and the bar says so.
TEST_F(OverviewWindowTest, OneAnalyteKeepsTheSubjectsByName)
{
    TOverviewPanel& Panel = *Window.Overview;
    Panel.ClusterBox->setChecked(true);
    ASSERT_TRUE(View().Map().ColTree.has_value());
    EXPECT_FALSE(Panel.NoteLabel->isVisible());
    Window.AnalyteFilter->setText("\"A3\"");
    ASSERT_TRUE(Panel.isVisible());
    ASSERT_EQ(View().Map().DrawnRows(), 1);
    EXPECT_FALSE(View().Map().ColTree.has_value());
    for (int Col = 0; Col < View().Map().DrawnCols(); ++Col)
        EXPECT_EQ(View().Map().ColName(Col), QStringLiteral("S%1").arg(Col + 1));
    EXPECT_TRUE(Panel.NoteLabel->isVisible());
    EXPECT_TRUE(Panel.NoteLabel->text().contains("not clustered")) << Panel.NoteLabel->text().toStdString();
}

// Before any study the overview's switch, its menu item and its Save wait, as Export does.
TEST(OverviewStateTest, TheOverviewWaitsForAStudy)
{
    TFeatures Window;
    EXPECT_FALSE(Window.OverviewBtn->isEnabled());
    EXPECT_FALSE(Window.MenuBar->OverviewAction->isEnabled());
    EXPECT_FALSE(Window.Overview->SaveBtn->isEnabled());
    Window.ShowMatrix(MakeMatrix(Study()), {});
    EXPECT_TRUE(Window.OverviewBtn->isEnabled());
    EXPECT_TRUE(Window.MenuBar->OverviewAction->isEnabled());
    EXPECT_TRUE(Window.Overview->SaveBtn->isEnabled());
}

// A map of a hundred analytes keeps names that can be read: its cells never shrink below twelve
// pixels (names of ten), grow with the window and with Ctrl+wheel; Ctrl+F marks a name's row.
TEST(OverviewStateTest, LargeMapsKeepReadableNamesAndFindMarksARow)
{
    TScriptedDialogs Dialogs;
    TDialogServiceScope Scope {Dialogs};
    std::vector<TMeasure> Points;
    for (int A = 1; A <= 100; ++A)
        for (int S = 1; S <= 30; ++S)
            for (const QString Time : {"Day 0", "Day 7"})
                Points.push_back({"U", QStringLiteral("S%1").arg(S), "M", QStringLiteral("A%1").arg(A), "1",
                    Time, float(A + S) * (Time == "Day 0" ? 1 : 2)});
    TFeatures Window;
    Window.resize(900, 600);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Window.ShowMatrix(MakeMatrix(Points), {});
    Window.ShowOverview(true);
    TOverviewView& View = *Window.Overview->View;
    const double Small = View.Layout().Cell;
    EXPECT_GE(Small, 12);
    EXPECT_GE(View.Layout().NameFont.pixelSize(), 10);

    // Filtered to a few rows, the map grows to fill the window, and with it.
    Window.AnalyteFilter->setText("A1-A8");
    const double Filled = View.Layout().Cell;
    EXPECT_GT(Filled, Small);
    Window.resize(1200, 900);
    QTRY_VERIFY(View.Layout().Cell > Filled);
    Window.AnalyteFilter->clear();

    const double Before = View.Layout().Cell;
    QWheelEvent Wheel(QPointF(50, 50), View.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&View, &Wheel);
    EXPECT_GT(View.Layout().Cell, Before);
    EXPECT_GE(View.Layout().NameFont.pixelSize(), 10);

    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    QTest::keyClick(&Window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), Window.Overview->FindBox);
    QTest::keyClicks(Window.Overview->FindBox, "a77");
    ASSERT_GE(View.FoundRow(), 0);
    EXPECT_EQ(View.Map().RowName(View.FoundRow()), "A77");
    EXPECT_EQ(View.FoundCol(), -1);
    // The row is scrolled into view and framed in the highlight colour.
    const QRectF Band = View.RowBand(View.FoundRow());
    const QPoint Edge = Band.topLeft().toPoint() + QPoint(int(View.Layout().RowNames.width()) / 2, 0);
    QScrollArea* Scroll = Window.Overview->ScrollBox;
    EXPECT_TRUE(QRect(Scroll->horizontalScrollBar()->value(), Scroll->verticalScrollBar()->value(),
        Scroll->viewport()->width(), Scroll->viewport()->height())
                    .contains(Edge));
    const QImage Shot = View.grab(QRect(Edge - QPoint(2, 2), QSize(5, 5))).toImage();
    bool Framed = false;
    for (int Y = 0; Y < Shot.height(); ++Y)
        Framed = Framed || Shot.pixelColor(2, Y) == View.palette().color(QPalette::Highlight);
    EXPECT_TRUE(Framed);
}
