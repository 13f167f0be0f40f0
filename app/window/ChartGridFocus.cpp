/*
 * Keeps the grid's current chart and lets the keyboard work on it. SetCurrent moves the current
 * cell, clamped to the grid, and repaints the old and new frames. The key, shortcut and focus
 * handlers move the current cell, open its chart in a window or pop up its menu. paintEvent draws
 * a highlight frame around it only while the grid has the focus. Presses on charts reach
 * eventFilter, which turns the chart into its cell. The current cell is -1, -1 while the grid is
 * empty or shows the placeholder, so each handler checks InGrid before using it.
 */
#include "app/window/ChartGrid.h"

#include "chart/ChartContextMenu.h"
#include "chart/HxChart.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int FrameWidth = 2;

bool OpensMenu(const QKeyEvent& Event)
{
    return Event.key() == Qt::Key_Menu
        || (Event.key() == Qt::Key_F10 && Event.modifiers() == Qt::ShiftModifier);
}

bool OpensChart(const QKeyEvent& Event)
{
    return Event.key() == Qt::Key_Return || Event.key() == Qt::Key_Enter;
}

} // namespace

void TChartGrid::SetCurrent(int Row, int Col)
{
    // The placeholder grid is not lazy and has no current chart, just like an empty grid.
    if (fRows == 0 || fCols == 0 || !fLazy) {
        fCurrentRow = fCurrentCol = -1;
        return;
    }
    // A move past an edge stops at that edge: Left from column 0 stays at column 0, and PageDown
    // near the bottom lands on the last row.
    Row = std::clamp(Row, 0, fRows - 1);
    Col = std::clamp(Col, 0, fCols - 1);
    if (Row == fCurrentRow && Col == fCurrentCol)
        return;
    // The old frame's area is repainted so its highlight goes away; on the first call fCurrentRow
    // is -1 and nothing is repainted.
    if (InGrid(fCurrentRow, fCurrentCol))
        update(FrameGeometry(fCurrentRow, fCurrentCol));
    fCurrentRow = Row;
    fCurrentCol = Col;
    update(FrameGeometry(Row, Col));
    emit CurrentChanged(Row, Col);
}

THxChart* TChartGrid::CurrentChart()
{
    // GetChart makes and fills the chart if its cell had none yet, so the Chart menu also works on
    // a cell that was never scrolled to.
    return InGrid(fCurrentRow, fCurrentCol) ? GetChart(fCurrentRow, fCurrentCol) : nullptr;
}

bool TChartGrid::RunChartItem(const QString& Text)
{
    THxChart* chart = CurrentChart();
    if (!chart || !chart->PopupMenu)
        return false;
    const QList<QAction*> items = chart->PopupMenu->actions();
    const auto item
        = std::find_if(items.begin(), items.end(), [&Text](QAction* a) { return a->text() == Text; });
    if (item == items.end())
        return false;
    // The item acts at the point stored in this property, here the chart's middle, the same point
    // PopupCurrentMenu opens the menu at.
    chart->PopupMenu->setProperty(
        ChartMenuPointProperty, QPointF(chart->width() / 2.0, chart->height() / 2.0));
    (*item)->trigger();
    return true;
}

QRect TChartGrid::FrameGeometry(int Row, int Col) const
{
    // The frame stops one pixel short of the cell's edge: with CellMargin 5 it lies 4 pixels
    // outside the chart on every side, so the frames of neighbouring cells never overlap.
    const int margin = CellMargin - 1;
    return ChartGeometry(Row, Col).adjusted(-margin, -margin, margin, margin);
}

// The keyboard's way to a chart's menu opens it over the chart's middle.
void TChartGrid::PopupCurrentMenu()
{
    if (THxChart* chart = CurrentChart())
        chart->PopupAt(chart->width() / 2.0F, chart->height() / 2.0F);
}

// Return and the menu keys belong to the grid while it has the focus, ahead of the window's own
// shortcuts on them.
bool TChartGrid::event(QEvent* Event)
{
    if (Event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Only with a current chart; otherwise the window's own Return and Enter shortcuts, which
        // open the chart under the mouse, keep the keys.
        if (InGrid(fCurrentRow, fCurrentCol) && (OpensChart(*key) || OpensMenu(*key))) {
            Event->accept();
            return true;
        }
    }
    return QWidget::event(Event);
}

