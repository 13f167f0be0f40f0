#pragma once

#include <QRectF>
#include <QSizeF>

// One page of a report: a block of rows (analytes) and columns (subjects) of the chart grid.
struct TReportPage
{
    int Number = 1; // from 1
    int FirstRow = 0;
    int RowCount = 0;
    int FirstCol = 0;
    int ColCount = 0;
};

// Where the charts of a study go on the pages of a report. Every page is A4 landscape with a
// heading on top, the page number at the bottom and a block of chart cells between them, with the
// subject names above the columns and the analyte names left of the rows. Charts keep their size
// unless one would not fit a page; then all are shrunk alike. Rows and columns that do not fit
// continue on further pages: the pages of the first block of rows come first, left to right.
class TReportLayout
{
public:
    // Pixels of 1/96 inch; A4 as PDF files give it, 842 x 595 points.
    static constexpr double PageWidth = 842 * 96 / 72.0;
    static constexpr double PageHeight = 595 * 96 / 72.0;
    static constexpr double Margin = 36;
    static constexpr double HeadingHeight = 72;
    static constexpr double FooterHeight = 24;
    static constexpr double ColumnNameHeight = 20;
    static constexpr double RowNameWidth = 120;
    static constexpr double Gap = 8;

    TReportLayout(int Rows, int Cols, int ChartSize);

    static QSizeF PageSize() { return {PageWidth, PageHeight}; }
    // The factor the charts are drawn at (1 when they fit as they are).
    double Scale() const { return fScale; }
    int RowsPerPage() const { return fRowsPerPage; }
    int ColsPerPage() const { return fColsPerPage; }
    // At least one page, also for a study without charts.
    int PageCount() const { return RowBlocks() * ColBlocks(); }
    TReportPage Page(int Index) const;

    QRectF HeadingRect() const;
    QRectF FooterRect() const;
    // Places on a page, by position within the page's block.
    QRectF CellRect(int RowInPage, int ColInPage) const;
    QRectF RowNameRect(int RowInPage) const;
    QRectF ColumnNameRect(int ColInPage) const;

private:
    int RowBlocks() const;
    int ColBlocks() const;
    double Cell() const { return fChartSize * fScale + Gap; }
    QRectF GridArea() const;

    int fRows;
    int fCols;
    double fChartSize;
    double fScale = 1;
    int fRowsPerPage = 1;
    int fColsPerPage = 1;
};
