#pragma once

#include <QHash>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>

class THxChart;

// The grid of charts: one cell of ChartSize + 10 pixels per analyte (row) and subject (column),
// each holding a ChartSize x ChartSize chart in its centre.
//
// A study can hold tens of thousands of charts, so the grid makes a chart only when its cell comes
// near the visible area or when somebody asks for it (GetChart), fills it with the latest content
// at that moment, and lets go of the pictures of charts that have left the visible area. To every
// caller a cell looks as if its chart had been made and filled at once.
class TChartGrid : public QWidget
{
    Q_OBJECT

public:
    // Puts the content into the chart of one cell.
    using TFiller = std::function<void(THxChart& Chart, int Row, int Col)>;

    static constexpr int CellMargin = 5;

    explicit TChartGrid(QWidget* Parent);

    // The grid before any matrix is shown: 905 x 753 in 2 x 2 cells of half its size, with a chart
    // in each cell of the top row and none in the bottom row.
    void ShowPlaceholder();
    // Destroys every chart and lays out Rows x Cols cells for charts of Size pixels; the new charts
    // are empty until the next Refill.
    void Build(int Rows, int Cols, int Size);

    int Rows() const { return fRows; }
    int Cols() const { return fCols; }
    int ChartSize() const { return fSize; }

    // The chart in a cell, made and filled now if it was not yet; nullptr when the cell holds none.
    THxChart* GetChart(int Row, int Col);
    // The chart in a cell only if it has been made already.
    THxChart* PeekChart(int Row, int Col) const;
    int MadeCount() const;

    // From now on every chart shows what Filler puts into it; the charts near the visible area are
    // filled at once, the others when they are needed.
    void Refill(TFiller Filler);
    // Forgets the filler, because the data it reads are going away. Charts keep what they show.
    void DropFiller();

    // The part of the grid the user sees, in grid coordinates.
    void SetViewport(const QRect& Visible);
    // Lets go of the chart's pictures unless its cell is near the visible area; its next paint
    // makes them again.
    void ReleaseIfHidden(int Row, int Col);
    // Destroys the chart unless its cell is near the visible area: for a chart that was made only
    // to be written out. The cell makes a new one when it is needed again.
    void DiscardIfHidden(int Row, int Col);
    // The cell whose chart lies under a point in grid coordinates; false when there is none.
    bool CellAt(QPoint At, int& Row, int& Col) const;

    // The current chart: the one last clicked or walked to with the arrow keys, framed while the
    // grid has the keyboard focus; the menu bar's Chart menu acts on it. -1 for an empty grid.
    int CurrentRow() const { return fCurrentRow; }
    int CurrentCol() const { return fCurrentCol; }
    void SetCurrent(int Row, int Col);
    THxChart* CurrentChart();
    // Runs the item of the current chart's menu named Text as if the menu had been opened over the
    // chart's middle; false when there is no such chart or item.
    bool RunChartItem(const QString& Text);
    // The place of a cell's chart in grid coordinates.
    QRect ChartGeometry(int Row, int Col) const;

signals:
    // The user asked to see the chart of a cell in a window of its own.
    void OpenRequested(int Row, int Col);
    void CurrentChanged(int Row, int Col);

protected:
    bool event(QEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    struct TCell
    {
        THxChart* Chart = nullptr;
        quint64 FilledWith = 0; // the filler generation the chart shows
    };
    struct TCellRange
    {
        int Top = 0, Left = 0, Bottom = -1, Right = -1; // inclusive; empty when Bottom < Top

        bool Contains(int Row, int Col) const
        {
            return Row >= Top && Row <= Bottom && Col >= Left && Col <= Right;
        }
    };

    void ResetSheet();
    void RetireSheet(QWidget* Sheet);
    void DeleteRetiredTile();
    THxChart* MakeChart(QWidget* Parent, const QRect& Geometry);
    void AddOpenAction(THxChart& Chart, int Row, int Col);
    QWidget* Tile(int Row, int Col);
    static qint64 Key(int Row, int Col)
    {
        return (static_cast<qint64>(Row) << 32) | static_cast<quint32>(Col);
    }
    bool InGrid(int Row, int Col) const { return Row >= 0 && Col >= 0 && Row < fRows && Col < fCols; }
    QRect FrameGeometry(int Row, int Col) const;
    void PopupCurrentMenu();
    void EnsureFilled(TCell& Cell, int Row, int Col);
    TCellRange LiveRange() const;
    void UpdateLiveRange();
    static void ReleasePictures(THxChart& Chart);

    // The charts live in square tiles of cells inside one sheet. The sheet lets all of them go in
    // one step; the tiles keep the number of siblings small, because Qt looks at every sibling
    // above a widget it paints.
    QWidget* fSheet = nullptr;
    QHash<qint64, QWidget*> fTiles;
    std::deque<QWidget*> fRetired; // sheets of earlier builds, deleted bit by bit
    QTimer fRetiring;
    QHash<qint64, TCell> fCells; // only the cells whose chart has been made
    int fRows = 0;
    int fCols = 0;
    int fSize = 0;
    bool fLazy = false; // whether empty cells make their charts on demand
    TFiller fFiller;
    quint64 fGeneration = 0;
    QRect fViewport;
    TCellRange fLive;
    int fCurrentRow = -1;
    int fCurrentCol = -1;
};