void TChartGrid::keyPressEvent(QKeyEvent* Event)
{
    if (!InGrid(fCurrentRow, fCurrentCol)) {
        QWidget::keyPressEvent(Event);
        return;
    }
    // A page is the number of whole cells the viewport holds, at least one: a 600-pixel-high view
    // of 256-pixel charts (266-pixel cells) moves by 2 rows.
    const int pageRows = std::max(1, fViewport.height() / std::max(1, fSize + 2 * CellMargin));
    switch (Event->key()) {
    case Qt::Key_Left:
        SetCurrent(fCurrentRow, fCurrentCol - 1);
        break;
    case Qt::Key_Right:
        SetCurrent(fCurrentRow, fCurrentCol + 1);
        break;
    case Qt::Key_Up:
        SetCurrent(fCurrentRow - 1, fCurrentCol);
        break;
    case Qt::Key_Down:
        SetCurrent(fCurrentRow + 1, fCurrentCol);
        break;
    case Qt::Key_PageUp:
        SetCurrent(fCurrentRow - pageRows, fCurrentCol);
        break;
    case Qt::Key_PageDown:
        SetCurrent(fCurrentRow + pageRows, fCurrentCol);
        break;
    // As in a spreadsheet: Home and End go along the row, with Ctrl to the first and last chart.
    case Qt::Key_Home:
        // Without Ctrl, Home keeps the row; with Ctrl it also goes to row 0.
        SetCurrent(Event->modifiers() & Qt::ControlModifier ? 0 : fCurrentRow, 0);
        break;
    case Qt::Key_End:
        SetCurrent(Event->modifiers() & Qt::ControlModifier ? fRows - 1 : fCurrentRow, fCols - 1);
        break;
    default:
        if (OpensChart(*Event))
            emit OpenRequested(fCurrentRow, fCurrentCol);
        else if (OpensMenu(*Event))
            PopupCurrentMenu();
        else
            QWidget::keyPressEvent(Event);
    }
}

void TChartGrid::contextMenuEvent(QContextMenuEvent* Event)
{
    // A context menu from the mouse is left to the chart under it; only the keyboard's is handled
    // here.
    if (Event->reason() == QContextMenuEvent::Keyboard)
        PopupCurrentMenu();
}

void TChartGrid::paintEvent(QPaintEvent*)
{
    if (!hasFocus() || !InGrid(fCurrentRow, fCurrentCol))
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), FrameWidth));
    // A pen is centred on the rectangle's edge, so insetting by half its width keeps the 2-pixel
    // line inside FrameGeometry, the same area that update() repaints.
    const int inset = FrameWidth / 2;
    painter.drawRect(FrameGeometry(fCurrentRow, fCurrentCol).adjusted(inset, inset, -inset, -inset));
}

void TChartGrid::focusInEvent(QFocusEvent* Event)
{
    // The first focus on a grid without a current chart picks the top-left chart.
    if (!InGrid(fCurrentRow, fCurrentCol))
        SetCurrent(0, 0);
    else
        update(FrameGeometry(fCurrentRow, fCurrentCol));
    QWidget::focusInEvent(Event);
}

void TChartGrid::focusOutEvent(QFocusEvent* Event)
{
    if (InGrid(fCurrentRow, fCurrentCol))
        update(FrameGeometry(fCurrentRow, fCurrentCol));
    QWidget::focusOutEvent(Event);
}

// A press on a chart makes it the current one and gives the grid the keyboard.
bool TChartGrid::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::MouseButtonPress) {
        if (auto* chart = dynamic_cast<THxChart*>(Watched)) {
            int row = 0;
            int col = 0;
            // The chart's centre is mapped through its tile into grid coordinates and lies inside
            // its own cell. CellAt fails for the placeholder's charts because that grid is not
            // lazy.
            if (CellAt(chart->mapTo(this, chart->rect().center()), row, col)) {
                SetCurrent(row, col);
                setFocus(Qt::MouseFocusReason);
            }
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
