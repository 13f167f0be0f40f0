#pragma once

#include "app/PlotValue.h"

#include <QString>
#include <QStringList>
#include <vector>

class TFeatureMatrix;
class THxChart;

// What every chart of the grid shows, taken from the window when the charts are (re)filled: the
// matrix and its name lists, the chosen investigator and data type, which legend rows are checked
// and the scale of the value axis.
struct TChartContent
{
    const TFeatureMatrix* Mat = nullptr;
    QStringList Subs;
    QStringList Analytes;
    QStringList Reps;
    QStringList Times;
    QString User;
    QString Mode;
    std::vector<bool> CopyShown; // by position in Reps
    bool MeanShown = false;
    TValueScale Scale = TValueScale::Linear;
};

// Puts the chart of analyte Analytes[Row] and subject Subs[Col] into Chart: its titles, the time
// points as categories, one error series per shown copy in the copy's palette colour and, when
// asked for, the mean over all copies. Measurements with a Count of 0 are not drawn. The caller
// asks for the repaint.
void FillChart(THxChart& Chart, const TChartContent& Content, int Row, int Col);
