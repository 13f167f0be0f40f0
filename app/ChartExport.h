#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class THxChart;
class TExportProgress;
class TImageWriterPool;

// What an export reads from the window.
struct TExportSource
{
    QString Dir; // the folder the user picked
    QString User;
    QString Mode;
    QStringList Subs;
    QStringList Analytes;
    // The chart of Analytes[Row] and Subs[Col].
    std::function<THxChart*(int Row, int Col)> GetChart;
    // Called after a chart's picture has been taken, so that its owner may let go of its pixels.
    std::function<void(int Row, int Col)> ChartWritten;
    // Writes one chart's file, here or through Writer; it must take what it needs of the chart
    // before it returns, since the chart may go right afterwards. Unset: the PNG writer.
    std::function<void(THxChart& Chart, const QString& FileName, TImageWriterPool& Writer)> WriteFile;
};

// Writes every chart as Dir/User/Subject/Analyte_Mode.png, subject by subject. Each file gets the
// chart of its own analyte and subject, also when two names differ only in letter case. A folder that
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
    // Draws the chart here, on the GUI thread where fonts live; the copy is encoded on a worker.
    static void WritePng(THxChart& Chart, const QString& FileName, TImageWriterPool& Writer);

    TExportSource fSource;
    TExportProgress* fProgress;
    int fDone = 0;
};
