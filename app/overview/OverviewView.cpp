#include "app/overview/OverviewView.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

TOverviewView::TOverviewView(QWidget* Parent)
    : QWidget(Parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    fClickTimer.setSingleShot(true);
    connect(&fClickTimer, &QTimer::timeout, this, [this] { emit CellClicked(fClicked.x(), fClicked.y()); });
}

void TOverviewView::SetMap(TOverviewMap Map)
{
    fMap = std::move(Map);
    fLayout = LayOutOverview(fMap);
    resize(fLayout.Size.toSize());
    update();
}

std::optional<QPoint> TOverviewView::CellAt(QPoint At) const
{
    const int Row = fLayout.RowAt(At.y());
    const int Col = fLayout.ColAt(At.x());
    if (Row < 0 || Col < 0 || Row >= fMap.DrawnRows() || Col >= fMap.DrawnCols())
        return std::nullopt;
    return QPoint(Col, Row);
}

QString TOverviewView::TipAt(QPoint At) const
{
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
    if (!fMap.Content)
        return;
    PaintOverview(Painter, fMap, fLayout, Event->rect());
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
        return true;
    }
    return QWidget::event(Event);
}

void TOverviewView::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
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
        if (Inside != *fPressed || fDragEnd) {
            fDragEnd = Inside;
            update();
        }
    }
    QWidget::mouseMoveEvent(Event);
}

void TOverviewView::mouseReleaseEvent(QMouseEvent* Event)
{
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
    for (int Row = std::min(From.y(), To->y()); Row <= std::max(From.y(), To->y()); ++Row)
        Analytes << fMap.RowName(Row);
    for (int Col = std::min(From.x(), To->x()); Col <= std::max(From.x(), To->x()); ++Col)
        Subs << fMap.ColName(Col);
    emit CellsChosen(Analytes, Subs);
}

void TOverviewView::mouseDoubleClickEvent(QMouseEvent* Event)
{
    fClickTimer.stop();
    if (const auto Cell = CellAt(Event->position().toPoint()))
        emit CellOpened(fMap.AnalyteAt(Cell->y()), fMap.SubAt(Cell->x()));
    fPressed.reset();
}
