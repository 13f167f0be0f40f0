/*
 * Shows a TOverviewMap on screen and turns the mouse into signals. SetMap, SetViewSize and ZoomBy
 * each lay the picture out again at a cell side worked out from the visible area and the zoom,
 * then resize the widget to the picture so the scroll area around it scrolls. A paint draws only
 * the cells in the damaged rectangle, then outlines the found row and column and the dragged
 * rectangle. A left click waits for the double-click interval before emitting CellClicked; a
 * double click cancels that and emits CellOpened. A drag across cells emits CellsChosen with the
 * names it spans.
 */
#include "app/overview/OverviewView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

TOverviewView::TOverviewView(QWidget* Parent)
    : QWidget(Parent)
{
    // paintEvent fills its whole rectangle with white before drawing.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    fClickTimer.setSingleShot(true);
    // fClicked holds the analyte in x and the sub in y. It is emitted only if the timer runs out.
    connect(&fClickTimer, &QTimer::timeout, this, [this] { emit CellClicked(fClicked.x(), fClicked.y()); });
}

namespace {

// The side at which names of 10 pixels fit their rows: what the window shows at least.
constexpr double ReadableCell = 12;
// Cells grow to fill the window up to this side; the zoom goes further.
constexpr double LargestFittedCell = 32;

// An exact match, ignoring case, wins over a partial one. For "il" with names "IL6" and "Il",
// index 1 is found.
int Matching(const QStringList& Names, const QString& Text)
{
    if (Text.isEmpty())
        return -1;
    for (int I = 0; I < Names.size(); ++I)
        if (Names[I].compare(Text, Qt::CaseInsensitive) == 0)
            return I;
    for (int I = 0; I < Names.size(); ++I)
        if (Names[I].contains(Text, Qt::CaseInsensitive))
            return I;
    return -1;
}

} // namespace

void TOverviewView::SetMap(TOverviewMap Map)
{
    fMap = std::move(Map);
    LayOut();
    // Searching again keeps the mark on the same name when the new map orders rows differently.
    Find(fFound);
}

void TOverviewView::SetViewSize(QSize Size)
{
    if (Size == fViewSize)
        return;
    fViewSize = Size;
    LayOut();
}

void TOverviewView::ZoomBy(double Factor)
{
    // Each step multiplies the zoom, which is kept within 0.25 to 8.
    fZoom = std::clamp(fZoom * Factor, 0.25, 8.0);
    LayOut();
}

// The room around the cells (names, trees, bar) is measured at the readable side; the cells then
// take what is left of the visible area.
double TOverviewView::CellSide() const
{
    const int Rows = fMap.DrawnRows();
    const int Cols = fMap.DrawnCols();
    double Side = ReadableCell;
    if (Rows > 0 && Cols > 0 && !fViewSize.isEmpty()) {
        // Around is the room outside the cells at the readable side. For 20 columns and 10 rows in
        // a 500×300 layout, Around is 260×180. In a 900×600 view the fit is min(640/20, 420/10) =
        // 32.
        const QSizeF Around = LayOutOverview(fMap, ReadableCell).Size - QSizeF(Cols, Rows) * ReadableCell;
        const double Fit = std::min(
            (fViewSize.width() - Around.width()) / Cols, (fViewSize.height() - Around.height()) / Rows);
        Side = std::clamp(std::floor(Fit), ReadableCell, LargestFittedCell);
    }
    // The zoom applies after the fit, within 3 to 256: 12 at zoom 0.25 gives 3.
    return std::clamp(std::floor(Side * fZoom), 3.0, 256.0);
}

void TOverviewView::LayOut()
{
    fLayout = LayOutOverview(fMap, CellSide());
    // The widget takes the picture's size, which the scroll area around it scrolls.
    resize(fLayout.Size.toSize());
    update();
}

void TOverviewView::Find(const QString& Text)
{
    fFound = Text;
    QStringList Rows;
    QStringList Cols;
    for (int Row = 0; Row < fMap.DrawnRows(); ++Row)
        Rows << fMap.RowName(Row);
    for (int Col = 0; Col < fMap.DrawnCols(); ++Col)
        Cols << fMap.ColName(Col);
    fFoundRow = Matching(Rows, Text);
    fFoundCol = Matching(Cols, Text);
    update();
}

QRectF TOverviewView::RowBand(int Row) const
{
    // The band runs from the row names' left edge to the cells' right edge, so it frames both the
    // name and the row.
    return {fLayout.RowNames.left(), fLayout.Cells.top() + Row * fLayout.Cell,
        fLayout.Cells.right() - fLayout.RowNames.left(), fLayout.Cell};
}

QRectF TOverviewView::ColBand(int Col) const
{
    return {fLayout.Cells.left() + Col * fLayout.Cell, fLayout.ColNames.top(), fLayout.Cell,
        fLayout.Cells.bottom() - fLayout.ColNames.top()};
}

std::optional<QPoint> TOverviewView::CellAt(QPoint At) const
{
    const int Row = fLayout.RowAt(At.y());
    const int Col = fLayout.ColAt(At.x());
    // The layout checks only the cell rectangle; the map's counts are checked here as well.
    if (Row < 0 || Col < 0 || Row >= fMap.DrawnRows() || Col >= fMap.DrawnCols())
        return std::nullopt;
    return QPoint(Col, Row);
}

