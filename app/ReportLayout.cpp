/*
 * Computes, from the grid's row and column counts and the chart side, one scale for all charts and
 * how many rows and columns fit a page. Every rectangle on a page is derived from the fixed page
 * constants and that scale.
 */
#include "app/ReportLayout.h"

#include <algorithm>
#include <cmath>

TReportLayout::TReportLayout(int Rows, int Cols, int ChartSize)
    : fRows(std::max(Rows, 0))
    , fCols(std::max(Cols, 0))
    , fChartSize(std::max(ChartSize, 1))
{
    const QRectF area = GridArea();
    // The grid area is about 931 by 605; a 300 chart keeps scale 1, while an 800 chart gets (605.3
    // - 8) / 800, about 0.747, so one chart and its gap fill the height.
    fScale = std::min({1.0, (area.width() - Gap) / fChartSize, (area.height() - Gap) / fChartSize});
    fColsPerPage = std::max(1, static_cast<int>(std::floor(area.width() / Cell())));
    // max(1, ...) keeps a page from holding no rows should rounding leave the quotient just under
    // 1, as it could with the 800 chart.
    fRowsPerPage = std::max(1, static_cast<int>(std::floor(area.height() / Cell())));
}

int TReportLayout::RowBlocks() const
{
    // Rounds up: 7 rows at 3 per page make 3 blocks.
    return std::max(1, (fRows + fRowsPerPage - 1) / fRowsPerPage);
}

int TReportLayout::ColBlocks() const
{
    return std::max(1, (fCols + fColsPerPage - 1) / fColsPerPage);
}

TReportPage TReportLayout::Page(int Index) const
{
    TReportPage page;
    page.Number = Index + 1;
    // Row block first: with 2 column blocks, index 3 is row block 1, column block 1.
    page.FirstRow = Index / ColBlocks() * fRowsPerPage;
    page.FirstCol = Index % ColBlocks() * fColsPerPage;
    page.RowCount = std::clamp(fRows - page.FirstRow, 0, fRowsPerPage);
    page.ColCount = std::clamp(fCols - page.FirstCol, 0, fColsPerPage);
    return page;
}

QRectF TReportLayout::HeadingRect() const
{
    return {Margin, Margin, PageWidth - 2 * Margin, HeadingHeight};
}

QRectF TReportLayout::FooterRect() const
{
    return {Margin, PageHeight - Margin - FooterHeight, PageWidth - 2 * Margin, FooterHeight};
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
