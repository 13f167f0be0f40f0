#pragma once

#include <QRectF>
#include <QSizeF>

// One page of charts in a report: a block of rows (analytes) and columns (subjects) of the grid.
struct TReportPage
{
    int Number = 1; // from 1, counting the contents pages before it
    int FirstRow = 0;
    int RowCount = 0;
    int FirstCol = 0;
    int ColCount = 0;
};

// Where the charts of a study go on the pages of a report. Every page is A4 landscape with a
// heading on top, the page number at the bottom and a block of chart cells between them, with the
// subject names above the columns and the analyte names left of the rows. A page holds as many
// charts as stay readable: each takes at least MinReadableScale of its size (and MinCell pixels);
// then the charts grow alike until the block fills the page. Rows and columns that do not fit
// continue on further pages: the pages of the first block of rows come first, left to right.
// A study of one row (one analyte) fills its pages with lines of charts instead, the subjects
// running on from line to line, each line under its own subject names. With groups, each group's
// name stands over its columns, above the subject names. The contents pages come before the
// chart pages, and the overview page, when there is one, between them.
class TReportLayout
{
public:
    // Pixels of 1/96 inch; A4 as PDF files give it, 842 x 595 points.
    static constexpr double PageWidth = 842 * 96 / 72.0;
    static constexpr double PageHeight = 595 * 96 / 72.0;
    static constexpr double Margin = 28;
    static constexpr double HeadingHeight = 72;
    static constexpr double FooterHeight = 18;
    static constexpr double ColumnNameHeight = 16;
    static constexpr double GroupNameHeight = 16;
    static constexpr double RowNameWidth = 150;
    static constexpr double Gap = 8;
    // A chart's text stays readable on paper down to this share of its size.
    static constexpr double MinReadableScale = 0.55;
    static constexpr double MinCell = 146;

    // StudyPages: the pages that show the study whole (the overview, what changed).
    TReportLayout(int Rows, int Cols, int ChartSize, int StudyPages = 0, bool Groups = false);

    static QSizeF PageSize() { return {PageWidth, PageHeight}; }
    // The factor the charts are drawn at.
    double Scale() const { return fScale; }
    int RowsPerPage() const { return fRowsPerPage; }
    int ColsPerPage() const { return fColsPerPage; }
    // One row's subjects run on over the lines of a page.
    bool Wrapped() const { return fWrapped; }
    // How many subjects a page holds: a line of them, or with wrapping every line's.
    int SubsPerPage() const { return fWrapped ? fRowsPerPage * fColsPerPage : fColsPerPage; }
    // The lines of charts on a page.
    int LinesOf(const TReportPage& Page) const;
    // The blocks of rows and of columns, one page each; at least one of each, also for a study
    // without charts.
    int RowBlocks() const;
    int ColBlocks() const;
    // Contents pages first, then one page per block.
    int ContentsPageCount() const;
    int ChartPageCount() const { return RowBlocks() * ColBlocks(); }
    int OverviewPageCount() const { return fStudyPages; }
    int PageCount() const { return ContentsPageCount() + OverviewPageCount() + ChartPageCount(); }
    // The Index-th chart page (from 0).
    TReportPage Page(int Index) const;
    // The number of the page holding a block.
    int PageNumberOf(int RowBlock, int ColBlock) const;

    // The contents table: one line per block of rows, one column per block of columns, so many
    // of each on a contents page.
    static int ContentsRowsPerPage();
    static int ContentsColsPerPage();

    QRectF HeadingRect() const;
    QRectF FooterRect() const;
    // The area below the heading and above the footer.
    QRectF BodyRect() const;
    // Places on a page, by position within the page's block; wrapped, ColInPage counts on over
    // the lines and RowInPage is 0.
    QRectF CellRect(int RowInPage, int ColInPage) const;
    // The name of a line of charts, left of it.
    QRectF RowNameRect(int Line) const;
    QRectF ColumnNameRect(int ColInPage) const;
    // Over the columns FirstCol to LastCol of one line: the place of their group's name.
    QRectF GroupNameRect(int FirstCol, int LastCol) const;

private:
    double Cell() const { return fChartSize * fScale + Gap; }
    // The names over a line of charts.
    double NamesHeight() const { return ColumnNameHeight + (fGroups ? GroupNameHeight : 0); }
    // From one line of charts to the next: wrapped lines carry their own names.
    double LinePitch() const { return Cell() + (fWrapped ? NamesHeight() : 0); }
    QRectF GridArea() const;

    int fRows;
    int fCols;
    double fChartSize;
    double fScale = 1;
    int fRowsPerPage = 1;
    int fColsPerPage = 1;
    int fStudyPages = 0;
    bool fGroups = false;
    bool fWrapped = false;
};
