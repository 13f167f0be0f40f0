#pragma once

#include "matrix/ErrorBars.h"
#include "platform/AlphaColor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QPainter;
class QRectF;
class TCanvas;
class THxChart;
class TExportProgress;
class TVectorDocument;
struct TReportPage;
class TReportLayout;

// A row of the report's legend: a copy (or "Mean") and its series colour.
struct TReportLegendEntry
{
    QString Name;
    TAlphaColor Color = 0;
};

// What a report writes: the study's names and choices, and where its charts come from.
struct TReportSource
{
    QString StudyName; // the study file's name
    QString User;
    QString Mode;
    bool Log = false;
    TErrorBars Bars = TErrorBars::SD;
    bool TimeToScale = false; // the time points stand at their times, not at equal steps
    QStringList Subs;
    QStringList Analytes;
    // With a groups table, the group of each of Subs (empty for a subject in none); else empty.
    QStringList SubGroups;
    std::vector<TReportLegendEntry> Legend; // the series the charts show, in legend order
    bool Mean = false; // the mean is among them
    // The filter texts that chose the charts (empty when unused) and whether each row shares
    // one value range.
    QString AnalyteFilter;
    QString SubjectFilter;
    bool SameScale = false;
    QDate Date; // the day the heading names; invalid: today
    int ChartSize = 256;
    // The chart of Analytes[Row] and Subs[Col].
    std::function<THxChart*(int Row, int Col)> GetChart;
    // Called after a chart has been drawn, so that its owner may let go of its pixels.
    std::function<void(int Row, int Col)> ChartWritten;
    // Draws the overview of the charts into Area of a page; when set, the overview has a page of
    // its own after the contents.
    std::function<void(QPainter& Painter, const QRectF& Area)> DrawOverview;
    // Draws what changed (the volcano and the tests with the smallest q) into Area of a page; when
    // set, it has a page of its own after the overview.
    std::function<void(QPainter& Painter, const QRectF& Area)> DrawWhatChanged;

    // The pages between the contents and the charts that show the study whole.
    int StudyPageCount() const { return (DrawOverview ? 1 : 0) + (DrawWhatChanged ? 1 : 0); }
};

// Writes every chart of the grid into one PDF file as vectors, on pages laid out by TReportLayout,
// each headed with what made the report (study, investigator, data type, scale, mean, filters,
// shared scale, date) and the legend, and numbered. Contents pages come first: the page of every
// block of analytes and subjects; the overview and what changed follow them when the source draws them. The
// names head the rows and columns once, so the charts are drawn without their own title and value-axis title;
// with groups, each group's name heads its columns as the window's band does.
class TStudyReport
{
public:
    TStudyReport(TReportSource Source, TExportProgress* Progress);

    // Writes the report into FileName (replaced only when the whole report is written); false
    // when the user stopped it, and then nothing is written. Raises "Cannot create file ...".
    bool Write(const QString& FileName);
    // The pages Write writes.
    int PageCount() const;

private:
    TReportLayout Layout() const;
    bool DrawPage(
        TVectorDocument& Document, TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page);
    void DrawHeading(TCanvas& Text, const TReportLayout& Layout) const;
    // The Index-th page that shows the study whole: the overview, then what changed.
    void DrawStudyPage(
        TVectorDocument& Document, TCanvas& Text, const TReportLayout& Layout, int Index, int Number) const;
    void DrawChart(TVectorDocument& Document, THxChart& Chart, const QRectF& Cell, double Scale) const;
    void DrawContents(TCanvas& Text, const TReportLayout& Layout, int Index) const;
    void DrawLegend(TCanvas& Text, double Left, double Top, double Right) const;
    void DrawNames(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const;
    void DrawGroups(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const;
    void DrawFooter(TCanvas& Text, const TReportLayout& Layout, const TReportPage& Page) const;

    TReportSource fSource;
    TExportProgress* fProgress;
    int fDone = 0;
};
