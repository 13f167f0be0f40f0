/*
 * Works out how many charts fit on a report page at a readable size, and from that how the grid of
 * charts splits into pages, what number each chart page gets and where each cell and name sits on
 * a page. The constructor fixes the charts per page and the scale once; all other methods derive
 * from these and from the constant page geometry. Chart pages follow the contents and overview
 * pages, one row block after another, each row block's column blocks left to right. A single row
 * wider than a page wraps into several lines of charts on each page.
 */
#include "app/output/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ContentsLine = 18;
constexpr double ContentsHeader = 3 * ContentsLine; // the title and the two lines of column names
constexpr double ContentsColumn = 56;

// Ceiling division with a floor of one block: 0 items still get one block, and 10 items at 4 per
// page give 3.
int Blocks(int Count, int PerPage)
{
    return std::max(1, (Count + PerPage - 1) / PerPage);
}

} // namespace

TReportLayout::TReportLayout(int Rows, int Cols, int ChartSize, int StudyPages, bool Groups)
    : fRows(std::max(Rows, 0))
    , fCols(std::max(Cols, 0))
    , fChartSize(std::max(ChartSize, 1))
    , fStudyPages(std::max(StudyPages, 0))
    , fGroups(Groups)
{
    const QRectF area = GridArea();
    // The smallest cell side: the chart at its readable scale but not under MinCell, plus the gap.
    // For ChartSize 300 that is max(146, 165) + 8 = 173.
    const double least = std::max(MinCell, fChartSize * MinReadableScale) + Gap;
    fColsPerPage = std::max(1, static_cast<int>(std::floor(area.width() / least)));
    fRowsPerPage = std::max(1, static_cast<int>(std::floor(area.height() / least)));
    // One square cell side for both directions, the smaller share, so the block fits both ways.
    // With ChartSize 300 and no groups the area is about 916.7 x 631.3, which gives 5 columns, 3
    // rows and a cell of min(183.3, 210.4).
    double cell = std::min(area.width() / fColsPerPage, area.height() / fRowsPerPage);
    fWrapped = fRows == 1 && fCols > fColsPerPage;
    if (fWrapped) {
        // Every line after the first needs room for its names too.
        const double names = NamesHeight();
        // GridArea already leaves out the first line's names, so n lines need n * (least + names)
        // - names of height, hence the names added on both sides. With names 16: floor(647.3 /
        // 189) = 3 lines.
        fRowsPerPage = std::max(1, static_cast<int>(std::floor((area.height() + names) / (least + names))));
        cell = std::min(area.width() / fColsPerPage, (area.height() + names) / fRowsPerPage - names);
    }
    // Scale so that the chart plus Gap fills the cell: (183.3 - 8) / 300 is about 0.58.
    fScale = (cell - Gap) / fChartSize;
}

int TReportLayout::RowBlocks() const
{
    // Wrapped, the one row makes one block and its subjects run over the lines of each page.
    return fWrapped ? 1 : Blocks(fRows, fRowsPerPage);
}

int TReportLayout::ColBlocks() const
{
    return Blocks(fCols, SubsPerPage());
}

int TReportLayout::LinesOf(const TReportPage& Page) const
{
    // Ceiling of the page's subjects over subjects per line: 12 subjects at 5 per line take 3
    // lines.
    return fWrapped ? (Page.ColCount + fColsPerPage - 1) / fColsPerPage : Page.RowCount;
}

int TReportLayout::ContentsRowsPerPage()
{
    const double height = PageHeight - 2 * Margin - HeadingHeight - FooterHeight - ContentsHeader;
    return std::max(1, static_cast<int>(std::floor(height / ContentsLine)));
}

int TReportLayout::ContentsColsPerPage()
{
    const double width = PageWidth - 2 * Margin - RowNameWidth;
    return std::max(1, static_cast<int>(std::floor(width / ContentsColumn)));
}

int TReportLayout::ContentsPageCount() const
{
    // The contents table is split both ways, so its pages multiply.
    return Blocks(RowBlocks(), ContentsRowsPerPage()) * Blocks(ColBlocks(), ContentsColsPerPage());
}

TReportPage TReportLayout::Page(int Index) const
{
    TReportPage page;
    page.Number = ContentsPageCount() + OverviewPageCount() + Index + 1;
    // The row block is Index / ColBlocks and the column block Index % ColBlocks: with 3 column
    // blocks, Index 4 is row block 1, column block 1.
    page.FirstRow = fWrapped ? 0 : Index / ColBlocks() * fRowsPerPage;
    page.FirstCol = Index % ColBlocks() * SubsPerPage();
    // The last block holds only the rest: 7 rows at 3 per page give 1 row on the third block, and
    // a grid of 0 rows gives 0.
    page.RowCount = std::clamp(fRows - page.FirstRow, 0, fWrapped ? 1 : fRowsPerPage);
    page.ColCount = std::clamp(fCols - page.FirstCol, 0, SubsPerPage());
    return page;
}

int TReportLayout::PageNumberOf(int RowBlock, int ColBlock) const
{
    // Uses the same numbering as Page, so a contents entry points to the page Page gives for that
    // block.
    return ContentsPageCount() + OverviewPageCount() + RowBlock * ColBlocks() + ColBlock + 1;
}

QRectF TReportLayout::HeadingRect() const
{
    return {Margin, Margin, PageWidth - 2 * Margin, HeadingHeight};
}

QRectF TReportLayout::FooterRect() const
{
    return {Margin, PageHeight - Margin - FooterHeight, PageWidth - 2 * Margin, FooterHeight};
}

QRectF TReportLayout::BodyRect() const
{
    const double top = Margin + HeadingHeight;
    return {Margin, top, PageWidth - 2 * Margin, PageHeight - Margin - FooterHeight - top};
}

// The area of the chart cells: below the heading and the column names, right of the row names.
QRectF TReportLayout::GridArea() const
{
    const double left = Margin + RowNameWidth;
    const double top = Margin + HeadingHeight + NamesHeight();
    return {left, top, PageWidth - Margin - left, PageHeight - Margin - FooterHeight - top};
}

QRectF TReportLayout::CellRect(int RowInPage, int ColInPage) const
{
    const QRectF area = GridArea();
    // The chart side leaves out the gap, which only spaces the cells through Cell().
    const double side = fChartSize * fScale;
    const int line = fWrapped ? ColInPage / fColsPerPage : RowInPage;
    const int col = fWrapped ? ColInPage % fColsPerPage : ColInPage;
    return {area.left() + col * Cell(), area.top() + line * LinePitch(), side, side};
}

QRectF TReportLayout::RowNameRect(int Line) const
{
    // A wrapped line starts at the column Line * fColsPerPage, so its name lines up with that
    // line's first cell.
    const QRectF cell = CellRect(fWrapped ? 0 : Line, fWrapped ? Line * fColsPerPage : 0);
    return {Margin, cell.top(), RowNameWidth - Gap, cell.height()};
}

QRectF TReportLayout::ColumnNameRect(int ColInPage) const
{
    const QRectF cell = CellRect(0, ColInPage);
    return {cell.left(), cell.top() - ColumnNameHeight, cell.width(), ColumnNameHeight};
}

QRectF TReportLayout::GroupNameRect(int FirstCol, int LastCol) const
{
    const QRectF first = ColumnNameRect(FirstCol);
    const QRectF last = ColumnNameRect(LastCol);
    // Stands above the column names and spans from the first column's left edge to the last
    // column's right edge.
    return {first.left(), first.top() - GroupNameHeight, last.right() - first.left(), GroupNameHeight};
}
