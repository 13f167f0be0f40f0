#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class THxChart;
class TExportProgress;
class TImageWriterPool;

// One chart file to be written. Own tells that the chart was made for the export alone: nothing
// else (the screen, the user) touches it until Written is called, so it may be drawn on a worker
// thread. Written must be called once the chart is no longer needed, on the export's thread.
struct TChartFile
{
    THxChart* Chart;
    QString FileName;
    bool Own;
    std::function<void()> Written;
};

// Writes one chart's file, here or through Writer.
using TChartFileWriter = std::function<void(TChartFile File, TImageWriterPool& Writer)>;

// What an export writes: the study's names and choices, and where its charts come from.
struct TExportSource
{
    QString Dir; // the folder the user picked
    QString User;
    QString Mode;
    QStringList Subs;
    QStringList Analytes;
    // The chart of Analytes[Row] and Subs[Col]; Own is set when it was made for the export alone.
    std::function<THxChart*(int Row, int Col, bool& Own)> GetChart;
    // Called once a chart's file no longer needs the chart, so that its owner may let go of it.
    std::function<void(int Row, int Col)> ChartWritten;
    // The writer of one chart's file; unset: the PNG writer.
    TChartFileWriter WriteFile;
    // The image format: "png" (pixels), "svg" or "pdf" (vectors).
    QString Extension = QStringLiteral("png");
    // Whether the pictures carry their labels (title lines and legend); without, the files are
    // the charts as the grid shows them.
    bool Labels = false;
};

// Writes every chart as Dir/User/Subject/Analyte_Mode.png (or .svg, .pdf), subject by subject. Each file gets
// the chart of its own analyte and subject, also when two names differ only in letter case. A folder that
// cannot be made is reported as "Cannot create directory: " + folder; for the investigator's
// folder the export goes on, for a subject's it ends there. A file that cannot be written ends
// the export with an error naming it: no further folder is made and no further chart drawn; images
// written before stay.
class TChartExport
{
public:
    TChartExport(TExportSource Source, TExportProgress* Progress);

    void Run();

private:
    static bool FolderReady(const QString& Folder, bool NamesAreSafe);
    static void ReportFolder(const QString& Folder);
    // Writes the charts of one subject; false when the user stopped the export.
    bool WriteSubject(int Col, const QString& Folder, TImageWriterPool& Writer);
    void WriteChart(int Row, int Col, const QString& Folder, TImageWriterPool& Writer);
    static void WritePng(TChartFile File, TImageWriterPool& Writer);
    static void WriteVector(TChartFile File);

    TExportSource fSource;
    TExportProgress* fProgress;
    int fDone = 0;
};
