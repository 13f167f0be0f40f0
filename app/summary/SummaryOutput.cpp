/*
 * Writes group-summary charts outside the window, as image files or as a PDF report, and runs the
 * --summary command line. Both writers build one TSummaryContent and a TSummaryCharts that makes a
 * chart when the exporter asks for a row and deletes it once written, so only charts in flight
 * hold memory. Summarise loads the study, applies the groups table, makes the command line's
 * choices and picks a writer by the target's suffix.
 */
#include "app/summary/SummaryOutput.h"

#include "matrix/TimeOrder.h"

#include "app/output/ChartExport.h"
#include "app/output/CommandLine.h"
#include "app/output/Report.h"
#include "app/study/ChartContent.h"
#include "app/study/ShownStudy.h"
#include "app/study/StudyGroups.h"
#include "app/summary/SummaryChart.h"
#include "chart/HxChart.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"

#include <QFileInfo>
#include <QHash>
#include <cstdio>

namespace {

// The summary charts of one output, each made when asked for and let go once written.
class TSummaryCharts
{
public:
    // fContent is held by reference, so Content must outlive this object; both writers declare it
    // as a local before this one.
    TSummaryCharts(const TSummaryContent& Content, int Size, const std::vector<bool>& GroupShown)
        : fContent(Content)
        , fSize(Size)
        , fGroupShown(GroupShown)
    { }
    // Charts not yet written when the export ends are deleted here.
    ~TSummaryCharts() { qDeleteAll(fCharts); }

    THxChart* Take(int Row)
    {
        auto* chart = new THxChart;
        // A row asked for again gets a new chart, and the one made before for it is deleted.
        delete fCharts.value(Row);
        fCharts.insert(Row, chart);
        SetGridLook(*chart);
        chart->resize(fSize, fSize);
        FillSummaryChart(*chart, fContent, Row, fGroupShown);
        return chart;
    }
    void Written(int Row) { delete fCharts.take(Row); }

private:
    const TSummaryContent& fContent;
    int fSize;
    std::vector<bool> fGroupShown;
    QHash<int, THxChart*> fCharts;
};

const QString Column = QStringLiteral("groups");

void Warn(const QString& Text)
{
    // Warnings go straight to standard error, not through the dialog service, so they do not count
    // as messages for the exit code.
    std::fprintf(stderr, "quiloviewer: warning: %s\n", Text.toLocal8Bit().constData());
}

// The same choices the window makes: investigator, data type, size, log switch and filter.
void Select(TShownStudy& Study, const TCommandLine& Line)
{
    if (Line.HasInvestigator)
        Study.ChooseUser(Line.Investigator);
    if (Line.HasDataType)
        Study.ChooseMode(Line.DataType);
    Study.SetChartSize(Line.Size);
    Study.SetLog(Line.Log);
    Study.SetSelection(Line.Selection);
    // Without a time axis on the command line, times are shown in order.
    Study.SetTimeAxis(Line.TimeAxis.value_or(TTimeAxis::Order));
}

bool Summarise(const TCommandLine& Line)
{
    TShownStudy study;
    const TLoadWarning warning = study.Load(Line.FileName);
    if (warning != TLoadWarning::None)
        Warn(LoadWarningText(warning, Line.FileName));
    const QString unknown = ApplyGroupsTable(study, Line.GroupsFile);
    if (!unknown.isEmpty())
        Warn(unknown);
    // Without a named table or one beside the study there is nothing to summarise; the message
    // makes the exit code 1.
    if (!study.GroupsTable()) {
        DialogService().ShowMessage(QStringLiteral("No groups table for %1: name one with --groups or put "
                                                   "%2.groups.tsv beside the study")
                                        .arg(Line.FileName, QFileInfo(Line.FileName).completeBaseName()));
        return false;
    }
    Select(study, Line);
    if (study.TimeAxis() == TTimeAxis::Scale)
        if (const QStringList untimed = study.UntimedTimes(); !untimed.isEmpty())
            Warn(UntimedWarning(untimed));
    // Nothing is written when the filter leaves no analyte or no subject.
    if (!study.HasNames() || study.Shown().Rows().empty() || study.Shown().Cols().empty()) {
        DialogService().ShowMessage(QStringLiteral("No chart matches the analytes and subjects asked for"));
        return false;
    }
    if (Line.SummaryTarget.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        WriteSummaryReport(study, Line.SummaryTarget, {}, nullptr);
    else
        WriteSummaryCharts(study, Line.SummaryTarget, Line.ExportFormat, Line.Labels, {}, nullptr);
    return true;
}

} // namespace

int WriteSummaryCharts(const TShownStudy& Study, const QString& Dir, const QString& Extension, bool Labels,
    const std::vector<bool>& GroupShown, TExportProgress* Progress)
{
    const TSummaryContent content = SummaryContentOf(Study);
    TSummaryCharts charts(content, Study.ChartSize(), GroupShown);
    TExportSource source;
    source.Dir = Dir;
    source.User = content.User;
    source.Mode = content.Mode;
    source.Subs = {Column};
    source.Analytes = content.Analytes;
    source.Extension = Extension;
    source.Labels = Labels;
    // Each request makes a fresh chart for the row; the column argument is not used, since the
    // summary has the one "groups" column.
    source.GetChart = [&](int row, int, bool& own) {
        own = true;
        return charts.Take(row);
    };
    int written = 0;
    // written counts only the charts the export reports as done.
    source.ChartWritten = [&](int row, int) {
        charts.Written(row);
        ++written;
    };
    TChartExport(source, Progress).Run();
    return written;
}

bool WriteSummaryReport(const TShownStudy& Study, const QString& FileName,
    const std::vector<bool>& GroupShown, TExportProgress* Progress)
{
    const TSummaryContent content = SummaryContentOf(Study);
    TSummaryCharts charts(content, Study.ChartSize(), GroupShown);
    TReportSource source;
    source.StudyName = QFileInfo(Study.StudyFile()).fileName();
    source.User = content.User;
    source.Mode = content.Mode;
    source.Log = Study.Log();
    source.TimeToScale = content.Axis == TTimeAxis::Scale;
    source.Subs = {QStringLiteral("Group summary")};
    source.Analytes = content.Analytes;
    const QStringList& groups = content.Groups.Groups();
    // The report's legend lists only the shown groups, coloured by their position in the full
    // list, as the charts colour them.
    for (int g = 0; g < groups.size(); ++g)
        if (GroupIsShown(GroupShown, g))
            source.Legend.push_back({groups[g], GroupColor(g)});
    source.AnalyteFilter = Study.Selection().Analytes.Text().trimmed();
    source.SubjectFilter = Study.Selection().Subjects.Text().trimmed();
    source.ChartSize = Study.ChartSize();
    source.GetChart = [&](int row, int) { return charts.Take(row); };
    source.ChartWritten = [&](int row, int) { charts.Written(row); };
    return TStudyReport(source, Progress).Write(FileName);
}

int RunHeadlessSummary(const TCommandLine& Line)
{
    TConsoleDialogService console;
    TDialogServiceScope scope(console);
    const bool finished = TApplication::RunShowingErrors([&] { return Summarise(Line); });
    // A run that did not finish, or any shown message, gives 1.
    return finished && console.MessageCount() == 0 ? 0 : 1;
}
