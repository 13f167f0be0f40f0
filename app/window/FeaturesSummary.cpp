/*
 * Adds the group summary view, its switch and a no-match notice to the window, and links them with
 * the overview and the Chart menu. The summary can be shown only while the study has names and a
 * groups table. Clicking a summary point returns to the grid, filtered to that analyte and that
 * group's subjects. Exports and reports set the exporting flag for their duration and reset it on
 * every way out.
 */
#include "app/output/ReportLayout.h"
#include "app/overview/OverviewPanel.h"
#include "app/summary/SummaryOutput.h"
#include "app/summary/SummaryView.h"
#include "app/window/CenteredNotice.h"
#include "app/window/Features.h"
#include "app/window/MenuBar.h"
#include "app/window/StatusMessages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString NoGroupsTip = QStringLiteral("Open a groups table first (File > Open groups...)");
const QString SummaryTip = QStringLiteral("Show one chart per analyte with a line per group (Ctrl+Shift+G)");

// A filter text that keeps the subjects of one group.
QString GroupTerm(const QString& Group)
{
    // A group holding a space or tab is quoted so that it stays one term; "Control A" gives
    // group:"Control A", while "Treated" gives group:Treated.
    return Group.contains(u' ') || Group.contains(u'\t') ? QStringLiteral("group:\"%1\"").arg(Group)
                                                         : QStringLiteral("group:") + Group;
}

} // namespace

void TFeatures::CreateSummary()
{
    Summary = new TSummaryView(fStudy, this);
    Summary->hide();
    // This relies on the window's layout being a vertical column that already holds Overview, so
    // CreateOverview must run first; the summary goes directly below the overview.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->insertWidget(column->indexOf(Overview) + 1, Summary);
    SummaryBtn = new QPushButton(QStringLiteral("Group summary"), this);
    SummaryBtn->setObjectName(QStringLiteral("SummaryBtn"));
    SummaryBtn->setCheckable(true);
    connect(SummaryBtn, &QPushButton::toggled, this, [this](bool On) { ShowSummary(On); });
    // The overview takes the summary's place as it takes the grid's.
    connect(OverviewBtn, &QPushButton::toggled, this, [this](bool On) {
        if (On)
            ShowSummary(false);
    });
    connect(Summary, &TSummaryView::PointClicked, this,
        [this](const QString& Analyte, const QString& Group) { ShowGroupCharts(Analyte, Group); });
    auto* notice = new TCenteredNotice(
        QStringLiteral("No analyte matches the analytes asked for"), Summary->ScrollBox->viewport());
    notice->hide();
    // The notice shows only when the summary has content but no chart, that is, when the analyte
    // filter matched nothing.
    connect(Summary, &TSummaryView::Refreshed, notice,
        [this, notice] { notice->setVisible(Summary->Content() && Summary->ChartCount() == 0); });
}

// The menu bar's corner holds the switches between the grid and the other views.
QWidget* TFeatures::ViewSwitch()
{
    // OverviewBtn, SummaryBtn and VolcanoBtn must all be created before this is called.
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(OverviewBtn);
    row->addWidget(SummaryBtn);
    row->addWidget(VolcanoBtn);
    return box;
}

bool TFeatures::SummaryShown() const
{
    return Summary->isVisibleTo(this);
}

void TFeatures::ShowSummary(bool On)
{
    // Turning the summary on is refused while its button is disabled, but turning it off always
    // goes through.
    if (On && !SummaryBtn->isEnabled())
        return;
    // As in ShowOverview, setChecked re-enters this method through toggled, with the states now
    // equal.
    if (SummaryBtn->isChecked() != On)
        return SummaryBtn->setChecked(On);
    if (On)
        ShowOverview(false);
    // The grid's scroll box comes back only when no other view is up.
    ScrollBox->setVisible(!On && !OverviewShown() && !VolcanoShown());
    Summary->setVisible(On);
    UpdateBand();
    // The Chart menu acts on the grid's current chart, which the summary hides.
    MenuBar->ChartMenu->setEnabled(!On && !VolcanoShown() && fStudy.HasNames());
}

// The summary needs groups; without a table its switches say so instead of doing nothing.
void TFeatures::ShowSummaryState()
{
    const bool groups = fStudy.HasNames() && fStudy.GroupsTable();
    if (!groups)
        ShowSummary(false);
    else if (SummaryShown())
        MenuBar->ChartMenu->setEnabled(false);
    SummaryBtn->setEnabled(groups);
    SummaryBtn->setToolTip(groups ? SummaryTip : NoGroupsTip);
    MenuBar->SummaryAction->setEnabled(groups);
    MenuBar->SummaryAction->setToolTip(groups ? SummaryTip : NoGroupsTip);
}

void TFeatures::ShowGroupCharts(const QString& Analyte, const QString& Group)
{
    ShowSummary(false);
    SetSelection({TNameFilter(u'"' + Analyte + u'"'), TNameFilter(GroupTerm(Group))});
    ScrollToStart();
}

void TFeatures::ExportSummaryTo(
    const QString& Dir, TExportProgress* Progress, const QString& Extension, bool Labels)
{
    if (!fStudy.HasNames() || !fStudy.GroupsTable() || fExporting)
        return;
    SetExporting(true);
    // The guard clears the exporting flag on the normal return and also if writing throws.
    const auto done = qScopeGuard([this] { SetExporting(false); });
    TCountingProgress counting(Progress);
    const int written = WriteSummaryCharts(fStudy, Dir, Extension, Labels, Summary->GroupShown(), &counting);
    // After a cancel, the status reports how many files were written out of the total that was
    // counted.
    if (counting.Cancelled())
        Status->ExportCancelled(written, counting.Total(), Dir);
    else
        Status->ExportDone(written, Dir);
}

bool TFeatures::SaveSummaryReport(const QString& FileName, TExportProgress* Progress)
{
    if (!fStudy.HasNames() || !fStudy.GroupsTable() || fExporting)
        return false;
    SetExporting(true);
    const auto done = qScopeGuard([this] { SetExporting(false); });
    // A failed write returns false without a status message; the guard still resets the flag.
    if (!WriteSummaryReport(fStudy, FileName, Summary->GroupShown(), Progress))
        return false;
    const auto analytes = static_cast<int>(fStudy.ShownAnalytes().size());
    // The summary draws one chart per shown analyte, so the page count reported comes from that
    // count and the chart size.
    Status->ReportSaved(FileName, TReportLayout(analytes, 1, fStudy.ChartSize()).PageCount());
    return true;
}
