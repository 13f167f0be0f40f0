#include "app/window/ChartGrid.h"

#include "app/study/ChartContent.h"
#include "chart/ChartContextMenu.h"
#include "chart/HxChart.h"

#include <QCoreApplication>
#include <QMenu>
#include <QRectF>
#include <algorithm>

namespace {

constexpr int PlaceholderWidth = 905;
constexpr int PlaceholderHeight = 753;
constexpr int TileCells = 16; // cells along each side of a tile

} // namespace

TChartGrid::TChartGrid(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("Grid"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Charts"));
    fRetiring.setInterval(0);
    connect(&fRetiring, &QTimer::timeout, this, &TChartGrid::DeleteRetiredTile);
}

void TChartGrid::ResetSheet()
{
    if (fSheet)
        RetireSheet(fSheet);
    fCells.clear();
    fTiles.clear();
    fFiller = nullptr;
    ++fGeneration;
    fLive = {};
    fSheet = new QWidget(this);
    fSheet->setGeometry(rect());
    fSheet->show();
}

// The old charts leave the screen at once and are deleted a tile at a time while the event loop
// idles, so that a new size over a grid of thousands of charts shows without waiting for them.
// Moving the sheet out of sight costs nothing, where hiding it would visit every chart.
void TChartGrid::RetireSheet(QWidget* Sheet)
{
    Sheet->move(-Sheet->width() - 1, -Sheet->height() - 1);
    fRetired.push_back(Sheet);
    if (!fRetiring.isActive())
        fRetiring.start();
}

void TChartGrid::DeleteRetiredTile()
{
    if (fRetired.empty()) {
        fRetiring.stop();
        return;
    }
    QWidget* sheet = fRetired.front();
    const QList<QWidget*> tiles = sheet->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (tiles.isEmpty()) {
        delete sheet;
        fRetired.pop_front();
    } else {
        delete tiles.last();
    }
}

QWidget* TChartGrid::Tile(int Row, int Col)
{
    const int tileRow = Row / TileCells;
    const int tileCol = Col / TileCells;
    QWidget*& tile = fTiles[Key(tileRow, tileCol)];
    if (!tile) {
        const int cell = fSize + 2 * CellMargin;
        tile = new QWidget(fSheet);
        tile->setGeometry(
            tileCol * TileCells * cell, tileRow * TileCells * cell, TileCells * cell, TileCells * cell);
        tile->show();
        QCoreApplication::sendPostedEvents(tile);
    }
    return tile;
}

THxChart* TChartGrid::MakeChart(QWidget* Parent, const QRect& Geometry)
{
    auto* chart = new THxChart(Parent);
    SetGridLook(*chart);
    chart->setGeometry(Geometry);
    AttachChartContextMenu(*chart);
    chart->installEventFilter(this);
    chart->show();
    // A new widget posts itself a few events (polish, a deferred update). Handing them over now
    // keeps Qt's posted-event queue short: with thousands of charts made in one go, every later
    // look-up in that queue (each chart's deletion does one) would walk all of them.
    QCoreApplication::sendPostedEvents(chart);
    return chart;
}

void TChartGrid::ShowPlaceholder()
{
    resize(PlaceholderWidth, PlaceholderHeight);
    ResetSheet();
    fRows = 2;
    fCols = 2;
    fSize = 0;
    fLazy = false;
    fCurrentRow = fCurrentCol = -1;
    const QRectF cell(0, 0, PlaceholderWidth / 2.0, PlaceholderHeight / 2.0);
    for (int col = 0; col < 2; ++col) {
        const QRectF area = cell.translated(col * cell.width(), 0)
                                .adjusted(CellMargin, CellMargin, -CellMargin, -CellMargin);
        fCells.insert(Key(0, col), TCell {MakeChart(fSheet, area.toRect()), 0});
    }
}

void TChartGrid::Build(int Rows, int Cols, int Size)
{
    fRows = std::max(Rows, 0);
    fCols = std::max(Cols, 0);
    fSize = Size;
    fLazy = true;
    resize(fCols * (Size + 2 * CellMargin), fRows * (Size + 2 * CellMargin));
    ResetSheet();
    UpdateLiveRange();
    // The current chart stays where it was, within the new grid; it moves no view.
    const bool cells = fRows > 0 && fCols > 0;
    fCurrentRow = cells ? std::clamp(fCurrentRow, 0, fRows - 1) : -1;
    fCurrentCol = cells ? std::clamp(fCurrentCol, 0, fCols - 1) : -1;
}

QRect TChartGrid::ChartGeometry(int Row, int Col) const
{
    const int cell = fSize + 2 * CellMargin;
    return {Col * cell + CellMargin, Row * cell + CellMargin, fSize, fSize};
}

THxChart* TChartGrid::PeekChart(int Row, int Col) const
{
    const auto it = fCells.constFind(Key(Row, Col));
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
        QWidget* tile = Tile(Row, Col);
        it = fCells.insert(
            Key(Row, Col), TCell {MakeChart(tile, ChartGeometry(Row, Col).translated(-tile->pos())), 0});
        AddOpenAction(*it->Chart, Row, Col);
    }
    EnsureFilled(*it, Row, Col);
    return it->Chart;
}

