/*
 * Tests the separate chart windows that the main viewer opens for one chart of its grid. A window
 * can be opened from a chart's popup menu action, from OpenChart with a row and column, or with
 * Enter over a chart. The tests check that a window copies the grid chart's titles, series and
 * colors, draws at its own size, and follows the main window's legend, log switch and data type.
 * They also check that the ChartWindows list empties when a file is opened, the main window
 * closes, another investigator is chosen, or the window gets Escape or Ctrl+W.
 */
#include "app/window/ChartWindow.h"
#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

namespace {

using ChartWindowTest = TViewerTest;

// Lab1 only, with subjects S1 and S2 and analytes IL6 and TNF; S2's IL6 has two copies, rep1 and
// rep2, so its chart carries two series.
const std::vector<TMeasure> Study = {
    {"Lab1", "S1", "MFI", "IL6", "rep1", "T0", 1},
    {"Lab1", "S2", "MFI", "IL6", "rep1", "T0", 3},
    {"Lab1", "S2", "MFI", "IL6", "rep2", "T0", 4},
    {"Lab1", "S2", "MFI", "TNF", "rep2", "T1", 5},
    {"Lab1", "S2", "Conc", "TNF", "rep2", "T1", 6},
};

// Looks the action up by its object name; the result is null when the popup menu lacks it, which
// the test asserts against before triggering it.
QAction* OpenAction(THxChart* Chart)
{
    return Chart->PopupMenu->findChild<QAction*>("OpenInWindow");
}

// Colors in series order, so two charts compare equal only when they show the same series, in the
// same order, with the same colors.
std::vector<TAlphaColor> SeriesColors(const THxChart* Chart)
{
    std::vector<TAlphaColor> colors;
    for (const THxSeries* s : Chart->Series)
        colors.push_back(s->Color());
    return colors;
}

TEST_F(ChartWindowTest, MenuOpensTheChartLargeAndItFollowsTheMainWindow)
{
    TFeatures w;
    w.show();
    Open(w, Dialogs, WriteMatrix("s.fmat", Study));
    w.SubjectFilter->setText("2"); // the grid's first column is then S2
    THxChart* inGrid = w.Grid->GetChart(0, 0);
    ASSERT_NE(OpenAction(inGrid), nullptr);
    OpenAction(inGrid)->trigger();
    ASSERT_EQ(w.ChartWindows->Windows().size(), 1);
    TChartWindow* window = w.ChartWindows->Windows().first();
    EXPECT_TRUE(window->isVisible());
    // Investigator, data type, analyte and subject, joined by en dashes.
    EXPECT_EQ(window->windowTitle(), "Lab1 \u2013 MFI \u2013 IL6 \u2013 S2");
    THxChart* large = window->Chart();
    EXPECT_EQ(large->Title(), "S2");
    EXPECT_EQ(large->YAxes->Title(), "IL6");
    EXPECT_EQ(SeriesColors(large), SeriesColors(inGrid));
    ASSERT_EQ(large->Series.Count(), 2);
    EXPECT_EQ(large->Series[1]->Count(), 1);
    EXPECT_NE(large->PopupMenu, nullptr);

    // The chart is drawn at the window's size, also after a resize.
    window->resize(700, 500);
    QApplication::processEvents();
    // The chart fills the window's whole client area, and its draw buffer takes the same width
    // once drawn.
    EXPECT_EQ(large->size(), QSize(700, 500));
    large->Draw();
    EXPECT_EQ(large->Buffer->Width(), 700);

    // Legend, log switch and data type of the main window reach it.
    w.Legend->SetRowChecked(0, false);
    ASSERT_EQ(large->Series.Count(), 1);
    EXPECT_EQ(SeriesColors(large), SeriesColors(w.Grid->GetChart(0, 0)));
    w.LogSwitch->setChecked(true);
    EXPECT_TRUE(large->YAxes->Log());
    // Its saved pictures are labelled: names, investigator, data type and scale, and the series
    // by the names the legend gives them.
    EXPECT_EQ(large->Labels(),
        (TChartLabels {QStringLiteral("IL6 \u2013 S2"),
            QStringLiteral("Lab1 \u00b7 MFI \u00b7 log scale \u00b7 bars \u00b1SD"), QStringLiteral("MFI")}));
    EXPECT_EQ(large->Series[0]->Caption, "Copy rep2");
    // Switching to the second data type retitles the open window in place, without reopening it.
    w.Mode->setCurrentIndex(1);
    EXPECT_EQ(window->windowTitle(), "Lab1 \u2013 Conc \u2013 IL6 \u2013 S2");

    // Several at once; all close when another file is opened.
    ASSERT_NE(w.OpenChart(1, 1), nullptr);
    ASSERT_NE(w.OpenChart(0, 0), nullptr);
    EXPECT_EQ(w.ChartWindows->Windows().size(), 3);
    EXPECT_EQ(w.ChartWindows->Windows().last()->windowTitle(), "Lab1 \u2013 Conc \u2013 IL6 \u2013 S1");
    // Reopening even the same file closes every chart window.
    Open(w, Dialogs, Path("s.fmat"));
    EXPECT_TRUE(w.ChartWindows->Windows().isEmpty());
    EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(ChartWindowTest, WindowsCloseWithTheMainWindow)
{
    TFeatures w;
    w.show();
    Open(w, Dialogs, WriteMatrix("s.fmat", Study));
    // QPointer becomes null once the window is destroyed, which the check after the deferred
    // deletes relies on.
    QPointer<TChartWindow> window = w.OpenChart(1, 1);
    ASSERT_TRUE(window);
    // Only two analytes exist, so row 2 is out of range; OpenChart returns null and adds no
    // window.
    EXPECT_EQ(w.OpenChart(2, 0), nullptr); // no such analyte
    w.close();
    EXPECT_TRUE(w.ChartWindows->Windows().isEmpty());
    // The window leaves the list at once but is destroyed only when the posted DeferredDelete
    // events are delivered, so they are sent before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

// As the guide says: a chart window closes with Escape and with Ctrl+W, and all of them close when
// another investigator is chosen.
TEST_F(ChartWindowTest, WindowsCloseByTheirKeysAndWithAnotherInvestigator)
{
    std::vector<TMeasure> study = Study;
    // A second investigator gives the User combo another entry to switch to.
    study.push_back({"Lab2", "S1", "MFI", "IL6", "rep1", "T0", 2});
    TFeatures w;
    w.show();
    Open(w, Dialogs, WriteMatrix("s.fmat", study));
    for (const auto& [key, modifiers] :
        {std::pair {Qt::Key_Escape, Qt::NoModifier}, {Qt::Key_W, Qt::ControlModifier}}) {
        SCOPED_TRACE(QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString());
        QPointer<TChartWindow> window = w.OpenChart(1, 1);
        ASSERT_TRUE(window);
        // The key click must reach the chart window itself, so the test waits until that window is
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, modifiers);
        EXPECT_TRUE(w.ChartWindows->Windows().isEmpty());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
    }
    ASSERT_NE(w.OpenChart(0, 0), nullptr);
    ASSERT_NE(w.OpenChart(1, 1), nullptr);
    ASSERT_EQ(w.ChartWindows->Windows().size(), 2);
    // Lab2 is picked by its text rather than by an assumed index.
    w.User->setCurrentIndex(w.User->findText("Lab2"));
    ASSERT_EQ(w.CurrentUser(), "Lab2");
    EXPECT_TRUE(w.ChartWindows->Windows().isEmpty());
}

TEST_F(ChartWindowTest, EnterOpensTheChartUnderTheMouse)
{
    TFeatures w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    Open(w, Dialogs, WriteMatrix("s.fmat", Study));
    THxChart* chart = w.Grid->GetChart(1, 1);
    // (40, 60) lies inside the chart at grid cell (1, 1), TNF and S2; Enter pressed on the main
    // window opens the chart under the global cursor.
    QCursor::setPos(chart->mapToGlobal(QPoint(40, 60)));
    QTest::keyClick(&w, Qt::Key_Return);
    ASSERT_EQ(w.ChartWindows->Windows().size(), 1);
    EXPECT_EQ(w.ChartWindows->Windows().first()->windowTitle(), "Lab1 \u2013 MFI \u2013 TNF \u2013 S2");

    // Between charts, or over the legend, Enter opens nothing.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // x = -3 lies just left of the chart, in the margin between grid cells.
    QCursor::setPos(chart->mapToGlobal(QPoint(-3, 60)));
    QTest::keyClick(&w, Qt::Key_Return);
    QCursor::setPos(w.Legend->mapToGlobal(QPoint(5, 5)));
    QTest::keyClick(&w, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(w.ChartWindows->Windows().size(), 1);
}

} // namespace
