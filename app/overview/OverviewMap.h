#pragma once

#include "matrix/Clustering.h"
#include "matrix/OverviewCells.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

class TShownStudy;
struct TChartContent;

// What the overview is asked to show: the cells' choice, whether rows and columns are clustered
// (else they keep the grid's order), whether the columns of a study in groups stay together by
// group (clustered within each group) and a colour limit (else the 98th percentile).
struct TOverviewSettings
{
    TOverviewChoice Choice;
    bool Cluster = false;
    bool ByGroup = true;
    std::optional<double> Limit;
};

// The heat map of the analytes and subjects the shown study keeps: its cells, the order they are
// drawn in, the cluster trees and the colour range. It reads the study's names and matrix through
// the content it shares with the grid, and copies none of the data.
struct TOverviewMap
{
    std::shared_ptr<const TChartContent> Content;
    std::vector<int> Rows; // positions in Content->Analytes of the cell rows
    std::vector<int> Cols; // positions in Content->Subs of the cell columns
    TOverviewCells Cells;
    std::vector<int> RowOrder; // the cell rows as drawn from the top
    std::vector<int> ColOrder; // the cell columns as drawn from the left
    std::optional<TClusterTree> RowTree;
    // With groups clustered by group, the trees of the groups side by side, each with its own root.
    std::optional<TClusterTree> ColTree;
    QStringList Groups; // the study's groups in the table's order; empty without a groups table
    std::vector<int> ColGroups; // the position in Groups of each cell column's subject
    TOverviewSettings Settings;
    int Time = -1; // the time point and baseline the choice came to, as positions in Times
    int Baseline = -1;
    double Centre = 0;
    double Limit = 1;
    QString Note; // what the map could not do as asked, and why; empty when it did all

    int DrawnRows() const { return static_cast<int>(RowOrder.size()); }
    int DrawnCols() const { return static_cast<int>(ColOrder.size()); }
    const TOverviewCell& CellAt(int DrawnRow, int DrawnCol) const;
    // The grid positions (in Analytes and Subs) of a drawn row and column.
    int AnalyteAt(int DrawnRow) const;
    int SubAt(int DrawnCol) const;
    QString RowName(int DrawnRow) const;
    QString ColName(int DrawnCol) const;
    // The position in Groups of a drawn column's group; -1 without groups.
    int GroupAt(int DrawnCol) const;

    // "Change from baseline: log2(Mean at Day 7 / Mean at Baseline)" and the like.
    QString Title() const;
    // "investigator · data type · what the colour shows".
    QString Subtitle() const;
    // Analyte and subject, the value, both Means with their Counts and the time points used, or
    // why the cell has no value.
    QString Tooltip(int DrawnRow, int DrawnCol) const;
};

// The overview of what Study shows now; an empty map (no rows) while it shows no names.
TOverviewMap MakeOverviewMap(const TShownStudy& Study, const TOverviewSettings& Settings);
