#pragma once

#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"

#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <optional>

// The overview picture as a widget, sized to the picture so that a scroll area around it scrolls
// it. It paints only the cells in the area being repainted. Hovering a cell shows its tooltip, a
// name its full text and the group strip or legend the group's name; a
// click and a double click on a cell and a drag over cells are passed on as signals with the
// grid positions (in Analytes and Subs) or the names they cover.
class TOverviewView : public QWidget
{
    Q_OBJECT

public:
    explicit TOverviewView(QWidget* Parent);

    void SetMap(TOverviewMap Map);
    const TOverviewMap& Map() const { return fMap; }
    const TOverviewLayout& Layout() const { return fLayout; }
    // The drawn cell under a point of the widget, or nothing.
    std::optional<QPoint> CellAt(QPoint At) const;
    // The tooltip at a point of the widget; empty where there is none.
    QString TipAt(QPoint At) const;

signals:
    void CellClicked(int Row, int Col);
    void CellOpened(int Row, int Col);
    void CellsChosen(const QStringList& Analytes, const QStringList& Subs);

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool event(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    TOverviewMap fMap;
    TOverviewLayout fLayout;
    std::optional<QPoint> fPressed; // the drawn cell (column, row) where a drag began
    std::optional<QPoint> fDragEnd;
    QTimer fClickTimer;
    QPoint fClicked; // the analyte (x) and subject (y) of a click waiting for its time
};
