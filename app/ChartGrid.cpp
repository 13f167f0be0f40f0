/*
 * Lays out charts as a grid of square cells on one sheet widget and makes them lazily. Build sets
 * the counts and cell size, and only the live range (the visible cells plus one cell on every
 * side) is created and filled as the viewport moves. A filler installed by Refill draws a chart.
 * Each fill is stamped with the current generation, so raising the generation in Refill,
 * DropFiller or ResetSheet marks every made chart stale, and EnsureFilled refills it on its next
 * access. Charts that leave the live range keep their series but have their pictures shrunk to
 * nothing. ShowPlaceholder instead shows two fixed charts with no filler and no lazy creation.
 */
#include "app/ChartGrid.h"

#include "chart/HxChart.h"

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace {

constexpr int PlaceholderWidth = 905;
constexpr int PlaceholderHeight = 753;

} // namespace

TChartGrid::TChartGrid(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("Grid"));
}

void TChartGrid::ResetSheet()
{
    // Deleting the common parent frees all charts in one pass; deleting tens of thousands of
    // siblings one by one would search the parent's child list each time.
    delete fSheet;
    // The cells point at children of the deleted sheet, so they must go with it.
    fCells.clear();
    // The filler refers to the previous grid's content; no new chart is filled until Refill
    // installs a new one.
    fFiller = nullptr;
    ++fGeneration;
    // The old live range named charts that no longer exist, so UpdateLiveRange must not visit it.
    fLive = {};
    fSheet = new QWidget(this);
    // The sheet takes the grid's current size, which is why Build and ShowPlaceholder resize
    // before calling this.
    fSheet->setGeometry(rect());
    fSheet->show();
}

THxChart* TChartGrid::MakeChart(const QRect& Geometry)
{
    auto* chart = new THxChart(fSheet);
    chart->SetFontColor(0xFF000000);
    chart->SetBackColor(0xFFFFFFFF);
    chart->SetTitleColor(0xFF000000);
    chart->setGeometry(Geometry);
    chart->show();
    return chart;
}

void TChartGrid::ShowPlaceholder()
{
    resize(PlaceholderWidth, PlaceholderHeight);
    ResetSheet();
    fRows = 2;
    fCols = 2;
    fSize = 0;
    // With lazy creation off, GetChart answers nullptr for the empty bottom cells instead of
    // creating them.
    fLazy = false;
    // Each placeholder cell is half the fixed area, 452.5 by 376.5, and only the top row's two
    // charts are made even though fRows is 2.
    const QRectF cell(0, 0, PlaceholderWidth / 2.0, PlaceholderHeight / 2.0);
    for (int col = 0; col < 2; ++col) {
        const QRectF area = cell.translated(col * cell.width(), 0)
                                .adjusted(CellMargin, CellMargin, -CellMargin, -CellMargin);
        fCells.insert(Key(0, col), TCell {MakeChart(area.toRect()), 0});
    }
}

void TChartGrid::Build(int Rows, int Cols, int Size)
{
    // Negative counts become an empty grid.
    fRows = std::max(Rows, 0);
    fCols = std::max(Cols, 0);
    fSize = Size;
    fLazy = true;
    resize(fCols * (Size + 2 * CellMargin), fRows * (Size + 2 * CellMargin));
    ResetSheet();
    // The resize and the sheet reset come first, so the live range is worked out over the new
    // layout and its charts are made on the new sheet.
    UpdateLiveRange();
}

QRect TChartGrid::ChartGeometry(int Row, int Col) const
{
    const int cell = fSize + 2 * CellMargin;
    // If CellMargin were 4 with fSize 256, each cell would span 264 and cell (1, 2) would start at
    // x = 532, y = 268.
    return {Col * cell + CellMargin, Row * cell + CellMargin, fSize, fSize};
}

THxChart* TChartGrid::PeekChart(int Row, int Col) const
{
    const auto it = fCells.constFind(Key(Row, Col));
    // Only a chart that already exists is answered; unlike GetChart, nothing is created or filled
    // here.
    return it == fCells.cend() || !InGrid(Row, Col) ? nullptr : it->Chart;
}

