#include "app/output/HeadlessExport.h"

#include "app/output/CommandLine.h"
#include "app/output/StudyOutput.h"
#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"
#include "app/study/ShownStudy.h"
#include "app/study/StudyGroups.h"
#include "app/volcano/VolcanoPicture.h"
#include "app/volcano/VolcanoTests.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/TestTable.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"

#include <QSet>
#include <algorithm>

#include <cstdio>

namespace {

// Every copy named is hidden; each one the study does not hold is reported.
bool HideCopies(TShownStudy& Study, const QStringList& Names)
{
    bool ok = true;
    for (const QString& name : Names) {
        const qsizetype copy = Study.Reps() ? FindName(*Study.Reps(), name) : -1;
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

// A name given on the command line as the study spells it, when only letter case differs.
QString AsInStudy(const QStringList& Names, const QString& Given)
{
    const qsizetype at = FindName(Names, Given);
    return at >= 0 ? Names[at] : Given;
}

// The same choices a user makes in the window: investigator, data type, size, log switch, series,
// filter and scale.
bool Select(TShownStudy& Study, const TCommandLine& Line)
{
    if (Line.HasInvestigator)
        Study.ChooseUser(AsInStudy(Study.Users(), Line.Investigator));
    if (Line.HasDataType)
        Study.ChooseMode(AsInStudy(Study.Modes(), Line.DataType));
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
    Study.SetBars(Line.Bars.value_or(TErrorBars::SD));
    Study.SetTimeAxis(Line.TimeAxis.value_or(TTimeAxis::Order));
    return true;
}

// Whether every time point named is one the study has; else says which is not, as a usage error.
bool KnowsTimePoints(const TShownStudy& Study, const QStringList& Names)
{
    const QStringList times = Study.Times() ? *Study.Times() : QStringList();
    const QSet<QString> known(times.begin(), times.end());
    for (const QString& name : Names) {
        if (!known.contains(name)) {
            std::fprintf(stderr, "quiloviewer: --time-order: %s\nTry 'quiloviewer --help'.\n",
                UnknownNameMessage(QStringLiteral("unknown time point"), name, times)
                    .toLocal8Bit()
                    .constData());
            return false;
        }
    }
    return true;
}

// A time point the study does not have is reported with the ones it has.
bool FindTime(const TShownStudy& Study, const std::optional<QString>& Name, int& Position)
{
    if (!Name)
        return true;
    const QStringList Times = Study.Times() ? *Study.Times() : QStringList();
    Position = TimePosition(Times, *Name);
    if (Position < 0)
        DialogService().ShowMessage(UnknownNameMessage(QStringLiteral("Unknown Time Point"), *Name, Times));
    return Position >= 0;
}

// Drawn to scale, the time points without a time are named once; labels that all read as
// negative are named whatever the axis.
void WarnOfTimes(const TShownStudy& Study)
{
    const auto warn = [](const QString& text) {
        std::fprintf(stderr, "quiloviewer: warning: %s\n", text.toLocal8Bit().constData());
    };
    if (Study.Times())
        for (const QString& note : NegativeTimesNotes(*Study.Times()))
            warn(note);
    if (Study.TimeAxis() != TTimeAxis::Scale)
        return;
    if (const QStringList untimed = Study.UntimedTimes(); !untimed.isEmpty())
        warn(UntimedWarning(untimed));
}

bool WriteOverview(const TShownStudy& Study, const TCommandLine& Line)
{
    TOverviewSettings Settings;
    const QStringList Shows {"change", "largest", "value", "zscore"};
    Settings.Choice.Show = static_cast<TOverviewShow>(std::max<qsizetype>(0, Shows.indexOf(Line.Show)));
    Settings.Cluster = Line.Cluster;
    Settings.Limit = Line.Limit;
    if (!FindTime(Study, Line.Time, Settings.Choice.Time)
        || !FindTime(Study, Line.Baseline, Settings.Choice.Baseline))
        return false;
    SaveOverview(MakeOverviewMap(Study, Settings), Line.OverviewFile);
    return true;
}

// A time point or group the study lacks is a usage error that names the study's ones.
bool WriteVolcano(const TShownStudy& Study, const TCommandLine& Line, bool& UsageError)
{
    TVolcanoChoice Choice;
    Choice.Method = Line.Method == QLatin1String("wilcoxon") ? TTestMethod::Wilcoxon : TTestMethod::T;
    Choice.Time = Line.Time;
    Choice.Baseline = Line.Baseline;
    Choice.Compare = Line.Compare;
    try {
        SaveVolcano(VolcanoTestsOf(Study, Choice), Line.VolcanoFile);
    } catch (const EUnknownChoice& Error) {
        std::fprintf(stderr, "quiloviewer: %s\nTry 'quiloviewer --help'.\n", Error.what());
        UsageError = true;
        return false;
    }
    return true;
}

} // namespace

int RunHeadlessExport(const TCommandLine& Line)
{
    TConsoleDialogService console;
    TDialogServiceScope scope(console);
    bool usageError = false;
    const bool finished = TApplication::RunShowingErrors([&] {
        TShownStudy study;
        // A study that loads although it ends early is written; the warning is no error.
        const TLoadWarning warning = study.Load(Line.FileName);
        if (warning != TLoadWarning::None)
            std::fprintf(stderr, "quiloviewer: warning: %s\n",
                LoadWarningText(warning, Line.FileName, LastPointText(*study.Matrix()))
                    .toLocal8Bit()
                    .constData());
        if (!Select(study, Line))
            return false;
        if (!KnowsTimePoints(study, Line.TimeOrder)) {
            usageError = true;
            return false;
        }
        study.SetTimeOrder(Line.TimeOrder);
        if (const QStringList unread = study.UnreadTimes(); !unread.isEmpty())
            std::fprintf(stderr, "quiloviewer: warning: %s\n",
                UnreadTimesWarning(unread, study.AutomaticTimes()).toLocal8Bit().constData());
        WarnOfTimes(study);
        if (!Line.Selection.KeepsAll() && (study.Shown().Rows().empty() || study.Shown().Cols().empty())) {
            DialogService().ShowMessage(
                QStringLiteral("No chart matches the analytes and subjects asked for"));
            return false;
        }
        if (Line.Mode == TRunMode::Overview)
            return WriteOverview(study, Line);
        if (Line.Mode == TRunMode::Volcano)
            return WriteVolcano(study, Line, usageError);
        if (Line.Mode == TRunMode::Report)
            WriteStudyReport(study, Line.ReportFile, nullptr);
        else
            ExportShownCharts(study, Line.ExportDir, Line.ExportFormat, nullptr, Line.Labels);
        return true;
    });
    if (usageError)
        return 2;
    return finished && console.MessageCount() == 0 ? 0 : 1;
}
