/*
 * Builds the overview panel and its toggle button, and ties the overview's cell signals back to
 * the chart grid. A clicked cell leaves the overview and frames that chart in the grid. An opened
 * cell gets its own chart window, with any error shown. Chosen cells become exact-name filters on
 * analytes and subjects. CreateOverview must run before the other methods, since they all use
 * Overview and OverviewBtn.
 */
#include "app/overview/OverviewPanel.h"
#include "app/overview/OverviewView.h"
#include "app/study/NameTerm.h"
#include "app/window/ChartGrid.h"
#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "platform/Application.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>

namespace {

// A filter text that keeps exactly these names: each one in double quotes.
QString ExactNames(const QStringList& Names)
{
    QStringList Words;
    for (const QString& Name : Names)
        Words << u'"' + Name + u'"';
    return Words.join(u' ');
}

// Gives the index of Position within Shown, or -1 when it is absent. For example, Shown {2, 5, 9}
// with Position 5 gives 1, and Position 4 gives -1.
int PositionIn(const std::vector<int>& Shown, int Position)
{
    const auto At = std::find(Shown.begin(), Shown.end(), Position);
    return At == Shown.end() ? -1 : static_cast<int>(At - Shown.begin());
}

} // namespace

void TFeatures::CreateOverview()
{
    Overview = new TOverviewPanel(fStudy, this);
    Overview->setObjectName(QStringLiteral("Overview"));
    Overview->hide();
    OverviewBtn = new QPushButton(QStringLiteral("Overview"), this);
    OverviewBtn->setObjectName(QStringLiteral("OverviewBtn"));
    OverviewBtn->setCheckable(true);
    OverviewBtn->setToolTip(
        QStringLiteral("Switch between the grid of charts and the overview (Ctrl+Shift+O)"));
    connect(OverviewBtn, &QPushButton::toggled, this, [this](bool On) { ShowOverview(On); });
    connect(
        Overview->View, &TOverviewView::CellClicked, this, [this](int Row, int Col) { GoToChart(Row, Col); });
    connect(Overview->View, &TOverviewView::CellOpened, this, [this](int Row, int Col) {
        TApplication::RunShowingErrors([&] {
            OpenChart(Row, Col);
            return true;
        });
    });
    connect(Overview->View, &TOverviewView::CellsChosen, this,
        [this](const QStringList& Analytes, const QStringList& Subs) { ChooseCharts(Analytes, Subs); });
}

bool TFeatures::OverviewShown() const
{
    return Overview->isVisibleTo(this);
}

void TFeatures::ShowOverview(bool On)
{
    // setChecked emits toggled, which calls back into ShowOverview with the button already
    // matching On, so the work below runs once per change.
    if (OverviewBtn->isChecked() != On)
        return OverviewBtn->setChecked(On);
    // The scroll box stays hidden while the volcano is shown, even when the overview closes.
    ScrollBox->setVisible(!On && !VolcanoShown());
    Overview->setVisible(On);
    UpdateBand();
    if (On)
        Overview->Refresh();
}

void TFeatures::GoToChart(int Row, int Col)
{
    ShowOverview(false);
    // Row and Col index the full name lists, and the grid holds only filtered positions; a chart
    // the filter hides has no cell, so nothing is framed.
    const int ShownRow = PositionIn(Shown().Rows(), Row);
    const int ShownCol = PositionIn(Shown().Cols(), Col);
    if (ShownRow < 0 || ShownCol < 0)
        return;
    // The grid's own focus frame marks the chart, as if it had been walked to with the keys; the
    // frame's own scroll comes first so that the chart ends where a fresh window has the first.
    Grid->SetCurrent(ShownRow, ShownCol);
    Grid->setFocus(Qt::OtherFocusReason);
    FrameChart(ShownRow, ShownCol);
}

void TFeatures::ChooseCharts(const QStringList& AnalyteNames, const QStringList& SubNames)
{
    SetSelection({TNameFilter(ExactNames(AnalyteNames)), TNameFilter(ExactNames(SubNames))});
    ShowOverview(false);
    ScrollToStart();
}
