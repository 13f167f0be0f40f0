#pragma once

#include "app/output/ChartExport.h"
#include "app/output/Report.h"
#include "app/study/ChartSelection.h"

#include <QHash>
#include <memory>

class TExportProgress;
class THxChart;
class TShownStudy;
struct TGridFill;

// Which charts the export writes: all of the investigator and data type, or only those shown.
enum class TExportCharts {
    All,
    Shown
};

// What an export of the study writes into Dir: its investigator and data type and the names of
// the charts (all, or those the filter keeps). The caller hands out the charts.
TExportSource ExportSourceOf(
    const TShownStudy& Study, const QString& Dir, TExportCharts Which, const QString& Extension);
// What a report of the study writes: the charts the filter keeps, with the series shown. The
// caller hands out the charts.
TReportSource ReportSourceOf(const TShownStudy& Study);

// Charts of the study made for one file output alone, each drawn as the grid draws it and let go
// once written. Row and Col are positions in the study's full name lists.
class TStudyCharts
{
public:
    explicit TStudyCharts(const TShownStudy& Study);
    ~TStudyCharts();

    THxChart* Take(int Row, int Col);
    void Written(int Row, int Col);
    // The same for a cell of the filtered grid: Row and Col are positions among the shown rows
    // and columns.
    THxChart* TakeShown(int Row, int Col) { return Take(ShownRow(Row), ShownCol(Col)); }
    void WrittenShown(int Row, int Col) { Written(ShownRow(Row), ShownCol(Col)); }

private:
    int ShownRow(int Row) const { return fShown.Rows().at(static_cast<std::size_t>(Row)); }
    int ShownCol(int Col) const { return fShown.Cols().at(static_cast<std::size_t>(Col)); }

    const TShownCells& fShown;
    std::shared_ptr<TGridFill> fFill;
    int fSize;
    QHash<qint64, THxChart*> fCharts;
};

// The shown charts written below Dir as the window's Export writes them, with no window; with
// Labels as labelled pictures.
void ExportShownCharts(const TShownStudy& Study, const QString& Dir, const QString& Extension,
    TExportProgress* Progress, bool Labels = false);
// The report of the shown charts, as the window's "Save report..." writes it, with no window;
// false when the user stopped it through Progress.
bool WriteStudyReport(const TShownStudy& Study, const QString& FileName, TExportProgress* Progress);
