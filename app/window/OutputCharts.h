#pragma once

#include <QSet>

class TChartGrid;

// Keeps track of the grid charts that a file output (the export, the report) makes only to write
// them: those go again once written, so a whole-study output does not keep every chart alive. A
// chart the grid had made before, perhaps zoomed by the user, keeps its state and drops only its
// pictures.
class TOutputCharts
{
public:
    explicit TOutputCharts(TChartGrid& Grid)
        : fGrid(Grid)
    { }

    // Notes, before the output asks the grid for the chart of a cell, whether it is made only for
    // the output; returns that.
    bool Take(int Row, int Col);
    // The output is done with the chart of a cell.
    void Written(int Row, int Col);

private:
    TChartGrid& fGrid;
    QSet<qint64> fOwn;
};
