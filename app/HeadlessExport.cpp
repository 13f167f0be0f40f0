/*
 * Runs an export or a report without a display by driving a feature window the way a user would.
 * Every dialog message goes to a console service for the length of the run. The study is loaded,
 * the command line's choices are applied through Select and HideCopies, and the chart selection
 * and scale are set. It then writes either a report file or the shown charts, and the process
 * result treats any message shown as a failure.
 */
#include "app/HeadlessExport.h"

#include "app/CommandLine.h"
#include "app/Features.h"
#include "app/Legend.h"
#include "app/Switch.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSlider>

namespace {

// Selects the item named Name (exactly); shows Unknown and answers false when there is none.
bool Choose(QComboBox& Box, const QString& Name, const QString& Unknown)
{
    const int i = Box.findText(Name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        DialogService().ShowMessage(Unknown);
        return false;
    }
    Box.setCurrentIndex(i);
    return true;
}

// Reports each unknown name and goes on hiding the rest, so one run lists every bad name. The
// legend row hidden is the name's position in Reps, and with no Reps every name counts as unknown.
bool HideCopies(TFeatures& Window, const QStringList& Names)
{
    bool ok = true;
    for (const QString& name : Names) {
        const qsizetype row = Window.Reps() ? Window.Reps()->indexOf(name) : -1;
        if (row < 0) {
            DialogService().ShowMessage(QStringLiteral("Unknown Copy"));
            ok = false;
            continue;
        }
        Window.Legend->SetRowChecked(static_cast<int>(row), false);
    }
    return ok;
}

// The same steps a user takes in the window: investigator, data type, size, log switch, legend.
bool Select(TFeatures& Window, const TCommandLine& Line)
{
    if (Line.HasInvestigator && !Choose(*Window.User, Line.Investigator, QStringLiteral("Unknown User")))
        return false;
    if (Line.HasDataType && !Choose(*Window.Mode, Line.DataType, QStringLiteral("Unknown Data Type")))
        return false;
    Window.SizeBar->setValue(Line.Size);
    Window.LogSwitch->setChecked(Line.Log);
    // The last legend row follows the Mean flag; the count check keeps an empty legend from being
    // asked for row -1.
    if (Window.Legend->count() > 0)
        Window.Legend->SetRowChecked(Window.Legend->count() - 1, Line.Mean);
    return HideCopies(Window, Line.HiddenCopies);
}

} // namespace

int RunHeadlessExport(const TCommandLine& Line)
{
    TConsoleDialogService console;
    TDialogServiceScope scope(console);
    const bool finished = TApplication::RunShowingErrors([&] {
        TFeatures window;
        window.LoadFile(Line.FileName);
        if (!Select(window, Line))
            return false;
        window.SetSelection(Line.Selection);
        window.SameScaleBox->setChecked(Line.SameScale);
        if (!Line.Selection.KeepsAll() && (window.Shown().Rows().empty() || window.Shown().Cols().empty())) {
            DialogService().ShowMessage(
                QStringLiteral("No chart matches the analytes and subjects asked for"));
            return false;
        }
        if (Line.Mode == TRunMode::Report)
            window.WriteReport(Line.ReportFile);
        else
            window.ExportTo(
                Line.ExportDir, nullptr, TFeatures::TExportCharts::Shown, Line.ExportFormat, Line.Labels);
        return true;
    });
    // The result is 1 when the steps stopped early, and also when any message reached the console
    // even though files were written.
    return finished && console.MessageCount() == 0 ? 0 : 1;
}
