#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QString;
struct TOverviewMap;

// Where each part of the overview picture goes, in pixels from its top left corner: the two text
// lines, the dendrograms (empty unless clustered), the names, the group strip above the cells and
// the groups' legend below the colour bar (both empty without groups), the cells and the colour bar.
struct TOverviewLayout
{
    double Cell = 12; // side of a cell
    QFont TitleFont;
    QFont TextFont;
    QFont NameFont;
    QRectF Title;
    QRectF Subtitle;
    QRectF ColTree;
    QRectF ColNames;
    QRectF RowTree;
    QRectF RowNames;
    QRectF GroupStrip;
    QRectF Cells;
    QRectF Bar;
    QRectF GroupLegend;
    QSizeF Size;

    // The drawn row and column under a point, or -1 outside the cells.
    int RowAt(double Y) const;
    int ColAt(double X) const;
    QRectF CellRect(int DrawnRow, int DrawnCol) const;
    // The swatch and the name of group Group in the legend.
    QRectF LegendSwatch(int Group) const;
    QRectF LegendName(int Group) const;
};

// Lays the picture out for Map. The cells are as large as fits a map of about 720 pixels, from 3
// to 24 pixels a side, unless Cell gives the side.
TOverviewLayout LayOutOverview(const TOverviewMap& Map, double Cell = 0);

// Draws the whole picture: title lines, dendrograms, names (cut with an ellipsis), the group
// strip and legend, cells and the colour bar with its ticks. Only the cells that meet Visible are drawn, so a
// view that shows a part of a large map paints that part alone; a null rectangle draws them all. Every cell
// is its own rectangle and every name its own text, so vector output keeps them apart.
void PaintOverview(
    QPainter& Painter, const TOverviewMap& Map, const TOverviewLayout& Layout, const QRectF& Visible = {});

// Draws the whole picture into Area, made smaller to fit it (never larger), at its top left.
void DrawOverviewInto(QPainter& Painter, const TOverviewMap& Map, const QRectF& Area);

// Writes the picture as PNG, SVG or PDF by FileName's extension (PNG for any other); raises
// "Cannot create file ..." when it cannot be written.
void SaveOverview(const TOverviewMap& Map, const QString& FileName);
