#include "app/output/ReportLayout.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double ContentsLine = 18;
constexpr double ContentsHeader = 3 * ContentsLine; // the title and the two lines of column names
constexpr double ContentsColumn = 56;

int Blocks(int Count, int PerPage)
{
    return std::max(1, (Count + PerPage - 1) / PerPage);
}

} // namespace

TReportLayout::TReportLayout(int Rows, int Cols, int ChartSize, int StudyPages)
    : fRows(std::max(Rows, 0))
    , fCols(std::max(Cols, 0))
    , fChartSize(std::max(ChartSize, 1))
    , fStudyPages(std::max(StudyPages, 0))
{
    const QRectF area = GridArea();
    const double least = std::max(MinCell, fChartSize * MinReadableScale) + Gap;
    fColsPerPage = std::max(1, static_cast<int>(std::floor(area.width() / least)));
    fRowsPerPage = std::max(1, static_cast<int>(std::floor(area.height() / least)));
    const double cell = std::min(area.width() / fColsPerPage, area.height() / fRowsPerPage);
    fScale = (cell - Gap) / fChartSize;
}

int TReportLayout::RowBlocks() const
{
    return Blocks(fRows, fRowsPerPage);
}

int TReportLayout::ColBlocks() const
{
    return Blocks(fCols, fColsPerPage);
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
    return Blocks(RowBlocks(), ContentsRowsPerPage()) * Blocks(ColBlocks(), ContentsColsPerPage());
}

TReportPage TReportLayout::Page(int Index) const
{
    TReportPage page;
    page.Number = ContentsPageCount() + OverviewPageCount() + Index + 1;
    page.FirstRow = Index / ColBlocks() * fRowsPerPage;
    page.FirstCol = Index % ColBlocks() * fColsPerPage;
    page.RowCount = std::clamp(fRows - page.FirstRow, 0, fRowsPerPage);
    page.ColCount = std::clamp(fCols - page.FirstCol, 0, fColsPerPage);
    return page;
}

int TReportLayout::PageNumberOf(int RowBlock, int ColBlock) const
{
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
    const double top = Margin + HeadingHeight + ColumnNameHeight;
    return {left, top, PageWidth - Margin - left, PageHeight - Margin - FooterHeight - top};
}

QRectF TReportLayout::CellRect(int RowInPage, int ColInPage) const
{
    const QRectF area = GridArea();
    const double side = fChartSize * fScale;
    return {area.left() + ColInPage * Cell(), area.top() + RowInPage * Cell(), side, side};
}

QRectF TReportLayout::RowNameRect(int RowInPage) const
{
    const QRectF cell = CellRect(RowInPage, 0);
    return {Margin, cell.top(), RowNameWidth - Gap, cell.height()};
}

QRectF TReportLayout::ColumnNameRect(int ColInPage) const
{
    const QRectF cell = CellRect(0, ColInPage);
    return {cell.left(), cell.top() - ColumnNameHeight, cell.width(), ColumnNameHeight};
}
