#include "app/summary/SummaryOutput.h"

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
    TSummaryCharts(const TSummaryContent& Content, int Size)
        : fContent(Content)
        , fSize(Size)
    { }
    ~TSummaryCharts() { qDeleteAll(fCharts); }

    THxChart* Take(int Row)
    {
        auto* chart = new THxChart;
        delete fCharts.value(Row);
        fCharts.insert(Row, chart);
        SetGridLook(*chart);
        chart->resize(fSize, fSize);
        FillSummaryChart(*chart, fContent, Row);
        return chart;
    }
    void Written(int Row) { delete fCharts.take(Row); }

private:
    const TSummaryContent& fContent;
    int fSize;
    QHash<int, THxChart*> fCharts;
};

const QString Column = QStringLiteral("groups");

void Warn(const QString& Text)
{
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
}

TSummaryContent ContentOf(const TShownStudy& Study)
{
    TSummaryContent content;
    content.Mat = Study.Matrix();
    content.User = Study.User();
    content.Mode = Study.Mode();
    content.Reps = *Study.Reps();
    content.Times = *Study.Times();
    content.Scale = Study.Log() ? TValueScale::Log : TValueScale::Linear;
    content.Analytes = Study.ShownAnalytes();
    content.Groups = TSubjectGroups(*Study.GroupsTable(), Study.ShownSubs());
    return content;
}

void WriteCharts(const TShownStudy& Study, const TSummaryContent& Content, const TCommandLine& Line)
{
    TSummaryCharts charts(Content, Study.ChartSize());
    TExportSource source;
    source.Dir = Line.SummaryTarget;
    source.User = Content.User;
    source.Mode = Content.Mode;
    source.Subs = {Column};
    source.Analytes = Content.Analytes;
    source.Extension = Line.ExportFormat;
    source.Labels = Line.Labels;
    source.GetChart = [&](int row, int, bool& own) {
        own = true;
        return charts.Take(row);
    };
    source.ChartWritten = [&](int row, int) { charts.Written(row); };
    TChartExport(source, nullptr).Run();
}

void WriteReport(const TShownStudy& Study, const TSummaryContent& Content, const TCommandLine& Line)
{
    TSummaryCharts charts(Content, Study.ChartSize());
    TReportSource source;
    source.StudyName = QFileInfo(Study.StudyFile()).fileName();
    source.User = Content.User;
    source.Mode = Content.Mode;
    source.Log = Study.Log();
    source.Subs = {QStringLiteral("Group summary")};
    source.Analytes = Content.Analytes;
    for (int g = 0; g < Content.Groups.Groups().size(); ++g)
        source.Legend.push_back({Content.Groups.Groups()[g], GroupColor(g)});
    source.AnalyteFilter = Study.Selection().Analytes.Text().trimmed();
    source.SubjectFilter = Study.Selection().Subjects.Text().trimmed();
    source.ChartSize = Study.ChartSize();
    source.GetChart = [&](int row, int) { return charts.Take(row); };
    source.ChartWritten = [&](int row, int) { charts.Written(row); };
    TStudyReport(source, nullptr).Write(Line.SummaryTarget);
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
    if (!study.GroupsTable()) {
        DialogService().ShowMessage(QStringLiteral("No groups table for %1: name one with --groups or put "
                                                   "%2.groups.tsv beside the study")
                                        .arg(Line.FileName, QFileInfo(Line.FileName).completeBaseName()));
        return false;
    }
    Select(study, Line);
    if (!study.HasNames() || study.Shown().Rows().empty() || study.Shown().Cols().empty()) {
        DialogService().ShowMessage(QStringLiteral("No chart matches the analytes and subjects asked for"));
        return false;
    }
    const TSummaryContent content = ContentOf(study);
    if (Line.SummaryTarget.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        WriteReport(study, content, Line);
    else
        WriteCharts(study, content, Line);
    return true;
}

} // namespace

int RunHeadlessSummary(const TCommandLine& Line)
{
    TConsoleDialogService console;
    TDialogServiceScope scope(console);
    const bool finished = TApplication::RunShowingErrors([&] { return Summarise(Line); });
    return finished && console.MessageCount() == 0 ? 0 : 1;
}
