/*
 * Drives the chart grid with keys and the mouse over studies built by the fixture, checking where
 * the current chart moves, that it is scrolled into view, and what the Chart menu and each chart's
 * own menu act on. The fixture makes an analytes-by-subjects matrix with one reading per cell,
 * reads the part of the grid the scroll area shows, and derives the rows a page key moves from the
 * viewport height and the cell size. Each test shows the window and waits until it is exposed
 * before sending any input.
 */
#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/ChartWindow.h"
#include "app/window/MenuBar.h"
#include "chart/ChartContextMenu.h"
#include "chart/HxChart.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <string>
#include <tuple>

namespace {

class ChartKeyboardTest : public TViewerTest
{
protected:
    // A study of Rows analytes A0, A1, ... by Cols subjects S0, S1, ...
    static std::unique_ptr<TFeatureMatrix> Study(int Rows, int Cols)
    {
        std::vector<TMeasure> points;
        // Each reading is a + s + 1, so A2 by S3 holds 6 and no cell is empty or zero.
        for (int a = 0; a < Rows; ++a)
            for (int s = 0; s < Cols; ++s)
                points.push_back({"U", QStringLiteral("S%1").arg(s), "M", QStringLiteral("A%1").arg(a), "r",
                    "Day 1", static_cast<float>(a + s + 1)});
        return MakeMatrix(points);
    }

    // Ten by ten outgrows the window, so walking the grid has to scroll it.
    static std::unique_ptr<TFeatureMatrix> TenByTen() { return Study(10, 10); }

    static QAction* ChartItem(TFeatures& Window, const QString& Text)
    {
        // Matches the whole item text exactly; gives nullptr when no item has that text.
        for (QAction* action : Window.MenuBar->ChartMenu->actions())
            if (action->text() == Text)
                return action;
        return nullptr;
    }

    static QRect Visible(TFeatures& Window)
    {
        // The scroll bar values are the grid's offsets in pixels, so this rectangle is in grid
        // coordinates; chart rectangles are moved by the grid's position before being compared
        // with it.
        return {Window.ScrollBox->horizontalScrollBar()->value(),
            Window.ScrollBox->verticalScrollBar()->value(), Window.ScrollBox->viewport()->width(),
            Window.ScrollBox->viewport()->height()};
    }

    // The rows of charts a page key moves: those in view.
    static int PageRows(TFeatures& Window)
    {
        // Integer division counts whole cells only: a viewport 480 high with 256-pixel charts and
        // margin 5 (cells of 266) gives 1.
        return Visible(Window).height() / (Window.Grid->ChartSize() + 2 * TChartGrid::CellMargin);
    }
};

TEST_F(ChartKeyboardTest, ArrowKeysWalkTheGridAndKeepTheChartInView)
{
    TFeatures w;
    // A fixed window size keeps the viewport, and so the page size, the same on every run.
    w.resize(700, 500);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The Chart menu stays disabled until a study is shown.
    EXPECT_FALSE(w.MenuBar->ChartMenu->menuAction()->isEnabled());
    w.ShowMatrix(TenByTen(), {});
    EXPECT_TRUE(w.MenuBar->ChartMenu->menuAction()->isEnabled());
    w.Grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.Grid->hasFocus(); }));
    EXPECT_EQ(QPoint(w.Grid->CurrentCol(), w.Grid->CurrentRow()), QPoint(0, 0));

    // Twelve Downs on ten rows stop at row 9, so the grid clamps rather than wraps; three Rights
    // then one Left leave column 2.
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(w.Grid, Qt::Key_Down);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(w.Grid, Qt::Key_Right);
    QTest::keyClick(w.Grid, Qt::Key_Left);
    EXPECT_EQ(QPoint(w.Grid->CurrentCol(), w.Grid->CurrentRow()), QPoint(2, 9));
    // ChartGeometry takes (row, column), whereas the QPoints here are (column, row).
    const QRect chart = w.Grid->ChartGeometry(9, 2).translated(w.Grid->pos());
    EXPECT_TRUE(Visible(w).contains(chart)) << "scrolled into view";
    THxChart* current = w.Grid->CurrentChart();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->accessibleName(), "A9, subject S2");

    // Home and End along the row, with Ctrl to the first and last chart; a page is the rows in view.
    const int pageRows = PageRows(w);
    // PageDown from row 0 lands on row pageRows, and PageUp goes back to row 0.
    for (const auto& [key, modifiers, where] : {std::tuple {Qt::Key_End, Qt::NoModifier, QPoint(9, 9)},
             {Qt::Key_Home, Qt::NoModifier, QPoint(0, 9)}, {Qt::Key_Home, Qt::ControlModifier, QPoint(0, 0)},
             {Qt::Key_PageDown, Qt::NoModifier, QPoint(0, pageRows)},
             {Qt::Key_PageUp, Qt::NoModifier, QPoint(0, 0)},
             {Qt::Key_End, Qt::ControlModifier, QPoint(9, 9)}}) {
        QTest::keyClick(w.Grid, key, modifiers);
        EXPECT_EQ(QPoint(w.Grid->CurrentCol(), w.Grid->CurrentRow()), where) << key << " " << modifiers;
        EXPECT_TRUE(
            Visible(w).contains(w.Grid->ChartGeometry(where.y(), where.x()).translated(w.Grid->pos())));
    }
    // Puts the current chart back at row 9, column 2, the cell grabbed below.
    QTest::keyClick(w.Grid, Qt::Key_Home);
    QTest::keyClick(w.Grid, Qt::Key_Right);
    QTest::keyClick(w.Grid, Qt::Key_Right);

    // The focus frame is drawn around the current chart, in the cell's margin.
    const QImage grid = w.Grid->grab(w.Grid->ChartGeometry(9, 2).adjusted(-5, -5, 5, 5)).toImage();
    // The grab is widened by 5 pixels on each side, so x = 1 falls in the left margin where the
    // frame is drawn.
    EXPECT_EQ(grid.pixelColor(1, grid.height() / 2), w.Grid->palette().color(QPalette::Highlight));

    // Enter opens the chart's window, also against the window's own Return shortcut.
    QTest::keyClick(w.Grid, Qt::Key_Return);
    // One Return opens exactly one window; closing it keeps later checks free of it.
    ASSERT_EQ(w.ChartWindows->Windows().size(), 1);
    w.ChartWindows->CloseAll();

    // Shift+F10 and the Menu key open the chart's menu over it.
    for (const auto& [key, modifiers] :
        {std::pair {Qt::Key_F10, Qt::ShiftModifier}, {Qt::Key_Menu, Qt::NoModifier}}) {
        QTest::keyClick(w.Grid, key, modifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return current->PopupMenu->isVisible(); }));
        // The menu records the point it was opened for, which must be the chart's centre when a
        // key opens it.
        EXPECT_EQ(current->PopupMenu->property(ChartMenuPointProperty).toPointF(),
            QPointF(current->width() / 2.0, current->height() / 2.0));
        current->PopupMenu->hide();
    }
}

