#pragma once

#include "matrix/DrawnSeries.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TFeatureMatrix;
class THxChart;
class THxErrorSeries;
class THxSeries;

// What every chart of the grid shows, taken from the shown study when the charts are (re)filled:
// the matrix and its name lists, the chosen investigator and data type, which series are shown and
// the scale of the value axis.
struct TChartContent : TPlotSelection
{
    const TFeatureMatrix* Mat = nullptr;
    QStringList Subs;
    QStringList Analytes;
};

// Makes Chart's time axis as Selection draws it: its time points as categories, or, drawn to
// scale, no categories and the study's time extent in the axis's unit.
void SetTimeCategories(THxChart& Chart, const TPlotSelection& Selection);

// Appends a point at time point Time (a position in Selection's Times) to Series: at its category,
// or drawn to scale at its time in the axis's unit.
void AddTimedPoint(
    THxErrorSeries& Series, const TPlotSelection& Selection, int Time, const TPlotValue& Plotted);

// A time point's label as a tooltip gives it; drawn to scale with its time: "Day 14 (14 d)".
QString TimePointText(const TPlotSelection& Selection, int Time);

// Ends the chart's menu with "Copy values", which puts the tab-separated table Table gives on the
// clipboard; a chart filled again keeps one such item.
void OfferCopyValues(THxChart& Chart, std::function<QByteArray()> Table);

// Hovering a point of the chart shows the tooltip Text gives for it; an empty text shows none.
void ShowTextOnHover(THxChart& Chart, std::function<QString(const THxSeries&, int)> Text);

// Gives a chart the colours of the grid's charts.
void SetGridLook(THxChart& Chart);

// Puts the chart of analyte Analytes[Row] and subject Subs[Col] into Chart: its titles, the texts
// of its labelled pictures, the time points as categories and the series that DrawnSeries lists,
// each in its palette colour (a copy by its position in Reps, the mean after the last copy) and
// named by its copy name or "Mean". Hovering a point tells its measurement,
// and the chart's menu offers "Copy values", which puts the drawn points on the clipboard as a
// tab-separated table. The caller asks for the repaint.
void FillChart(THxChart& Chart, const TChartContent& Content, int Row, int Col);
// A study's name as part of a file or folder name: "/" and NUL, which a file name cannot hold,
// become "_" ("mg/L" gives "mg_L"). Every name the program makes from a study's names goes
// through it; the pictures' texts keep the names as they are.
QString FileNamePart(const QString& Name);
// The name "Save image as" proposes for a chart: "Analyte_Subject_DataType".
QString SuggestedName(const QString& Analyte, const QString& Sub, const QString& Mode);
