#include "app/output/ChartExport.h"

#include "app/output/ExportPaths.h"
#include "app/output/ExportProgress.h"
#include "app/output/ImageWriterPool.h"
#include "chart/HxChart.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

TChartExport::TChartExport(TExportSource Source, TExportProgress* Progress)
    : fSource(std::move(Source))
    , fProgress(Progress)
{ }

void TChartExport::Run()
{
    using namespace ExportPaths;
    if (fProgress)
        fProgress->Start(static_cast<int>(fSource.Subs.size() * fSource.Analytes.size()));
    const bool userSafe = CanNameFolder(fSource.User);
    const QString userFolder = UserFolder(fSource.Dir, fSource.User);
    if (!FolderReady(userFolder, userSafe))
        ReportFolder(userFolder);
    TImageWriterPool writer;
    for (int col = 0; col < fSource.Subs.size(); ++col) {
        const QString& sub = fSource.Subs[col];
        const QString folder = SubjectFolder(fSource.Dir, fSource.User, sub);
        // A file that failed ends the export before anything more is made.
        writer.ThrowIfFailed();
        if (!FolderReady(folder, userSafe && CanNameFolder(sub))) {
            // The images before this folder come first: a failure among them is what ends the export.
            writer.Finish();
            ReportFolder(folder);
            return;
        }
        if (!WriteSubject(col, folder, writer))
            break;
    }
    writer.Finish();
}

// The folder exists or has been made, with its missing parents. A name that would lead outside the
// picked folder is refused like a folder the system refuses.
bool TChartExport::FolderReady(const QString& Folder, bool NamesAreSafe)
{
    return NamesAreSafe && (QFileInfo(Folder).isDir() || QDir().mkpath(Folder));
}

void TChartExport::ReportFolder(const QString& Folder)
{
    DialogService().ShowMessage(QStringLiteral("Cannot create directory: ") + ExportPaths::Printable(Folder));
}

bool TChartExport::WriteSubject(int Col, const QString& Folder, TImageWriterPool& Writer)
{
    for (int row = 0; row < fSource.Analytes.size(); ++row) {
        WriteChart(row, Col, Folder, Writer);
        ++fDone;
        if (fProgress && !fProgress->Step(fDone))
            return false;
    }
    return true;
}

void TChartExport::WriteChart(int Row, int Col, const QString& Folder, TImageWriterPool& Writer)
{
    const QString& analyte = fSource.Analytes[Row];
    const QString path = ExportPaths::ImagePath(Folder, analyte, fSource.Mode, fSource.Extension);
    Writer.ThrowIfFailed();
    bool own = false;
    THxChart* chart = fSource.GetChart(Row, Col, own);
    if (!chart)
        throw std::logic_error("The grid has no chart for an analyte and subject it lists");
    // The chart shows its labels until its file is written; the grid's charts never do.
    const bool labelled = chart->ShowLabels();
    chart->SetShowLabels(fSource.Labels);
    TChartFile file {chart, path, own, [this, chart, labelled, Row, Col] {
                         chart->SetShowLabels(labelled);
                         if (fSource.ChartWritten)
                             fSource.ChartWritten(Row, Col);
                     }};
    if (fSource.Extension != QLatin1String("png"))
        WriteVector(std::move(file));
    else if (fSource.WriteFile)
        fSource.WriteFile(std::move(file), Writer);
    else
        WritePng(std::move(file), Writer);
}

// Vector files are drawn and written at once, on this thread.
void TChartExport::WriteVector(TChartFile File)
{
    File.Chart->SaveToFile(File.FileName);
    File.Written();
}

// A chart of the export's own is drawn on a worker, beside the next ones; one that the screen or the
// user may touch meanwhile is drawn here, and only its copy goes to a worker. Both draw the same
// pixels: each chart draws into its own pictures, with its own fonts.
void TChartExport::WritePng(TChartFile File, TImageWriterPool& Writer)
{
    THxChart& chart = *File.Chart;
    if (File.Own) {
        // Not painted on screen while a worker draws it, should it come into view meanwhile.
        chart.setUpdatesEnabled(false);
        Writer.Run(
            [&chart, name = File.FileName] {
                chart.Draw();
                chart.Buffer->SaveToFile(name);
            },
            [&chart, written = std::move(File.Written)] {
                chart.setUpdatesEnabled(true);
                written();
            });
        return;
    }
    chart.Draw();
    auto picture = std::make_unique<TBitmap>();
    picture->Assign(*chart.Buffer);
    File.Written();
    Writer.Write(std::move(picture), File.FileName);
}
