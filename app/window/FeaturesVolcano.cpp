/*
 * Puts a volcano panel into the window's column of panels, right below the overview, behind a
 * checkable button, where it takes turns with the overview, the summary and the chart grid. The
 * button's toggled signal is the one path that shows or hides the panel, and ShowVolcano keeps the
 * button and the panel in step. An analyte picked in the volcano takes the user back to the grid
 * with the selection narrowed to that analyte. The group summary reads the volcano's current
 * choice to mark differing times, so it is refreshed whenever that choice changes.
 */
#include "app/overview/OverviewPanel.h"
#include "app/study/ChartSelection.h"
#include "app/summary/SummaryView.h"
#include "app/volcano/VolcanoPanel.h"
#include "app/window/Features.h"
#include "app/window/MenuBar.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

void TFeatures::CreateVolcano()
{
    Volcano = new TVolcanoPanel(fStudy, this);
    Volcano->hide();
    auto* column = static_cast<QVBoxLayout*>(layout());
    // The panel goes in right after the overview in the layout; the cast assumes the window's
    // layout is a QVBoxLayout.
    column->insertWidget(column->indexOf(Overview) + 1, Volcano);
    VolcanoBtn = new QPushButton(QStringLiteral("What changed"), this);
    VolcanoBtn->setObjectName(QStringLiteral("VolcanoBtn"));
    VolcanoBtn->setCheckable(true);
    VolcanoBtn->setToolTip(
        QStringLiteral("Show a test per analyte as a volcano, with its table of results (Ctrl+Shift+V)"));
    connect(VolcanoBtn, &QPushButton::toggled, this, [this](bool On) { ShowVolcano(On); });
    // The overview and the summary take the volcano's place as they take the grid's.
    for (QPushButton* Other : {OverviewBtn, SummaryBtn})
        connect(Other, &QPushButton::toggled, this, [this](bool On) {
            if (On)
                ShowVolcano(false);
        });
    connect(Volcano, &TVolcanoPanel::AnalyteChosen, this,
        [this](const QString& Analyte) { ShowAnalyteCharts(Analyte); });
    // The group summary marks where the groups the volcano compares differ.
    Summary->Mark = [this](TSummaryContent& Content) {
        const TVolcanoChoice Choice = Volcano->Choice();
        // With nothing to compare, the content keeps no differing times and no caption.
        if (!Choice.Compare)
            return;
        Content.Differ = DifferingTimes(fStudy, Choice);
        Content.DifferCaption = QStringLiteral("q < %1, %2 vs %3")
                                    .arg(TVolcanoTests::Level)
                                    .arg(Choice.Compare->first, Choice.Compare->second);
    };
    // Mark reads the volcano's choice only when the summary refreshes, so a new test or method
    // must refresh it here.
    connect(Volcano->TestBox, &QComboBox::currentIndexChanged, Summary, [this] { Summary->Refresh(); });
    connect(Volcano->MethodBox, &QComboBox::currentIndexChanged, Summary, [this] { Summary->Refresh(); });
}

bool TFeatures::VolcanoShown() const
{
    // A null check, since this can be asked before CreateVolcano has run; isVisibleTo ignores
    // whether the window itself is on screen.
    return Volcano && Volcano->isVisibleTo(this);
}

void TFeatures::ShowVolcano(bool On)
{
    // setChecked emits toggled, which calls back here with On through the connection above, so the
    // rest runs once, inside that nested call, with the button already in step.
    if (VolcanoBtn->isChecked() != On)
        return VolcanoBtn->setChecked(On);
    if (On) {
        ShowOverview(false);
        ShowSummary(false);
    }
    // The grid's scroll area shows only when none of the volcano, the overview and the summary is
    // shown.
    ScrollBox->setVisible(!On && !OverviewShown() && !SummaryShown());
    Volcano->setVisible(On);
    UpdateBand();
    // The Chart menu acts on the grid's current chart, which the volcano hides.
    MenuBar->ChartMenu->setEnabled(!On && !SummaryShown() && fStudy.HasNames());
}

void TFeatures::ShowAnalyteCharts(const QString& Analyte)
{
    // The volcano is left first; the new selection keeps the current subjects and filters names by
    // the analyte wrapped in double quotes.
    ShowVolcano(false);
    SetSelection({TNameFilter(u'"' + Analyte + u'"'), Selection().Subjects});
}
