/*
 * Shows the group summary as a scrolling grid of one chart per analyte, with charts made and
 * filled only near the visible area. Refresh rebuilds the shared content, or defers itself while
 * hidden. Rebuild remakes the slots when the count or size changes, LayOut places them by the
 * viewport width, and UpdateLive fills the charts near the view and frees the pictures of those
 * that left it. A generation number records which content each chart was filled with, so Refill
 * only bumps it and refills the live ones; the others refill when scrolled into view.
 */
#include "app/summary/SummaryView.h"

#include "app/study/ChartContent.h"
#include "app/study/ShownStudy.h"
#include "app/summary/SummaryLegend.h"
#include "chart/ChartContextMenu.h"
#include "chart/HxChart.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

TSummaryView::TSummaryView(const TShownStudy& Study, QWidget* Parent)
    : QWidget(Parent)
    , fStudy(Study)
{
    setObjectName(QStringLiteral("Summary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Legend = new TSummaryLegend(this);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("SummaryScrollBox"));
    // The sheet keeps the size LayOut gives it, so the area scrolls over it.
    ScrollBox->setWidgetResizable(false);
    fSheet = new QWidget;
    ScrollBox->setWidget(fSheet);
    layout->addWidget(Legend);
    layout->addWidget(ScrollBox, 1);
    // Resizes of the viewport reach eventFilter, which lays the grid out again.
    ScrollBox->viewport()->installEventFilter(this);
    connect(ScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLive(); });
    connect(ScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateLive(); });
    connect(Legend, &TSummaryLegend::ShownChanged, this, [this] { Refill(); });
}

void TSummaryView::Refresh()
{
    // A hidden view only notes that it is stale; showEvent refreshes it later.
    if (isHidden()) {
        fStale = true;
        return;
    }
    fStale = false;
    if (fStudy.HasNames() && fStudy.GroupsTable()) {
        auto content = std::make_shared<TSummaryContent>(SummaryContentOf(fStudy));
        // Mark, when set, may change the new content, such as its Differ marks, before any chart
        // reads it.
        if (Mark)
            Mark(*content);
        fContent = std::move(content);
    } else {
        fContent.reset();
    }
    Legend->Rebuild(fContent ? fContent->Groups.Groups() : QStringList());
    const int count = fContent ? static_cast<int>(fContent->Analytes.size()) : 0;
    // Slots are remade only when the chart count or size changed; otherwise the existing charts
    // are refilled in place.
    if (count != ChartCount() || fStudy.ChartSize() != fSize)
        Rebuild(count, fStudy.ChartSize());
    Refill();
    emit Refreshed();
}

int TSummaryView::ChartCount() const
{
    return static_cast<int>(fCharts.size());
}

// The charts of the old content go once the events that reach them now are done: a change of the
// study may come from one of them.
void TSummaryView::Rebuild(int Count, int Size)
{
    for (THxChart* chart : fCharts) {
        if (chart) {
            chart->hide();
            chart->deleteLater();
        }
    }
    fCharts.assign(static_cast<std::size_t>(Count), nullptr);
    // Every slot starts empty and unfilled; the Refill that follows in Refresh fills the live
    // ones.
    fFilledWith.assign(static_cast<std::size_t>(Count), 0);
    fSize = Size;
    fLiveFirst = 0;
    fLiveLast = -1;
    LayOut();
}

QRect TSummaryView::ChartGeometry(int Index) const
{
    const int cell = fSize + 2 * CellMargin;
    // Index 4 with 3 columns sits in row 1, column 1: one cell right and one down, plus the
    // margin.
    return {(Index % fColumns) * cell + CellMargin, (Index / fColumns) * cell + CellMargin, fSize, fSize};
}

// As many charts side by side as the visible width takes, at least one.
void TSummaryView::LayOut()
{
    const int cell = fSize + 2 * CellMargin;
    // A 950-pixel viewport with 300-pixel cells gives 3 columns; 7 charts then need 3 rows and a
    // 900 by 900 sheet.
    fColumns = std::max(1, ScrollBox->viewport()->width() / std::max(cell, 1));
    const int rows = (ChartCount() + fColumns - 1) / fColumns;
    fSheet->resize(std::min(ChartCount(), fColumns) * cell, rows * cell);
    for (int i = 0; i < ChartCount(); ++i)
        if (THxChart* chart = fCharts[static_cast<std::size_t>(i)])
            chart->setGeometry(ChartGeometry(i));
    UpdateLive();
}

