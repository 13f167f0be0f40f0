#include "app/output/HeadlessExport.h"

#include "app/output/CommandLine.h"
#include "app/output/StudyOutput.h"
#include "app/study/ShownStudy.h"
#include "app/study/StudyGroups.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"

#include <cstdio>

namespace {

// Every copy named is hidden; each one the study does not hold is reported.
bool HideCopies(TShownStudy& Study, const QStringList& Names)
{
    bool ok = true;
    for (const QString& name : Names) {
        const qsizetype copy = Study.Reps() ? Study.Reps()->indexOf(name) : -1;
        if (copy < 0) {
            DialogService().ShowMessage(UnknownNameMessage(
                QStringLiteral("Unknown Copy"), name, Study.Reps() ? *Study.Reps() : QStringList()));
            ok = false;
            continue;
        }
        Study.SetCopyShown(static_cast<int>(copy), false);
    }
    return ok;
}

// The same choices a user makes in the window: investigator, data type, size, log switch, series,
// filter and scale.
bool Select(TShownStudy& Study, const TCommandLine& Line)
{
    if (Line.HasInvestigator)
        Study.ChooseUser(Line.Investigator);
    if (Line.HasDataType)
        Study.ChooseMode(Line.DataType);
    Study.SetChartSize(Line.Size);
    Study.SetLog(Line.Log);
    Study.SetMeanShown(Line.Mean);
    if (!HideCopies(Study, Line.HiddenCopies))
        return false;
    // The columns by group and the filter's group:NAME, from the table named or the one beside.
    const QString unknown = ApplyGroupsTable(Study, Line.GroupsFile);
    if (!unknown.isEmpty())
        std::fprintf(stderr, "quiloviewer: warning: %s\n", unknown.toLocal8Bit().constData());
    Study.SetSelection(Line.Selection);
    Study.SetSameScale(Line.SameScale);
    return true;
}

} // namespace

int RunHeadlessExport(const TCommandLine& Line)
{
    TConsoleDialogService console;
    TDialogServiceScope scope(console);
    const bool finished = TApplication::RunShowingErrors([&] {
        TShownStudy study;
        // A study that loads although it ends early is written; the warning is no error.
        const TLoadWarning warning = study.Load(Line.FileName);
        if (warning != TLoadWarning::None)
            std::fprintf(stderr, "quiloviewer: warning: %s\n",
                LoadWarningText(warning, Line.FileName).toLocal8Bit().constData());
        if (!Select(study, Line))
            return false;
        if (!Line.Selection.KeepsAll() && (study.Shown().Rows().empty() || study.Shown().Cols().empty())) {
            DialogService().ShowMessage(
                QStringLiteral("No chart matches the analytes and subjects asked for"));
            return false;
        }
        if (Line.Mode == TRunMode::Report)
            WriteStudyReport(study, Line.ReportFile, nullptr);
        else
            ExportShownCharts(study, Line.ExportDir, Line.ExportFormat, nullptr, Line.Labels);
        return true;
    });
    return finished && console.MessageCount() == 0 ? 0 : 1;
}