int TChartGrid::MadeCount() const
{
    return static_cast<int>(fCells.size());
}

THxChart* TChartGrid::GetChart(int Row, int Col)
{
    if (!InGrid(Row, Col))
        return nullptr;
    auto it = fCells.find(Key(Row, Col));
    if (it == fCells.end()) {
        if (!fLazy)
            return nullptr;
        it = fCells.insert(Key(Row, Col), TCell {MakeChart(ChartGeometry(Row, Col)), 0});
    }
    // Every chart handed out passes through here, so with a filler set it always shows the current
    // generation's content.
    EnsureFilled(*it, Row, Col);
    return it->Chart;
}

void TChartGrid::EnsureFilled(TCell& Cell, int Row, int Col)
{
    // Without a filler the chart is handed out as it is, and a chart already filled in this
    // generation is not filled twice.
    if (!fFiller || Cell.FilledWith == fGeneration)
        return;
    fFiller(*Cell.Chart, Row, Col);
    // The stamp is set only after the filler returns, so a filler that raises an error leaves the
    // cell stale and it is tried again on the next access.
    Cell.FilledWith = fGeneration;
}

void TChartGrid::Refill(TFiller Filler)
{
    fFiller = std::move(Filler);
    ++fGeneration;
    // Only the live cells are filled now; the others are now stale and are filled when GetChart
    // next reaches them, for example during an export.
    for (int row = fLive.Top; row <= fLive.Bottom; ++row)
        for (int col = fLive.Left; col <= fLive.Right; ++col)
            GetChart(row, col);
}

void TChartGrid::DropFiller()
{
    fFiller = nullptr;
    // Charts keep what they show, but none is refilled until a new filler arrives.
    ++fGeneration;
}

void TChartGrid::SetViewport(const QRect& Visible)
{
    fViewport = Visible;
    UpdateLiveRange();
}

// The cells that touch the visible area, with one more cell on every side so that scrolling by a
// little finds its charts ready.
TChartGrid::TCellRange TChartGrid::LiveRange() const
{
    if (!fLazy || fRows == 0 || fCols == 0 || fViewport.isEmpty())
        return {};
    const int cell = fSize + 2 * CellMargin;
    const auto clampIndex = [](int v, int count) { return std::clamp(v, 0, count - 1); };
    // With cells of 264 and a viewport from y 600 to 1100, rows 600/264-1 = 1 through 1100/264+1 =
    // 5 are live, clamped to the grid.
    return {clampIndex(fViewport.top() / cell - 1, fRows), clampIndex(fViewport.left() / cell - 1, fCols),
        clampIndex(fViewport.bottom() / cell + 1, fRows), clampIndex(fViewport.right() / cell + 1, fCols)};
}

void TChartGrid::UpdateLiveRange()
{
    // Charts leaving the range give up their pictures before the new range's charts are made and
    // drawn.
    const TCellRange old = fLive;
    fLive = LiveRange();
    for (int row = old.Top; row <= old.Bottom; ++row)
        for (int col = old.Left; col <= old.Right; ++col)
            if (!fLive.Contains(row, col))
                ReleaseIfHidden(row, col);
    for (int row = fLive.Top; row <= fLive.Bottom; ++row)
        for (int col = fLive.Left; col <= fLive.Right; ++col)
            GetChart(row, col);
}

void TChartGrid::ReleaseIfHidden(int Row, int Col)
{
    if (fLive.Contains(Row, Col))
        return;
    if (THxChart* chart = PeekChart(Row, Col))
        ReleasePictures(*chart);
}

void TChartGrid::ReleasePictures(THxChart& Chart)
{
    // The chart and its series stay; only the three bitmaps are sized to zero, and the chart can
    // draw again when it is shown.
    Chart.Buffer->SetSize(0, 0);
    Chart.SerBitmap->SetSize(0, 0);
    Chart.ToolBitmap->SetSize(0, 0);
}
