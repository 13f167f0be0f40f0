#pragma once

#include "app/summary/SummaryChart.h"

#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QScrollArea;
class THxChart;
class TShownStudy;
class TSummaryLegend;

// The group summary as the window shows it: the groups' legend above a scrolled sheet with one
// chart per analyte the filter keeps, as many side by side as the width takes. A chart is made
// and filled only when it comes near the visible area or is asked for, as the grid's are, and the
// charts that leave it let go of their pictures. The view reads the shown study on every change
// while it is visible and keeps no copy of its data.
class TSummaryView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellMargin = 5;

    TSummaryView(const TShownStudy& Study, QWidget* Parent);

    TSummaryLegend* Legend = nullptr;
    QScrollArea* ScrollBox = nullptr;
    // Marks on the content made from the study, such as where compared groups differ; unset for none.
    std::function<void(TSummaryContent&)> Mark;

    // Follows the study: its analytes, groups, scale and chart size. Nothing is read while the
    // view is hidden; showing it follows the study then.
    void Refresh();
    // The number of charts (analytes shown) and how many stand side by side.
    int ChartCount() const;
    int Columns() const { return fColumns; }
    // The chart of analyte Index of the content, made and filled now; null past the end.
    THxChart* GetChart(int Index);
    // The chart only if it has been made already.
    THxChart* PeekChart(int Index) const;
    int MadeCount() const;
    // Where the chart of analyte Index lies on the sheet.
    QRect ChartGeometry(int Index) const;
    // What the charts show; null before a study with a groups table is shown.
    const TSummaryContent* Content() const { return fContent.get(); }
    // The groups the legend shows, in the order of Content()->Groups.
    std::vector<bool> GroupShown() const;

signals:
    // The user clicked the point of group Group in the chart of Analyte.
    void PointClicked(const QString& Analyte, const QString& Group);
    // The view has followed the study; ChartCount() tells how many charts it now holds.
    void Refreshed();

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Rebuild(int Count, int Size);
    void LayOut();
    void UpdateLive();
    void Refill();
    THxChart* MakeChart(int Index);
    void ChartMouseUp(THxChart& Chart, float X, float Y);
    static void ReleasePictures(THxChart& Chart);

    const TShownStudy& fStudy;
    std::shared_ptr<const TSummaryContent> fContent;
    QWidget* fSheet = nullptr;
    std::vector<THxChart*> fCharts; // by analyte; null until made, owned by the sheet
    std::vector<quint64> fFilledWith; // the content generation each chart shows
    quint64 fGeneration = 0;
    int fSize = 0;
    int fColumns = 1;
    int fLiveFirst = 0;
    int fLiveLast = -1; // inclusive
    bool fStale = true;
};
