/*
 * Builds what the chart export and the report read from a shown study, and hands them its charts
 * one at a time. ReportSourceOf and ExportSourceOf copy names, settings and legend out of the
 * study, while the report's drawing callbacks keep a reference to it. TStudyCharts makes a chart
 * on request through the study's grid fill, keeps it under its cell until the writer reports it
 * written and then deletes it, so only the charts being written stay in memory. ExportShownCharts
 * and WriteStudyReport wire the source's callbacks to such a TStudyCharts, run the writer and then
 * hand freed memory back.
 */
#include "app/output/StudyOutput.h"

#include "app/output/MemoryTuning.h"
#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"
#include "app/study/ChartContent.h"
#include "app/study/Palette.h"
#include "app/study/ShownStudy.h"
#include "app/volcano/VolcanoPicture.h"
#include "app/volcano/VolcanoTests.h"
#include "chart/HxChart.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

qint64 CellKey(int Row, int Col)
{
    // Row in the high 32 bits, column in the low; the cast through quint32 zero-extends the
    // column, so it cannot spill into the row bits. Row 2, Col 5 gives 2 * 2^32 + 5.
    return (static_cast<qint64>(Row) << 32) | static_cast<quint32>(Col);
}

} // namespace

TExportSource ExportSourceOf(
    const TShownStudy& Study, const QString& Dir, TExportCharts Which, const QString& Extension)
{
    TExportSource source;
    source.Dir = Dir;
    source.User = Study.User();
    source.Mode = Study.Mode();
    if (Which == TExportCharts::Shown) {
        source.Analytes = Study.ShownAnalytes();
        source.Subs = Study.ShownSubs();
    } else if (Study.Subs() && Study.Analytes()) {
        source.Analytes = *Study.Analytes();
        source.Subs = *Study.Subs();
    }
    source.Extension = Extension;
    return source;
}

TReportSource ReportSourceOf(const TShownStudy& Study)
{
    TReportSource source;
    source.StudyName = QFileInfo(Study.StudyFile()).fileName();
    source.User = Study.User();
    source.Mode = Study.Mode();
    source.Log = Study.Log();
    source.Bars = Study.Bars();
    source.TimeToScale = Study.TimeAxis() == TTimeAxis::Scale;
    source.Analytes = Study.ShownAnalytes();
    source.Subs = Study.ShownSubs();
    // The report heads the columns of each group with its name, as the window's band does.
    if (const TSubjectGroups* groups = Study.Groups())
        for (const QString& sub : source.Subs) {
            // A subject the groups do not know (negative GroupOf) is headed with NoGroup, so
            // SubGroups stays parallel to Subs.
            const int group = groups->GroupOf(sub);
            source.SubGroups << (group < 0 ? TSubjectGroups::NoGroup() : groups->Groups().at(group));
        }
    const int copies = Study.Reps() ? static_cast<int>(Study.Reps()->size()) : 0;
    for (int i = 0; i < copies; ++i)
        if (Study.CopyShown(i))
            source.Legend.push_back({QStringLiteral("Copy ") + Study.Reps()->at(i), PaletteColor(i)});
    if (Study.MeanShown())
        source.Legend.push_back({QStringLiteral("Mean"), MeanColor(copies)});
    source.Mean = Study.MeanShown();
    source.AnalyteFilter = Study.Selection().Analytes.Text().trimmed();
    source.SubjectFilter = Study.Selection().Subjects.Text().trimmed();
    source.SameScale = Study.SameScale();
    source.ChartSize = Study.ChartSize();
    // The overview as the report's map of the study: change from baseline in cluster order, made
    // when its page is drawn.
    source.DrawOverview = [&Study](QPainter& Painter, const QRectF& Area) {
        TOverviewSettings settings;
        settings.Cluster = true;
        DrawOverviewInto(Painter, MakeOverviewMap(Study, settings), Area);
    };
    // What changed from the first time point to the last in all the subjects shown, by the paired t.
    if (Study.Times() && Study.Times()->size() > 1)
        source.DrawWhatChanged = [&Study](QPainter& Painter, const QRectF& Area) {
            DrawWhatChangedPage(Painter, VolcanoTestsOf(Study, {}), Area);
        };
    return source;
}

TStudyCharts::TStudyCharts(const TShownStudy& Study)
    : fShown(Study.Shown())
    , fFill(Study.Fill())
    , fSize(Study.ChartSize())
{ }

TStudyCharts::~TStudyCharts()
{
    // Deletes any chart that was taken but never reported written.
    qDeleteAll(fCharts);
}

THxChart* TStudyCharts::Take(int Row, int Col)
{
    // Without a fill there is nothing to draw the charts from, so every cell yields null.
    if (!fFill)
        return nullptr;
    auto* chart = new THxChart;
    // A second Take of the same cell deletes the earlier chart first; for a new cell value() gives
    // null, and deleting it does nothing.
    delete fCharts.value(CellKey(Row, Col));
    fCharts.insert(CellKey(Row, Col), chart);
    SetGridLook(*chart);
    // The chart is sized before it is filled, so it is filled at the size it will be written at.
    chart->resize(fSize, fSize);
    fFill->FillAt(*chart, Row, Col);
    return chart;
}

void TStudyCharts::Written(int Row, int Col)
{
    // take() removes the entry as well, so the destructor will not delete it again; an unknown
    // cell gives null.
    delete fCharts.take(CellKey(Row, Col));
}

void ExportShownCharts(const TShownStudy& Study, const QString& Dir, const QString& Extension,
    TExportProgress* Progress, bool Labels)
{
    if (!Study.HasNames())
        return;
    TExportSource source = ExportSourceOf(Study, Dir, TExportCharts::Shown, Extension);
    source.Labels = Labels;
    TStudyCharts charts(Study);
    source.GetChart = [&](int row, int col, bool& own) {
        own = true;
        return charts.TakeShown(row, col);
    };
    source.ChartWritten = [&](int row, int col) { charts.WrittenShown(row, col); };
    // Runs GiveBackFreedMemory on every exit, also by exception; being declared after charts, it
    // runs before charts' destructor.
    const auto giveBack = qScopeGuard([] { GiveBackFreedMemory(); });
    TChartExport(source, Progress).Run();
}

bool WriteStudyReport(const TShownStudy& Study, const QString& FileName, TExportProgress* Progress)
{
    if (!Study.HasNames())
        return false;
    TReportSource source = ReportSourceOf(Study);
    TStudyCharts charts(Study);
    source.GetChart = [&](int row, int col) { return charts.TakeShown(row, col); };
    source.ChartWritten = [&](int row, int col) { charts.WrittenShown(row, col); };
    const auto giveBack = qScopeGuard([] { GiveBackFreedMemory(); });
    // Returns Write's result, which is false when the report was not written.
    return TStudyReport(source, Progress).Write(FileName);
}
