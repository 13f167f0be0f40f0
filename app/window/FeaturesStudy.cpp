#include "app/overview/OverviewPanel.h"
#include "app/study/ChartContent.h"
#include "app/study/ImageList.h"
#include "app/study/StudyFile.h"
#include "app/study/StudyGroups.h"
#include "app/summary/SummaryView.h"
#include "app/volcano/VolcanoPanel.h"
#include "app/window/CenteredNotice.h"
#include "app/window/ChartGrid.h"
#include "app/window/ChartWindow.h"
#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/Settings.h"
#include "app/window/StartView.h"
#include "app/window/StatusMessages.h"
#include "app/window/Switch.h"
#include "app/window/WarningBar.h"
#include "chart/HxChart.h"
#include "matrix/FeatureMatrix.h"
#include "platform/Dialogs.h"
#include "platform/Round.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

namespace {

// Sets UpdatingChoices for the length of a scope, also when the scope is left by an error.
class TChoiceUpdate
{
public:
    TChoiceUpdate() { UpdatingChoices = true; }
    ~TChoiceUpdate() { UpdatingChoices = false; }
    TChoiceUpdate(const TChoiceUpdate&) = delete;
    TChoiceUpdate& operator=(const TChoiceUpdate&) = delete;
};

bool HoldsItems(const QComboBox& Box, const QStringList& Items)
{
    if (Box.count() != Items.size())
        return false;
    for (int i = 0; i < Box.count(); ++i)
        if (Box.itemText(i) != Items[i])
            return false;
    return true;
}

// Puts the study's subjects in the groups of Table, or of the table beside it when Table is empty
// and there is one. A table that cannot be read must not keep the study from opening: its error is
// answered as a note, as is the list of subjects it names that the study lacks.
QString GroupsOnOpening(TShownStudy& Study, const QString& Table)
{
    try {
        return ApplyGroupsTable(Study, Table);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

TLoadWarning TFeatures::LoadFile(const QString& FileName)
{
    // The matrix is read into a fresh object and only shown when the whole file was read.
    TLoadWarning warning = TLoadWarning::None;
    std::unique_ptr<TFeatureMatrix> mat = TShownStudy::ReadMatrix(FileName, warning);
    const QString cutPoint = warning == TLoadWarning::LastPointCut ? LastPointText(*mat) : QString();
    // Another study starts unfiltered, and without the warning about the one before.
    ClearSelection();
    WarningBar->hide();
    Status->Clear();
    fTimesWarned.clear();
    fTimesNoted.clear();
    const QString table = RememberedGroups(FileName);
    QString groupsNote;
    ChangeStudy([&] {
        fStudy.Open(std::move(mat), FileName);
        groupsNote = GroupsOnOpening(fStudy, table);
    });
    Recent.Add(FileName);
    QStringList notes;
    if (warning != TLoadWarning::None)
        notes << LoadWarningText(warning, QFileInfo(FileName).fileName(), cutPoint);
    if (!groupsNote.isEmpty())
        notes << groupsNote;
    if (!notes.isEmpty())
        WarningBar->ShowWarning(notes.join(u' '));
    return warning;
}

void TFeatures::OpenBtnClick()
{
    if (fExporting)
        return;
    QString path = fSettings ? fSettings->Folder(TViewerSettings::TFolder::Open) : QString();
    if (!DialogService().OpenFile(QStringLiteral("Open"), StudyFileFilter(), path))
        return;
    if (fSettings)
        fSettings->SetFolderOfFile(TViewerSettings::TFolder::Open, path);
    LoadFile(path);
}

void TFeatures::OpenGroupsClick()
{
    if (fExporting || !fStudy.Matrix())
        return;
    QString path = fSettings ? fSettings->Folder(TViewerSettings::TFolder::Open) : QString();
    if (!DialogService().OpenFile(
            QStringLiteral("Open groups"), QStringLiteral("Groups tables|*.tsv *.csv *.txt"), path))
        return;
    ApplyGroups(path);
}

void TFeatures::ApplyGroups(const QString& Table)
{
    if (fExporting || !fStudy.Matrix())
        return;
    QString note;
    ChangeStudy([&] { note = ApplyGroupsTable(fStudy, Table); });
    if (fSettings && !fStudy.StudyFile().isEmpty())
        fSettings->SetGroupsTable(fStudy.StudyFile(), Table);
    if (note.isEmpty())
        WarningBar->hide();
    else
        WarningBar->ShowWarning(note);
}

// The groups table chosen for the study before; one that is gone is forgotten with a note in the
// status bar, and the table beside the study, if any, applies instead.
QString TFeatures::RememberedGroups(const QString& Study)
{
    const QString table = fSettings ? fSettings->GroupsTable(Study) : QString();
    if (table.isEmpty() || QFileInfo(table).isFile())
        return table;
    fSettings->SetGroupsTable(Study, {});
    Status->Warn(QStringLiteral("The groups table %1 chosen for %2 no longer exists; it is forgotten")
                     .arg(QDir::toNativeSeparators(table), QFileInfo(Study).fileName()));
    return {};
}

void TFeatures::ShowMatrix(std::unique_ptr<TFeatureMatrix> mat, const std::optional<QString>& aUser)
{
    ChangeStudy([&] { fStudy.Show(std::move(mat), aUser); });
}

void TFeatures::UserChange()
{
    if (UpdatingChoices || !fStudy.Matrix() || fExporting)
        return;
    const QString user = CurrentUser();
    ChangeStudy([&] { fStudy.ChooseUser(user); });
}

// The charts fill themselves from the names and the matrix that are about to go, and so do the
// chart windows, which show charts of this study: both let go of them before Change.
void TFeatures::ChangeStudy(const std::function<void()>& Change)
{
    Grid->DropFiller();
    ChartWindows->CloseAll();
    try {
        Change();
    } catch (...) {
        // Without names (a matrix without investigators) the window shows an empty grid and legend
        // rather than the previous matrix's charts over lists that no longer exist.
        ShowChoices();
        if (fStudy.HasNames())
            FillCharts();
        else
            ShowNothing();
        ShowStudyState();
        throw;
    }
    ShowChoices();
    RebuildLegend();
    BuildShownGrid();
    FillCharts();
    WarnOfUnreadTimes();
    NoteTimes();
    ShowStudyState();
}

// Before any study the start view takes the grid's place, and what needs a study is disabled.
void TFeatures::ShowStudyState()
{
    const bool study = fStudy.Matrix() != nullptr;
    const bool charts = fStudy.HasNames();
    StartView->setVisible(!study);
    Grid->setVisible(study);
    Legend->setVisible(study);
    SaveBtn->setEnabled(study);
    MenuBar->SaveAction->setEnabled(study);
    ExportBtn->setEnabled(charts);
    MenuBar->ExportAction->setEnabled(charts);
    ReportAction->setEnabled(charts);
    // The Chart menu acts on the grid's current chart, which the summary and the volcano hide.
    MenuBar->ChartMenu->setEnabled(charts && !SummaryShown() && !VolcanoShown());
    // The overview waits for a study, as Export does.
    if (!charts)
        ShowOverview(false);
    OverviewBtn->setEnabled(charts);
    MenuBar->OverviewAction->setEnabled(charts);
    Overview->SaveBtn->setEnabled(charts);
    ShowSummaryState();
    UpdateContentSize();
    UpdateBand();
}

void TFeatures::ShowChoices()
{
    TChoiceUpdate updating;
    if (!HoldsItems(*User, fStudy.Users())) {
        User->clear();
        User->addItems(fStudy.Users());
    }
    const qsizetype user = fStudy.Users().indexOf(fStudy.User());
    if (user >= 0)
        User->setCurrentIndex(static_cast<int>(user));
    Mode->clear();
    Mode->addItems(fStudy.Modes());
    Mode->setCurrentIndex(fStudy.ModePosition());
    if (!fStudy.Matrix())
        return;
    show();
    ShowTitle();
}

void TFeatures::RebuildLegend()
{
    delete ImageList;
    ImageList = new TImageList(this);
    Legend->Rebuild(*fStudy.Reps(), *ImageList);
    // A study may open with its mean shown; the legend shows what the study holds.
    if (fStudy.MeanShown() && Legend->count() > 1) {
        const QSignalBlocker blocker(Legend);
        Legend->SetRowChecked(Legend->count() - 1, true);
    }
}

void TFeatures::ShowNothing()
{
    Legend->ClearRows();
    BuildGrid(0, 0);
    NoChartNotice->hide();
}

void TFeatures::ModeChange()
{
    if (UpdatingChoices)
        return;
    fStudy.ChooseModeAt(Mode->currentIndex());
    FillCharts();
}

void TFeatures::LogSwitchClick()
{
    fStudy.SetLog(LogSwitch->isChecked());
    FillCharts();
}

// The track bar's value rounded half to even, as every size of the program is.
void TFeatures::SmallScrollBar1Change()
{
    fStudy.SetChartSize(RoundToInt(SizeBar->value()));
    BuildGrid(Grid->Rows(), Grid->Cols());
    FillCharts();
}

void TFeatures::LegendChangeCheck()
{
    fStudy.SetSeriesShown(Legend->CheckedRows());
    FillCharts();
}

void TFeatures::FilterChange()
{
    fStudy.SetSelection(Selection());
    if (!fStudy.Analytes() || !fStudy.Subs())
        return;
    BuildShownGrid();
    FillCharts();
}

void TFeatures::SameScaleClick()
{
    fStudy.SetSameScale(SameScaleBox->isChecked());
    FillCharts();
}

void TFeatures::BuildGrid(int Rows, int Cols)
{
    Grid->Build(Rows, Cols, ChartSize());
    PlaceGrid();
    UpdateBand();
}

// The filter's rows and columns of the current names, laid out as the grid.
void TFeatures::BuildShownGrid()
{
    BuildGrid(static_cast<int>(Shown().Rows().size()), static_cast<int>(Shown().Cols().size()));
    ScrollToStart();
    NoChartNotice->setVisible(
        !fStudy.Selection().KeepsAll() && (Shown().Rows().empty() || Shown().Cols().empty()));
}

// The grid and the chart windows show what the study's charts draw now.
void TFeatures::FillCharts()
{
    const std::shared_ptr<TGridFill> fill = fStudy.Fill();
    if (!fill)
        return;
    Grid->Refill([fill](THxChart& chart, int row, int col) {
        fill->FillAt(
            chart, fill->Rows[static_cast<std::size_t>(row)], fill->Cols[static_cast<std::size_t>(col)]);
    });
    ChartWindows->Refill(*fill->Content, fill->Scale ? &*fill->Scale : nullptr);
    Overview->Refresh();
    Summary->Refresh();
    Volcano->Refresh();
}

TChartSelection TFeatures::Selection() const
{
    return {TNameFilter(AnalyteFilter->text()), TNameFilter(SubjectFilter->text())};
}

void TFeatures::SetSelection(const TChartSelection& Selection)
{
    AnalyteFilter->setText(Selection.Analytes.Text());
    SubjectFilter->setText(Selection.Subjects.Text());
}

void TFeatures::ClearSelection()
{
    const QSignalBlocker analytes(AnalyteFilter);
    const QSignalBlocker subjects(SubjectFilter);
    AnalyteFilter->clear();
    SubjectFilter->clear();
}

// Row and Col are positions in the full name lists; the grid holds only the charts the filter
// keeps.
THxChart* TFeatures::GetChart(int Row, int Col)
{
    if (!fStudy.Analytes() || !fStudy.Subs())
        return Grid->GetChart(Row, Col);
    const int row = Shown().RowOf(Row);
    const int col = Shown().ColOf(Col);
    return row >= 0 && col >= 0 ? Grid->GetChart(row, col) : HiddenChart(Row, Col);
}

// A chart the filter hides (the export writes those too) is filled when asked for, into one chart
// kept for that; on a shared scale its row's range is widened by its own data.
THxChart* TFeatures::HiddenChart(int Row, int Col)
{
    const std::shared_ptr<TGridFill> fill = fStudy.Fill();
    if (!fill || Row < 0 || Col < 0 || Row >= fStudy.Analytes()->size() || Col >= fStudy.Subs()->size())
        return nullptr;
    if (!fHiddenChart) {
        fHiddenChart = std::make_unique<THxChart>();
        SetGridLook(*fHiddenChart);
    }
    fHiddenChart->resize(ChartSize(), ChartSize());
    fill->FillAt(*fHiddenChart, Row, Col);
    return fHiddenChart.get();
}

TChartWindow* TFeatures::OpenChart(int Row, int Col)
{
    const std::shared_ptr<TGridFill> fill = fStudy.Fill();
    if (!fill || Row < 0 || Col < 0 || Row >= fStudy.Analytes()->size() || Col >= fStudy.Subs()->size())
        return nullptr;
    return ChartWindows->Open(Row, Col, *fill->Content, fill->RangeFor(Row, Col));
}

THxChart* TFeatures::GetCharts(const QString& Row, const QString& Col)
{
    return GetChart(fStudy.AnalytePosition(Row), fStudy.SubPosition(Col));
}

QString TFeatures::CurrentUser() const
{
    return User->currentIndex() < 0 ? QString() : User->currentText();
}

QString TFeatures::CurrentMode() const
{
    return Mode->currentIndex() < 0 ? QString() : Mode->currentText();
}

int TFeatures::ChartSize() const
{
    return fStudy.ChartSize();
}