QString TOverviewView::TipAt(QPoint At) const
{
    // A cell wins, then the row name, column name, group strip and legend.
    if (const auto Cell = CellAt(At))
        return fMap.Tooltip(Cell->y(), Cell->x());
    const int Row = fLayout.RowAt(At.y());
    const int Col = fLayout.ColAt(At.x());
    if (Row >= 0 && Row < fMap.DrawnRows() && fLayout.RowNames.contains(At))
        return fMap.RowName(Row);
    const bool InCol = Col >= 0 && Col < fMap.DrawnCols();
    if (InCol && fLayout.ColNames.contains(At))
        return fMap.ColName(Col);
    if (InCol && fLayout.GroupStrip.contains(At) && fMap.GroupAt(Col) >= 0)
        return QStringLiteral("Group %1").arg(fMap.Groups.value(fMap.GroupAt(Col)));
    for (int Group = 0; Group < fMap.Groups.size(); ++Group)
        if (fLayout.LegendSwatch(Group).united(fLayout.LegendName(Group)).contains(At))
            return QStringLiteral("Group %1").arg(fMap.Groups.value(Group));
    return {};
}

void TOverviewView::paintEvent(QPaintEvent* Event)
{
    QPainter Painter(this);
    Painter.fillRect(Event->rect(), Qt::white);
    // Without content, only white is shown.
    if (!fMap.Content)
        return;
    PaintOverview(Painter, fMap, fLayout, Event->rect());
    if (fFoundRow >= 0 || fFoundCol >= 0) {
        Painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        Painter.setBrush(Qt::NoBrush);
        if (fFoundRow >= 0)
            Painter.drawRect(RowBand(fFoundRow));
        if (fFoundCol >= 0)
            Painter.drawRect(ColBand(fFoundCol));
    }
    if (fPressed && fDragEnd) {
        const QRectF From = fLayout.CellRect(fPressed->y(), fPressed->x());
        const QRectF To = fLayout.CellRect(fDragEnd->y(), fDragEnd->x());
        Painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(From.united(To));
    }
}

bool TOverviewView::event(QEvent* Event)
{
    if (Event->type() == QEvent::ToolTip) {
        const auto* Help = static_cast<QHelpEvent*>(Event);
        if (const QString Tip = TipAt(Help->pos()); !Tip.isEmpty())
            QToolTip::showText(Help->globalPos(), Tip, this);
        else
            QToolTip::hideText();
        // Every tooltip event ends here; an empty tip hides the shown one.
        return true;
    }
    return QWidget::event(Event);
}

void TOverviewView::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        // A press outside the cells leaves fPressed empty, so no drag or click follows.
        fPressed = CellAt(Event->position().toPoint());
        fDragEnd.reset();
    }
    QWidget::mousePressEvent(Event);
}

void TOverviewView::mouseMoveEvent(QMouseEvent* Event)
{
    if (fPressed && (Event->buttons() & Qt::LeftButton)) {
        // Past the edge of the cells a drag keeps the outermost row or column.
        const QPointF At = Event->position();
        const QPoint Inside(std::clamp(int(std::floor((At.x() - fLayout.Cells.left()) / fLayout.Cell)), 0,
                                fMap.DrawnCols() - 1),
            std::clamp(
                int(std::floor((At.y() - fLayout.Cells.top()) / fLayout.Cell)), 0, fMap.DrawnRows() - 1));
        // Moving within the pressed cell does not start a drag. Once a drag has started it keeps
        // following, even back onto the first cell, so its release still chooses cells.
        if (Inside != *fPressed || fDragEnd) {
            fDragEnd = Inside;
            update();
        }
    }
    QWidget::mouseMoveEvent(Event);
}

void TOverviewView::mouseReleaseEvent(QMouseEvent* Event)
{
    // Other buttons, and presses outside the cells, go to the base class.
    if (Event->button() != Qt::LeftButton || !fPressed)
        return QWidget::mouseReleaseEvent(Event);
    const QPoint From = *fPressed;
    const std::optional<QPoint> To = fDragEnd;
    fPressed.reset();
    fDragEnd.reset();
    update();
    if (!To) {
        // A click waits for the double-click time, so that the second click of a double click
        // opens the chart without the first one leaving the overview.
        fClicked = QPoint(fMap.AnalyteAt(From.y()), fMap.SubAt(From.x()));
        fClickTimer.start(QApplication::doubleClickInterval());
        return;
    }
    QStringList Analytes;
    QStringList Subs;
    // min and max give the same names whichever way the drag went, in drawn order.
    for (int Row = std::min(From.y(), To->y()); Row <= std::max(From.y(), To->y()); ++Row)
        Analytes << fMap.RowName(Row);
    for (int Col = std::min(From.x(), To->x()); Col <= std::max(From.x(), To->x()); ++Col)
        Subs << fMap.ColName(Col);
    emit CellsChosen(Analytes, Subs);
}

void TOverviewView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // Stopping the timer drops the first click's CellClicked.
    fClickTimer.stop();
    if (const auto Cell = CellAt(Event->position().toPoint()))
        emit CellOpened(fMap.AnalyteAt(Cell->y()), fMap.SubAt(Cell->x()));
    // With fPressed cleared, the release after the double click goes to the base class instead of
    // starting another click.
    fPressed.reset();
}

void TOverviewView::wheelEvent(QWheelEvent* Event)
{
    // Without Ctrl, the wheel is passed on so the scroll area scrolls.
    if (!(Event->modifiers() & Qt::ControlModifier))
        return QWidget::wheelEvent(Event);
    const int Steps = Event->angleDelta().y();
    if (Steps != 0)
        ZoomBy(Steps > 0 ? 1.25 : 0.8);
    Event->accept();
}