void TChartGrid::AddOpenAction(THxChart& Chart, int Row, int Col)
{
    if (!Chart.PopupMenu)
        return;
    Chart.PopupMenu->addSeparator();
    QAction* open = Chart.PopupMenu->addAction(
        QStringLiteral("Open in window"), this, [this, Row, Col] { emit OpenRequested(Row, Col); });
    open->setObjectName(QStringLiteral("OpenInWindow"));
}

bool TChartGrid::CellAt(QPoint At, int& Row, int& Col) const
{
    if (!fLazy || fSize <= 0 || At.x() < 0 || At.y() < 0)
        return false;
    const int cell = fSize + 2 * CellMargin;
    Row = At.y() / cell;
    Col = At.x() / cell;
    return InGrid(Row, Col) && ChartGeometry(Row, Col).contains(At);
}

void TChartGrid::EnsureFilled(TCell& Cell, int Row, int Col)
{
    if (!fFiller || Cell.FilledWith == fGeneration)
        return;
    fFiller(*Cell.Chart, Row, Col);
    Cell.FilledWith = fGeneration;
    // Only a chart on screen is asked to repaint: Qt keeps every widget asked in a list that each
    // screen update walks, and a chart out of sight paints anyway when it scrolls into view.
    if (ChartGeometry(Row, Col).intersects(fViewport))
        Cell.Chart->Redraw();
}

void TChartGrid::Refill(TFiller Filler)
{
    fFiller = std::move(Filler);
    ++fGeneration;
    for (int row = fLive.Top; row <= fLive.Bottom; ++row)
        for (int col = fLive.Left; col <= fLive.Right; ++col)
            GetChart(row, col);
}

void TChartGrid::DropFiller()
{
    fFiller = nullptr;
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
    return {clampIndex(fViewport.top() / cell - 1, fRows), clampIndex(fViewport.left() / cell - 1, fCols),
        clampIndex(fViewport.bottom() / cell + 1, fRows), clampIndex(fViewport.right() / cell + 1, fCols)};
}

void TChartGrid::UpdateLiveRange()
{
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

void TChartGrid::DiscardIfHidden(int Row, int Col)
{
    if (fLive.Contains(Row, Col) || !InGrid(Row, Col))
        return;
    const auto it = fCells.find(Key(Row, Col));
    if (it == fCells.end())
        return;
    delete it->Chart;
    fCells.erase(it);
}

void TChartGrid::ReleasePictures(THxChart& Chart)
{
    Chart.Buffer->SetSize(0, 0);
    Chart.SerBitmap->SetSize(0, 0);
    Chart.ToolBitmap->SetSize(0, 0);
}
