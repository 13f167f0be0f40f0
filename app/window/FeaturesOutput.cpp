#include "app/output/MemoryTuning.h"
#include "app/study/StudyFile.h"
#include "app/window/ChartGrid.h"
#include "app/window/ExportProgressDialog.h"
#include "app/window/Features.h"
#include "app/window/OutputCharts.h"
#include "app/window/Settings.h"
#include "app/window/StatusMessages.h"
#include "matrix/FeatureMatrix.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScrollArea>

namespace {

// Leading and trailing characters of code 32 or less removed (control characters included).
QString TrimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

// Save proposes the study's own file; a study read from a table is saved as a new ".fmat" file
// beside it, never over the table. The saved file is the study's file from then on.
void TFeatures::SaveBtnClick()
{
    if (!fStudy.Matrix() || fExporting)
        return;
    const QFileInfo table(fStudy.StudyFile());
    QString name = fStudy.FromTable()
        ? table.dir().filePath(table.completeBaseName() + QStringLiteral(".fmat"))
        : fStudy.StudyFile();
    if (name.isEmpty())
        name = TrimControl(fStudy.Matrix()->Title);
    if (!DialogService().SaveFile(
            QStringLiteral("Save"), QStringLiteral("Data File|*.fmat"), QStringLiteral(".fmat"), name))
        return;
    if (fStudy.FromTable() && (IsTableFile(name) || QFileInfo(name) == table)) {
        DialogService().ShowMessage(QStringLiteral(
            "A study read from a table is saved as a new .fmat file; the table stays as it is"));
        return;
    }
    fStudy.Matrix()->SaveToFile(name);
    fStudy.SetStudyFile(name);
    Recent.Add(name);
    ShowTitle();
    Status->StudySaved(name);
}

void TFeatures::ExportBtnClick()
{
    if (fExporting)
        return;
    QString dir;
    const QString last = fSettings ? fSettings->Folder(TViewerSettings::TFolder::Export) : QString();
    // The files are the grid's charts unless the user asks for labelled pictures.
    bool labels = false;
    if (!DialogService().SelectDirectoryWithOption(
            QStringLiteral("Select Directory"), last, QStringLiteral("Label the pictures"), labels, dir))
        return;
    if (User->currentIndex() < 0)
        return;
    if (fSettings)
        fSettings->SetFolder(TViewerSettings::TFolder::Export, dir);
    TExportProgressDialog progress(this);
    if (SummaryShown())
        ExportSummaryTo(dir, &progress, QStringLiteral("png"), labels);
    else
        ExportTo(dir, &progress, TExportCharts::All, QStringLiteral("png"), labels);
}

// A file output hands events on so that the window repaints and Cancel works; the controls that
// would change the charts being written take no input meanwhile.
void TFeatures::SetExporting(bool On)
{
    fExporting = On;
    Panel1->setEnabled(!On);
    ScrollBox->setEnabled(!On);
}

void TFeatures::ExportTo(
    const QString& Dir, TExportProgress* Progress, TExportCharts Which, const QString& Extension, bool Labels)
{
    if (!fStudy.Subs() || !fStudy.Analytes() || fExporting)
        return;
    SetExporting(true);
    const auto done = qScopeGuard([this] { SetExporting(false); });
    TExportSource source = ExportSourceOf(fStudy, Dir, Which, Extension);
    source.Labels = Labels;
    const bool shown = Which == TExportCharts::Shown;
    // The grid's cell of an exported chart; none (-1) for a chart the filter hides, which is drawn
    // by the one stand-in chart and so is never the export's own.
    const auto cellOf = [this, shown](int row, int col) {
        return shown ? QPoint(col, row) : QPoint(Shown().ColOf(col), Shown().RowOf(row));
    };
    TOutputCharts outputs(*Grid);
    source.GetChart = [this, &outputs, cellOf, shown](int row, int col, bool& made) {
        const QPoint cell = cellOf(row, col);
        made = cell.x() >= 0 && cell.y() >= 0 && outputs.Take(cell.y(), cell.x());
        return shown ? Grid->GetChart(row, col) : GetChart(row, col);
    };
    int written = 0;
    source.ChartWritten = [&outputs, &written, cellOf](int row, int col) {
        const QPoint cell = cellOf(row, col);
        outputs.Written(cell.y(), cell.x());
        ++written;
    };
    const auto giveBack = qScopeGuard([] { GiveBackFreedMemory(); });
    TCountingProgress counting(Progress);
    TChartExport(source, &counting).Run();
    if (counting.Cancelled())
        Status->ExportCancelled(written, counting.Total(), Dir);
    else
        Status->ExportDone(written, Dir);
}

void TFeatures::ReportClick()
{
    if (fExporting || !fStudy.Subs() || !fStudy.Analytes())
        return;
    const QString file = fStudy.StudyFile();
    QString name = QFileInfo(file).completeBaseName();
    const QString last = fSettings ? fSettings->Folder(TViewerSettings::TFolder::Report) : QString();
    const QDir folder = last.isEmpty() ? QFileInfo(file).dir() : QDir(last);
    if (!name.isEmpty())
        name = folder.filePath(
            name + (SummaryShown() ? QStringLiteral("_summary.pdf") : QStringLiteral(".pdf")));
    if (!DialogService().SaveFile(
            QStringLiteral("Save report"), QStringLiteral("PDF document|*.pdf"), QStringLiteral("pdf"), name))
        return;
    if (fSettings)
        fSettings->SetFolderOfFile(TViewerSettings::TFolder::Report, name);
    TExportProgressDialog progress(this, QStringLiteral("Report"), QStringLiteral("Writing the report..."));
    if (SummaryShown())
        SaveSummaryReport(name, &progress);
    else
        WriteReport(name, &progress);
}

bool TFeatures::WriteReport(const QString& FileName, TExportProgress* Progress)
{
    if (!fStudy.HasNames() || fExporting)
        return false;
    SetExporting(true);
    const auto done = qScopeGuard([this] { SetExporting(false); });
    TReportSource source = ReportSourceOf(fStudy);
    TOutputCharts outputs(*Grid);
    source.GetChart = [this, &outputs](int row, int col) {
        outputs.Take(row, col);
        return Grid->GetChart(row, col);
    };
    source.ChartWritten = [&outputs](int row, int col) { outputs.Written(row, col); };
    const auto giveBack = qScopeGuard([] { GiveBackFreedMemory(); });
    TStudyReport report(source, Progress);
    if (!report.Write(FileName))
        return false;
    Status->ReportSaved(FileName, report.PageCount());
    return true;
}
