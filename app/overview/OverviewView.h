#pragma once

#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"

#include <QPoint>
#include <QRectF>
#include <QSize>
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
    // The visible area the map is laid out for: its cells grow to fill it, and never shrink
    // below the size at which the names can be read. Zoom scales that side (Ctrl+wheel).
    void SetViewSize(QSize Size);
    double Zoom() const { return fZoom; }
    void ZoomBy(double Factor);
    // Marks the row and the column whose name is Text (ignoring letter case), or else the first
    // whose name contains it; an empty Text marks nothing.
    void Find(const QString& Text);
    // The drawn row and column marked, -1 for none.
    int FoundRow() const { return fFoundRow; }
    int FoundCol() const { return fFoundCol; }
    // A drawn row with its name, and a drawn column with its name.
    QRectF RowBand(int Row) const;
    QRectF ColBand(int Col) const;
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
    void wheelEvent(QWheelEvent* Event) override;

private:
    void LayOut();
    double CellSide() const;

    TOverviewMap fMap;
    TOverviewLayout fLayout;
    std::optional<QPoint> fPressed; // the drawn cell (column, row) where a drag began
    std::optional<QPoint> fDragEnd;
    QTimer fClickTimer;
    QPoint fClicked; // the analyte (x) and subject (y) of a click waiting for its time
    QSize fViewSize;
    double fZoom = 1;
    QString fFound; // the text Find marks
    int fFoundRow = -1; // drawn row and column marked by Find
    int fFoundCol = -1;
};
