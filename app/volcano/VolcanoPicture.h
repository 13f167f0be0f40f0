#pragma once

#include <QRectF>
#include <memory>
#include <vector>

class QPainter;
class QString;
class THxChart;
struct TVolcanoTests;

// The volcano as the chart component draws it: one point per analyte that has a p, at its change
// (x) and -log10 p (y), grey, or in colour when its q is below the level (red for a rise, blue for a
// fall); the axis titles say which test. The chart's points map to rows of Tests through Rows.
struct TVolcanoPoints
{
    std::vector<int> Rows; // the row of Tests each point of the chart's series stands for
};

// Puts the volcano into Chart and answers which row each point stands for. The caller asks for the
// repaint.
std::shared_ptr<const TVolcanoPoints> FillVolcanoChart(THxChart& Chart, const TVolcanoTests& Tests);

// Draws over a chart as it was last drawn, in the chart's control pixels: the dashed line where q
// crosses the level and the names of the strongest points in colour (the smallest p first, a name
// left out where it would cover one already written), each its own text.
void PaintVolcanoMarks(QPainter& Painter, const THxChart& Chart, const TVolcanoTests& Tests);

// Draws the whole picture, chart and marks, Area's size, at Area's top left.
void DrawVolcanoInto(QPainter& Painter, const TVolcanoTests& Tests, const QRectF& Area);

// The report's "What changed" page in Area: its title and what was tested, the volcano, and a
// table of the 20 tests with the smallest q (analyte, n, change, statistic, p, q).
void DrawWhatChangedPage(QPainter& Painter, const TVolcanoTests& Tests, const QRectF& Area);

// Writes the picture (Width x Height pixels) as PNG, SVG or PDF by FileName's extension (PNG for
// any other); points are shapes and names text in the vector files. Raises "Cannot create file ..."
// when it cannot be written.
void SaveVolcano(const TVolcanoTests& Tests, const QString& FileName, int Width = 640, int Height = 520);