// The charts of the rows that touch the visible area, and one more row above and below, are made
// and filled; those that left them let go of their pictures.
void TSummaryView::UpdateLive()
{
    const int oldFirst = fLiveFirst;
    const int oldLast = fLiveLast;
    const QRect visible(ScrollBox->horizontalScrollBar()->value(), ScrollBox->verticalScrollBar()->value(),
        ScrollBox->viewport()->width(), ScrollBox->viewport()->height());
    const int cell = fSize + 2 * CellMargin;
    if (ChartCount() == 0 || cell <= 0 || visible.isEmpty()) {
        fLiveFirst = 0;
        fLiveLast = -1;
    } else {
        // With 300-pixel cells, 3 columns and a view from 650 to 1249, rows 1 to 5 are live, which
        // is charts 3 to 17 when there are that many.
        const int firstRow = std::max(0, visible.top() / cell - 1);
        const int lastRow = visible.bottom() / cell + 1;
        fLiveFirst = std::min(firstRow * fColumns, ChartCount());
        fLiveLast = std::min((lastRow + 1) * fColumns, ChartCount()) - 1;
    }
    // Charts that left the live range keep their series but lose their bitmaps.
    for (int i = oldFirst; i <= oldLast && i < ChartCount(); ++i)
        if (THxChart* chart = fCharts[static_cast<std::size_t>(i)];
            chart && (i < fLiveFirst || i > fLiveLast))
            ReleasePictures(*chart);
    for (int i = fLiveFirst; i <= fLiveLast; ++i)
        GetChart(i);
}

void TSummaryView::Refill()
{
    // Every chart's fill mark now differs, so each live chart is refilled here and every other one
    // when it next becomes live.
    ++fGeneration;
    for (int i = fLiveFirst; i <= fLiveLast; ++i)
        GetChart(i);
}

THxChart* TSummaryView::PeekChart(int Index) const
{
    return Index >= 0 && Index < ChartCount() ? fCharts[static_cast<std::size_t>(Index)] : nullptr;
}

int TSummaryView::MadeCount() const
{
    return static_cast<int>(std::count_if(fCharts.begin(), fCharts.end(), [](THxChart* c) { return c; }));
}

std::vector<bool> TSummaryView::GroupShown() const
{
    return Legend->Shown();
}

THxChart* TSummaryView::GetChart(int Index)
{
    if (Index < 0 || Index >= ChartCount() || !fContent)
        return nullptr;
    const auto i = static_cast<std::size_t>(Index);
    if (!fCharts[i])
        fCharts[i] = MakeChart(Index);
    // A chart refills only when its generation is behind the view's.
    if (fFilledWith[i] != fGeneration) {
        FillSummaryChart(*fCharts[i], *fContent, Index, Legend->Shown());
        fCharts[i]->setAccessibleName(fContent->Analytes[Index] + QStringLiteral(", group summary"));
        fFilledWith[i] = fGeneration;
        fCharts[i]->Redraw();
    }
    return fCharts[i];
}

THxChart* TSummaryView::MakeChart(int Index)
{
    auto* chart = new THxChart(fSheet);
    SetGridLook(*chart);
    chart->setGeometry(ChartGeometry(Index));
    // Tag holds the analyte's position, which ChartMouseUp reads back.
    chart->Tag = Index;
    AttachChartContextMenu(*chart);
    chart->OnMouseUp = [this, chart](TPaintBox*, TMouseButton Button, TShiftState, float X, float Y) {
        if (Button == TMouseButton::mbLeft)
            ChartMouseUp(*chart, X, Y);
    };
    chart->show();
    return chart;
}

// A left click without drag on a group's point; the chart's own handling of the release is still
// to come, so the news goes out once it is done, when the study may change.
void TSummaryView::ChartMouseUp(THxChart& Chart, float X, float Y)
{
    // A release that ends a drag, a zoom or a captured mouse is not a click.
    if (Chart.Moving || Chart.Zooming || Chart.MouseCaptureControl != nullptr || !fContent)
        return;
    for (int i = 0; i < Chart.Series.Count(); ++i) {
        THxSeries* series = Chart.Series[i];
        if (!series->MouseIn(X, Y))
            continue;
        // The first series under the cursor decides the group, by its caption.
        const QString analyte = fContent->Analytes.value(static_cast<int>(Chart.Tag));
        const QString group = series->Caption;
        QMetaObject::invokeMethod(
            this, [this, analyte, group] { emit PointClicked(analyte, group); }, Qt::QueuedConnection);
        return;
    }
}

void TSummaryView::ReleasePictures(THxChart& Chart)
{
    // Sizing the three bitmaps to zero lets their pixels go while the chart and its series stay.
    Chart.Buffer->SetSize(0, 0);
    Chart.SerBitmap->SetSize(0, 0);
    Chart.ToolBitmap->SetSize(0, 0);
}

void TSummaryView::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    if (fStale)
        Refresh();
}

bool TSummaryView::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Resize)
        LayOut();
    return QWidget::eventFilter(Watched, Event);
}