// The keys on grids that are not square, where a key that took the other axis would land elsewhere:
// End on a grid of 3 rows and 10 columns goes to column 9, not 2.
TEST_F(ChartKeyboardTest, EachKeyKeepsToItsAxisOnNarrowAndWideGrids)
{
    // Both shapes are run, so a key that moved along the wrong axis would stop at 2 instead of 9.
    for (const auto& [rows, cols] : {std::pair {3, 10}, {10, 3}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        TFeatures w;
        w.resize(700, 500);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.ShowMatrix(Study(rows, cols), {});
        w.Grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.Grid->hasFocus(); }));
        // Where each key leaves the current chart, as (column, row).
        for (const auto& [key, modifiers, where] : {std::tuple {Qt::Key_Down, Qt::NoModifier, QPoint(0, 1)},
                 {Qt::Key_End, Qt::NoModifier, QPoint(cols - 1, 1)},
                 {Qt::Key_Left, Qt::NoModifier, QPoint(cols - 2, 1)},
                 {Qt::Key_Home, Qt::NoModifier, QPoint(0, 1)},
                 {Qt::Key_End, Qt::ControlModifier, QPoint(cols - 1, rows - 1)},
                 {Qt::Key_Up, Qt::NoModifier, QPoint(cols - 1, rows - 2)},
                 {Qt::Key_Home, Qt::ControlModifier, QPoint(0, 0)},
                 {Qt::Key_Right, Qt::NoModifier, QPoint(1, 0)},
                 {Qt::Key_PageDown, Qt::NoModifier,
                     QPoint(1, std::min(rows - 1, std::max(1, PageRows(w))))}}) {
            // The expected PageDown row is at least 1 even when less than a cell fits, and never
            // past the last row.
            QTest::keyClick(w.Grid, key, modifiers);
            EXPECT_EQ(QPoint(w.Grid->CurrentCol(), w.Grid->CurrentRow()), where) << key << " " << modifiers;
        }
    }
}

TEST_F(ChartKeyboardTest, TheChartMenuActsOnTheChartLastClicked)
{
    TFeatures w;
    w.resize(900, 700);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ShowMatrix(TenByTen(), {});
    THxChart* clicked = w.GetChart(1, 2);
    ASSERT_NE(clicked, nullptr);
    // A click makes the chart current and moves focus to the grid.
    QTest::mouseClick(clicked, Qt::LeftButton, {}, clicked->rect().center());
    EXPECT_EQ(QPoint(w.Grid->CurrentCol(), w.Grid->CurrentRow()), QPoint(2, 1));
    EXPECT_TRUE(w.Grid->hasFocus());

    QStringList texts;
    for (QAction* action : w.MenuBar->ChartMenu->actions())
        if (!action->isSeparator())
            texts << action->text();
    EXPECT_EQ(texts,
        QStringList({"Open in window", "Save image as...", "Copy image", "Copy values", "Add cursor",
            "Add band", "Draw selection", "Remove tools", "Reset zoom"}));
    // The items act on the clicked chart: one cursor, and a band stored as two positions, while
    // chart (0, 0) gets no tools.
    ChartItem(w, "Add cursor")->trigger();
    ChartItem(w, "Add band")->trigger();
    EXPECT_EQ(clicked->GetHorCursorPositions().size(), 1U);
    EXPECT_EQ(clicked->GetBandPositions().size(), 2U);
    EXPECT_TRUE(w.GetChart(0, 0)->Tools.Empty());
    // Remove tools clears the band from the clicked chart.
    ChartItem(w, "Remove tools")->trigger();
    EXPECT_TRUE(clicked->GetBandPositions().empty());
    ChartItem(w, "Open in window")->trigger();
    ASSERT_EQ(w.ChartWindows->Windows().size(), 1);
}

} // namespace
