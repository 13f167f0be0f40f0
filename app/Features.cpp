/*
 * Main window: it loads a feature matrix, lets the user choose investigator, data type, log scale,
 * chart size, legend checks, name filters and a shared row scale, and shows the matching charts in
 * a lazily built TChartGrid. Every change ends in FillCharts, which copies the current lists and
 * choices into a shared TChartContent and gives the grid a filler over a TGridFill, so charts made
 * later still draw what was chosen at that time. The window owns the matrix and name lists; the
 * grid's filler and fFill are dropped before either is freed, since fills read both. Exports and
 * reports draw through the same charts, and SetExporting locks the controls while they run.
 */
#include "app/Features.h"

#include "BuildConfig.h"
#include "app/ChartContent.h"
#include "app/ChartExport.h"
#include "app/ChartGrid.h"
#include "app/ChartWindow.h"
#include "app/ExportProgressDialog.h"
#include "app/ImageList.h"
#include "app/Legend.h"
#include "app/MemoryTuning.h"
#include "app/OutputCharts.h"
#include "app/Palette.h"
#include "app/Report.h"
#include "app/SharedScale.h"
#include "app/Switch.h"
#include "chart/HxChart.h"
#include "matrix/FeatureMatrix.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Dialogs.h"
#include "platform/Round.h"

#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

// Set while the combos are refilled, so that UserChange and ModeChange ignore the index signals
// the refilling sends.
bool UpdatingChoices = false;
// Set in FormCreate from the build configuration.
QString CurrentVersion;

namespace {

constexpr int ClientWidth = 1281;
constexpr int ClientHeight = 1026;

// Sets UpdatingChoices for the length of a scope, also when the scope is left by an error.
class TChoiceUpdate
{
public:
    TChoiceUpdate() { UpdatingChoices = true; }
    ~TChoiceUpdate() { UpdatingChoices = false; }
    // Copying is forbidden so that only one scope clears the flag.
    TChoiceUpdate(const TChoiceUpdate&) = delete;
    TChoiceUpdate& operator=(const TChoiceUpdate&) = delete;
};

// A control's signal runs its handler through this, so that an error the handler raises reaches
// the user as a message instead of unwinding through Qt's signal dispatch.
template<class Handler> auto ShowingErrors(Handler handler)
{
    // The signal's arguments are dropped; the handlers read the controls' state themselves.
    return [handler](auto&&...) {
        TApplication::RunShowingErrors([&] {
            handler();
            return true;
        });
    };
}

// Leading and trailing characters of code 32 or less removed (control characters included).
QString TrimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // For example, a tab, "Study A" and a line feed trim to "Study A".
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// Copy names in the user's locale, ignoring letter case; names that compare equal keep their order.
void SortCopyNames(QStringList& names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // QCollator's numeric mode is off by default, so "Copy10" sorts before "Copy2".
    std::stable_sort(names.begin(), names.end(),
        [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

QHash<QString, int> FirstPositionIgnoringCase(const QStringList& names)
{
    QHash<QString, int> index;
    // Walking backwards lets earlier positions overwrite later ones: for ["Ab", "aB"], "ab" maps
    // to 0.
    for (int i = static_cast<int>(names.size()) - 1; i >= 0; --i)
        index.insert(names[i].toCaseFolded(), i);
    return index;
}

// The first ".fmat" file among dropped items, or an empty string.
QString DroppedMatrix(const QMimeData* data)
{
    if (!data)
        return {};
    // URLs are tried in order, and remote URLs and other suffixes are passed over; the suffix is
    // compared ignoring case, so "x.FMAT" counts.
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (url.isLocalFile()
            && QFileInfo(path).suffix().compare(QLatin1String("fmat"), Qt::CaseInsensitive) == 0)
            return path;
    }
    return {};
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->move(at);
    label->adjustSize();
    return label;
}

QComboBox* MakeCombo(QWidget* parent, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setGeometry(geometry);
    return combo;
}

QLineEdit* MakeFilterField(QWidget* parent, const QString& name, const QRect& geometry)
{
    auto* field = new QLineEdit(parent);
    // The object name becomes, for example, "AnalytesFilter".
    field->setObjectName(name + QStringLiteral("Filter"));
    field->setPlaceholderText(name);
    field->setToolTip(QStringLiteral("Show only the %1 whose name contains one of these words (letter case "
                                     "does not matter); empty shows all")
                          .arg(name.toLower()));
    field->setClearButtonEnabled(true);
    field->setGeometry(geometry);
    return field;
}

} // namespace

// What the grid's charts are filled with: the content, the analytes and subjects shown, and the
// shared row ranges when the rows share their scale.
struct TGridFill
{
    // The grid's filler and the chart windows hold the same content, so it stays alive after fFill
    // is replaced.
    std::shared_ptr<const TChartContent> Content;
    // Positions in the full Analytes and Subs lists, indexed by grid row and column.
    std::vector<int> Rows;
    std::vector<int> Cols;
    // Present only when the same-scale box was checked at fill time.
    std::optional<TSharedScale> Scale;

    std::optional<TValueRange> RangeFor(int Row, int Col)
    {
        // Without a shared scale no range is passed, and ShowValueRange gets nullopt.
        return Scale ? Scale->RangeFor(Row, Col) : std::nullopt;
    }
    // Fills the chart of analyte Row and subject Col (positions in the full lists).
    void FillAt(THxChart& Chart, int Row, int Col)
    {
        FillChart(Chart, *Content, Row, Col);
        ShowValueRange(Chart, RangeFor(Row, Col));
    }
};

TFeatures::TFeatures(const QString& FileToOpen, const TFeaturesStartup& Startup)
{
    // The order matters: handlers connect to the controls made first, and FormCreate may load a
    // file, which needs both the controls and the handlers.
    CreateControls();
    ConnectHandlers();
    CreateShortcuts();
    FormCreate(FileToOpen, Startup);
}

// FormDestroy: the matrix goes first, then the name lists.
TFeatures::~TFeatures()
{
    // The filler goes first so that no chart is filled from the matrix or lists while they are
    // freed.
    Grid->DropFiller();
    fFill.reset();
    fMat.reset();
    FreeLists();
}

void TFeatures::CreateControls()
{
    setObjectName(QStringLiteral("Features"));
    setWindowTitle(QStringLiteral("Quilc Viewer"));
    // Without a screen the window takes its full design size.
    resize(screen() ? WindowSizeFor(screen()->availableSize()) : QSize(ClientWidth, ClientHeight));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreatePanel();
    CreateScrollBox();
    layout->addWidget(Panel1);
    layout->addWidget(ScrollBox);
}

// A window larger than the screen would put its scroll bars out of reach.
QSize TFeatures::WindowSizeFor(QSize Available)
{
    return QSize(ClientWidth, ClientHeight).boundedTo(Available);
}

void TFeatures::CreatePanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(33);
    OpenBtn = MakeButton(Panel1, QStringLiteral("Open"), {8, 5, 57, 22});
    SaveBtn = MakeButton(Panel1, QStringLiteral("Save"), {72, 6, 50, 22});
    Label1 = MakeLabel(Panel1, QStringLiteral("Investigator"), {128, 8});
    User = MakeCombo(Panel1, {216, 5, 129, 22});
    Label2 = MakeLabel(Panel1, QStringLiteral("Data Type"), {368, 8});
    Mode = MakeCombo(Panel1, {440, 5, 153, 22});
    Label3 = MakeLabel(Panel1, QStringLiteral("Log Scale"), {600, 8});
    LogSwitch = new TSwitch(Panel1);
    LogSwitch->setGeometry(664, 3, 41, 27);
    SizeBar = new QSlider(Qt::Horizontal, Panel1);
    SizeBar->setGeometry(736, 8, 100, 19);
    // Chart size in pixels from 64 to 1024, starting at 256.
    SizeBar->setRange(64, 1024);
    SizeBar->setValue(256);
    ExportBtn = MakeButton(Panel1, QStringLiteral("Export"), {856, 6, 80, 22});
    CreateFilterControls();
}

void TFeatures::CreateFilterControls()
{
    AnalyteFilter = MakeFilterField(Panel1, QStringLiteral("Analytes"), {944, 6, 90, 22});
    SubjectFilter = MakeFilterField(Panel1, QStringLiteral("Subjects"), {1040, 6, 90, 22});
    SameScaleBox = new QCheckBox(QStringLiteral("Same scale per row"), Panel1);
    SameScaleBox->setObjectName(QStringLiteral("SameScaleBox"));
    SameScaleBox->setGeometry(1138, 6, 140, 22);
    ChartWindows = new TChartWindows(this);
    // No room is left on the tool bar: the report is its context menu's and Ctrl+R's.
    ReportAction = new QAction(QStringLiteral("Save report...\tCtrl+R"), Panel1);
    Panel1->addAction(ReportAction);
    Panel1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFeatures::CreateScrollBox()
{
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The content's size is set by UpdateContentSize from the grid, so the scroll bars follow the
    // grid and not the viewport.
    ScrollBox->setWidgetResizable(false);
    // Without a parent until setWidget hands it to the scroll area.
    fContent = new QWidget;
    Grid = new TChartGrid(fContent);
    Grid->move(0, 0);
    Grid->ShowPlaceholder();
    ImageList = new TImageList(this);
    // One swatch for the placeholder legend row.
    AddBitmap(*ImageList, MakeSwatch(0xFFFFFFFF, TLegend::SwatchSize));
    Legend = new TLegend(fContent);
    Legend->setGeometry(8, 8, 113, 89);
    Legend->ShowPlaceholder(QStringLiteral("a"), *ImageList);
    // The legend and grid are both children of fContent and the grid was made first, so raising
    // the legend keeps it above the charts.
    Legend->raise();
    ScrollBox->setWidget(fContent);
    // Viewport resizes reach eventFilter, which keeps the content size and the live cells current.
    ScrollBox->viewport()->installEventFilter(this);
    UpdateContentSize();
}

void TFeatures::ConnectHandlers()
{
    connect(OpenBtn, &QPushButton::clicked, this, ShowingErrors([this] { OpenBtnClick(); }));
    connect(SaveBtn, &QPushButton::clicked, this, ShowingErrors([this] { SaveBtnClick(); }));
    connect(ExportBtn, &QPushButton::clicked, this, ShowingErrors([this] { ExportBtnClick(); }));
    connect(ReportAction, &QAction::triggered, this, ShowingErrors([this] { ReportClick(); }));
    connect(User, &QComboBox::currentIndexChanged, this, ShowingErrors([this] { UserChange(); }));
    connect(Mode, &QComboBox::currentIndexChanged, this, ShowingErrors([this] { ModeChange(); }));
    connect(LogSwitch, &TSwitch::toggled, this, ShowingErrors([this] { LogSwitchClick(); }));
    connect(SizeBar, &QSlider::valueChanged, this, ShowingErrors([this] { SmallScrollBar1Change(); }));
    connect(Legend, &TLegend::CheckChanged, this, ShowingErrors([this] { LegendChangeCheck(); }));
    connect(AnalyteFilter, &QLineEdit::textChanged, this, ShowingErrors([this] { FilterChange(); }));
    connect(SubjectFilter, &QLineEdit::textChanged, this, ShowingErrors([this] { FilterChange(); }));
    connect(SameScaleBox, &QCheckBox::toggled, this, ShowingErrors([this] { SameScaleClick(); }));
    connect(Grid, &TChartGrid::OpenRequested, this, [this](int row, int col) {
        TApplication::RunShowingErrors([&] {
            // The grid's row and column are mapped through fShown to positions in the full lists;
            // std::vector::at throws on a position outside the shown lists, and RunShowingErrors
            // reports that.
            OpenChart(fShown.Rows().at(static_cast<std::size_t>(row)),
                fShown.Cols().at(static_cast<std::size_t>(col)));
            return true;
        });
    });
    // Both bars share one handler, which reads the position from both.
    const auto scrolled = ShowingErrors([this] { ScrollBoxScrolled(); });
    connect(ScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(ScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

void TFeatures::CreateShortcuts()
{
    const auto add = [this](QKeySequence keys, auto handler) {
        // The shortcut is a child of the window and lives as long as it.
        connect(new QShortcut(keys, this), &QShortcut::activated, this, ShowingErrors(handler));
    };
    add(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenBtnClick(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { SaveBtnClick(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ExportBtnClick(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] { ReportClick(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        AnalyteFilter->setFocus(Qt::ShortcutFocusReason);
        AnalyteFilter->selectAll();
    });
    add(QKeySequence(Qt::Key_Return), [this] { OpenChartUnderMouse(); });
    // Return and the keypad's Enter both open the chart under the mouse.
    add(QKeySequence(Qt::Key_Enter), [this] { OpenChartUnderMouse(); });
}

void TFeatures::FormCreate(const QString& FileToOpen, const TFeaturesStartup& Startup)
{
    CurrentVersion = QStringLiteral(QV_VERSION);
    // Each startup hook is optional; an unset hook is skipped.
    if (Startup.StartUpdateCheck)
        Startup.StartUpdateCheck();
    setWindowTitle(windowTitle() + u' ' + CurrentVersion + QStringLiteral(" x64"));
    if (Startup.RegisterFileType)
        Startup.RegisterFileType();
    // An empty name opens nothing and leaves the placeholder shown.
    if (!FileToOpen.isEmpty())
        LoadFile(FileToOpen);
}

void TFeatures::LoadFile(const QString& FileName)
{
    // The matrix is read into a fresh object and only shown when the whole file was read.
    auto mat = std::make_unique<TFeatureMatrix>();
    // An error while reading leaves the current matrix, filters and file name as they are, since
    // nothing below runs.
    mat->LoadFromFile(FileName);
    // Another study starts unfiltered.
    ClearSelection();
    ShowMatrix(std::move(mat), std::nullopt);
    // Stored only once ShowMatrix has returned; the report derives its default name and study name
    // from it.
    fStudyFile = FileName;
}

void TFeatures::OpenBtnClick()
{
    // Opening a file during an export would free the lists and charts being written.
    if (fExporting)
        return;
    QString path;
    if (DialogService().OpenFile(QStringLiteral("Open"), QStringLiteral("Data Files|*.fmat"), path))
        LoadFile(path);
}

void TFeatures::SaveBtnClick()
{
    if (!fMat)
        return;
    // The matrix title, stripped of surrounding spaces and control characters, is the suggested
    // name; the dialog writes the chosen path back into name.
    QString name = TrimControl(fMat->Title);
    if (DialogService().SaveFile(
            QStringLiteral("Save"), QStringLiteral("Data File|*.fmat"), QStringLiteral(".fmat"), name))
        fMat->SaveToFile(name);
}

void TFeatures::UserChange()
{
    if (UpdatingChoices || !fMat || fExporting)
        return;
    // The matrix is passed back through ShowMatrix so the lists are rebuilt for the new
    // investigator; fMat is null until ShowMatrix takes it back.
    std::unique_ptr<TFeatureMatrix> mat = std::move(fMat);
    ShowMatrix(std::move(mat), CurrentUser());
}

void TFeatures::ModeChange()
{
    // A new data type needs no new lists, only a refill.
    if (!UpdatingChoices)
        FillCharts();
}

void TFeatures::LogSwitchClick()
{
    FillCharts();
}

void TFeatures::SmallScrollBar1Change()
{
    // A new size changes every cell's geometry, so the grid is rebuilt with the same counts; the
    // refill is needed because Build drops the filler.
    BuildGrid(Grid->Rows(), Grid->Cols());
    FillCharts();
}

void TFeatures::LegendChangeCheck()
{
    FillCharts();
}

void TFeatures::ShowMatrix(std::unique_ptr<TFeatureMatrix> mat, const std::optional<QString>& aUser)
{
    Q_ASSERT(mat);
    // The charts fill themselves from the lists and the matrix that are about to go, and so do
    // the chart windows, which show charts of this study.
    Grid->DropFiller();
    fFill.reset();
    ChartWindows->CloseAll();
    FreeLists();
    fMat = std::move(mat);
    // Choices come before names, because the subject, copy and time lists depend on the chosen
    // investigator.
    const QString user = FillChoices(aUser);
    show();
    setWindowTitle(fMat->Title);
    try {
        FillNames(user);
    } catch (...) {
        // Without names (a matrix without investigators) the window shows an empty grid and legend
        // rather than the previous matrix's charts over lists that no longer exist.
        ShowNothing();
        // Rethrown so the caller's error handling reports it.
        throw;
    }
}

// Answers the investigator whose names are to be shown.
QString TFeatures::FillChoices(const std::optional<QString>& aUser)
{
    // The combos are refilled below, and their index signals must not re-enter UserChange or
    // ModeChange.
    TChoiceUpdate updating;
    QString user;
    if (aUser) {
        user = *aUser;
        // The match is exact and case-sensitive. An unknown investigator leaves the combo's
        // selection as it was, but its name is still used for the lists.
        const int i = User->findText(user, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (i >= 0)
            User->setCurrentIndex(i);
        else
            DialogService().ShowMessage(QStringLiteral("Unknown User"));
    } else {
        QStringList users;
        fMat->GetUserList(users);
        User->clear();
        User->addItems(users);
        // With no investigators the index is -1, and CurrentUser answers an empty string.
        User->setCurrentIndex(users.isEmpty() ? -1 : 0);
        user = CurrentUser();
    }
    // The data type is kept by its position in the list, not by its name.
    const int modePosition = Mode->currentIndex();
    QStringList modes;
    fMat->GetModeList(modes);
    Mode->clear();
    Mode->addItems(modes);
    // For example, if the third data type was chosen and the new list has two, the first is
    // chosen.
    const bool keep = modePosition >= 0 && modePosition < modes.size();
    Mode->setCurrentIndex(keep ? modePosition : (modes.isEmpty() ? -1 : 0));
    return user;
}

void TFeatures::FillNames(const QString& aUser)
{
    // Each list is a fresh object; subjects, copies and times are read for the investigator,
    // analytes are not.
    fSubs = std::make_unique<QStringList>();
    fMat->GetSubjectList(*fSubs, aUser);
    fAnalytes = std::make_unique<QStringList>();
    fMat->GetAnalyteList(*fAnalytes);
    fReps = std::make_unique<QStringList>();
    fMat->GetCopyList(*fReps, aUser);
    // Sorted before the legend is rebuilt, so legend rows, Reps positions and palette colours line
    // up.
    SortCopyNames(*fReps);
    RebuildLegend();
    fTimes = std::make_unique<QStringList>();
    fMat->GetTimeList(*fTimes, aUser);
    // Case-folded lookups used by GetCharts.
    fSubIndex = FirstPositionIgnoringCase(*fSubs);
    fAnalyteIndex = FirstPositionIgnoringCase(*fAnalytes);
    // The grid must have its shown counts before FillCharts installs the filler and fills the live
    // cells.
    SelectShown();
    FillCharts();
}

void TFeatures::RebuildLegend()
{
    // A fresh image list for each rebuild, so no swatches of the previous copies remain.
    delete ImageList;
    ImageList = new TImageList(this);
    Legend->Rebuild(*fReps, *ImageList);
}

void TFeatures::ShowNothing()
{
    FreeLists();
    Legend->ClearRows();
    // An empty grid, so nothing refers to the lists just freed.
    BuildGrid(0, 0);
}

void TFeatures::FreeLists()
{
    fSubs.reset();
    fAnalytes.reset();
    fReps.reset();
    fTimes.reset();
    fSubIndex.clear();
    fAnalyteIndex.clear();
    fShown.Clear();
}

void TFeatures::BuildGrid(int Rows, int Cols)
{
    Grid->Build(Rows, Cols, ChartSize());
    UpdateContentSize();
    UpdateViewport();
}

void TFeatures::FillCharts()
{
    // Nothing is drawn until a matrix and all four lists exist, which is not the case after
    // ShowNothing.
    if (!fMat || !fSubs || !fAnalytes || !fReps || !fTimes)
        return;
    // The lists are copied into a new content object, so later changes to fSubs and the other
    // lists do not reach charts filled from it.
    auto content = std::make_shared<TChartContent>();
    content->Mat = fMat.get();
    content->Subs = *fSubs;
    content->Analytes = *fAnalytes;
    content->Reps = *fReps;
    content->Times = *fTimes;
    content->User = CurrentUser();
    content->Mode = CurrentMode();
    // The legend has a row per copy and a last row for the mean: 3 copies give 4 checks, the first
    // 3 go to CopyShown and the fourth sets MeanShown.
    const std::vector<bool> checked = Legend->CheckedRows();
    const std::size_t copies = std::min(checked.size(), static_cast<std::size_t>(fReps->size()));
    content->CopyShown.assign(checked.begin(), checked.begin() + static_cast<std::ptrdiff_t>(copies));
    content->MeanShown = !checked.empty() && checked.back();
    content->Scale = LogSwitch->isChecked() ? TValueScale::Log : TValueScale::Linear;
    RefillShown(content);
}

void TFeatures::RefillShown(const std::shared_ptr<TChartContent>& Content)
{
    // A new fill object each time; the filler captures it, so charts made later use these rows,
    // columns and scale.
    auto fill = std::make_shared<TGridFill>();
    fill->Content = Content;
    fill->Rows = fShown.Rows();
    fill->Cols = fShown.Cols();
    if (SameScaleBox->isChecked())
        fill->Scale.emplace(Content, fShown.Cols());
    fFill = fill;
    // The grid passes grid positions, which are mapped here to positions in the full lists.
    Grid->Refill([fill](THxChart& chart, int row, int col) {
        fill->FillAt(
            chart, fill->Rows[static_cast<std::size_t>(row)], fill->Cols[static_cast<std::size_t>(col)]);
    });
    // The scale pointer points into the fill, which fFill keeps alive for the windows.
    ChartWindows->Refill(*Content, fill->Scale ? &*fill->Scale : nullptr);
}

// The filter's rows and columns of the current names, laid out as the grid.
void TFeatures::SelectShown()
{
    fShown.Select(Selection(), *fAnalytes, *fSubs);
    // The grid is sized to the names the filter keeps.
    BuildGrid(static_cast<int>(fShown.Rows().size()), static_cast<int>(fShown.Cols().size()));
}

void TFeatures::FilterChange()
{
    // Filter edits before a matrix is loaded change nothing.
    if (!fAnalytes || !fSubs)
        return;
    SelectShown();
    FillCharts();
}

void TFeatures::SameScaleClick()
{
    FillCharts();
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
    // Blocking the signals keeps FilterChange from running on lists that are about to be replaced.
    const QSignalBlocker analytes(AnalyteFilter);
    const QSignalBlocker subjects(SubjectFilter);
    AnalyteFilter->clear();
    SubjectFilter->clear();
}

// Row and Col are positions in the full name lists; the grid holds only the charts the filter
// keeps.
THxChart* TFeatures::GetChart(int Row, int Col)
{
    // Before any matrix is loaded, positions go straight to the grid, which is where the
    // placeholder charts are.
    if (!fAnalytes || !fSubs)
        return Grid->GetChart(Row, Col);
    const int row = fShown.RowOf(Row);
    const int col = fShown.ColOf(Col);
    // If the analyte filter keeps rows 2 and 5, GetChart(5, c) uses grid row 1, and row 3 goes to
    // HiddenChart.
    return row >= 0 && col >= 0 ? Grid->GetChart(row, col) : HiddenChart(Row, Col);
}

// A chart the filter hides (the export writes those too) is filled when asked for, into one chart
// kept for that; on a shared scale its row's range is widened by its own data.
THxChart* TFeatures::HiddenChart(int Row, int Col)
{
    if (!fFill || Row < 0 || Col < 0 || Row >= fAnalytes->size() || Col >= fSubs->size())
        return nullptr;
    // Made once and reused, so each call overwrites the previous hidden chart; a caller must
    // finish with it before asking for another.
    if (!fHiddenChart) {
        fHiddenChart = std::make_unique<THxChart>();
        TChartGrid::SetGridLook(*fHiddenChart);
    }
    // Sized on every call, because the size slider may have moved since the last one.
    fHiddenChart->resize(ChartSize(), ChartSize());
    fFill->FillAt(*fHiddenChart, Row, Col);
    return fHiddenChart.get();
}

TChartWindow* TFeatures::OpenChart(int Row, int Col)
{
    if (!fFill || !fAnalytes || !fSubs || Row < 0 || Col < 0 || Row >= fAnalytes->size()
        || Col >= fSubs->size())
        return nullptr;
    // The window gets the row's shared range, if any, so it matches the grid.
    return ChartWindows->Open(Row, Col, *fFill->Content, fFill->RangeFor(Row, Col));
}

void TFeatures::OpenChartUnderMouse()
{
    const QPoint mouse = QCursor::pos();
    QWidget* viewport = ScrollBox->viewport();
    // Return pressed outside the visible viewport, or over the legend, opens nothing.
    if (!viewport->rect().contains(viewport->mapFromGlobal(mouse))
        || Legend->geometry().contains(fContent->mapFromGlobal(mouse)))
        return;
    int row = 0;
    int col = 0;
    if (Grid->CellAt(Grid->mapFromGlobal(mouse), row, col))
        OpenChart(
            fShown.Rows().at(static_cast<std::size_t>(row)), fShown.Cols().at(static_cast<std::size_t>(col)));
}

THxChart* TFeatures::GetCharts(const QString& Row, const QString& Col)
{
    // Names are looked up case-folded, so names that differ only in case reach the first position;
    // an unknown name becomes position -1.
    return GetChart(fAnalyteIndex.value(Row.toCaseFolded(), -1), fSubIndex.value(Col.toCaseFolded(), -1));
}

QString TFeatures::CurrentUser() const
{
    // Empty when no investigator is chosen.
    return User->currentIndex() < 0 ? QString() : User->currentText();
}

QString TFeatures::CurrentMode() const
{
    return Mode->currentIndex() < 0 ? QString() : Mode->currentText();
}

// The track bar's value rounded half to even, as every size of the program is.
int TFeatures::ChartSize() const
{
    return RoundToInt(SizeBar->value());
}

void TFeatures::ExportBtnClick()
{
    if (fExporting)
        return;
    QString dir;
    // The files are the grid's charts unless the user asks for labelled pictures.
    bool labels = false;
    // The dialog writes back the folder and whether labels are wanted.
    if (!DialogService().SelectDirectoryWithOption(
            QStringLiteral("Select Directory"), QString(), QStringLiteral("Label the pictures"), labels, dir))
        return;
    // Without an investigator nothing is exported.
    if (User->currentIndex() < 0)
        return;
    TExportProgressDialog progress(this);
    ExportTo(dir, &progress, TExportCharts::All, QStringLiteral("png"), labels);
}

// A file output hands events on so that the window repaints and Cancel works; the controls that
// would change the charts being written take no input meanwhile.
void TFeatures::SetExporting(bool On)
{
    fExporting = On;
    Panel1->setEnabled(!On);
    ScrollBox->setEnabled(!On);
}

void TFeatures::ExportTo(
    const QString& Dir, TExportProgress* Progress, TExportCharts Which, const QString& Extension, bool Labels)
{
    if (!fSubs || !fAnalytes || fExporting)
        return;
    SetExporting(true);
    // The guard resets the flag even when the export raises an error.
    const auto done = qScopeGuard([this] { SetExporting(false); });
    TExportSource source;
    source.Dir = Dir;
    source.User = CurrentUser();
    source.Mode = CurrentMode();
    // Shown exports only the filtered names and addresses charts by grid position; otherwise every
    // name is exported by its position in the full lists.
    const bool shown = Which == TExportCharts::Shown;
    if (shown) {
        for (int row : fShown.Rows())
            source.Analytes << fAnalytes->at(row);
        for (int col : fShown.Cols())
            source.Subs << fSubs->at(col);
    } else {
        source.Subs = *fSubs;
        source.Analytes = *fAnalytes;
    }
    // The grid's cell of an exported chart; none (-1) for a chart the filter hides, which is drawn
    // by the one stand-in chart and so is never the export's own.
    const auto cellOf = [this, shown](int row, int col) {
        // QPoint holds (column, row). In full mode, analyte 5 kept as grid row 1 and subject 3
        // kept as grid column 0 give (0, 1).
        return shown ? QPoint(col, row) : QPoint(fShown.ColOf(col), fShown.RowOf(row));
    };
    TOutputCharts outputs(*Grid);
    source.GetChart = [this, &outputs, cellOf, shown](int row, int col, bool& made) {
        const QPoint cell = cellOf(row, col);
        made = cell.x() >= 0 && cell.y() >= 0 && outputs.Take(cell.y(), cell.x());
        return shown ? Grid->GetChart(row, col) : GetChart(row, col);
    };
    source.ChartWritten = [&outputs, cellOf](int row, int col) {
        const QPoint cell = cellOf(row, col);
        outputs.Written(cell.y(), cell.x());
    };
    // Runs when the export ends, also on error.
    const auto giveBack = qScopeGuard([] { GiveBackFreedMemory(); });
    source.Extension = Extension;
    source.Labels = Labels;
    TChartExport(source, Progress).Run();
}

void TFeatures::ReportClick()
{
    if (fExporting || !fSubs || !fAnalytes)
        return;
    // The suggested name is the study file's base name with ".pdf" in the same folder, so
    // "study.fmat" gives "study.pdf". Without a study file the name starts empty.
    QString name = QFileInfo(fStudyFile).completeBaseName();
    if (!name.isEmpty())
        name = QFileInfo(fStudyFile).dir().filePath(name + QStringLiteral(".pdf"));
    if (!DialogService().SaveFile(
            QStringLiteral("Save report"), QStringLiteral("PDF document|*.pdf"), QStringLiteral("pdf"), name))
        return;
    TExportProgressDialog progress(this, QStringLiteral("Report"), QStringLiteral("Writing the report..."));
    WriteReport(name, &progress);
}

bool TFeatures::WriteReport(const QString& FileName, TExportProgress* Progress)
{
    // The copy list is needed here for the legend entries.
    if (!fSubs || !fAnalytes || !fReps || fExporting)
        return false;
    SetExporting(true);
    const auto done = qScopeGuard([this] { SetExporting(false); });
    TReportSource source;
    source.StudyName = QFileInfo(fStudyFile).fileName();
    source.User = CurrentUser();
    source.Mode = CurrentMode();
    source.Log = LogSwitch->isChecked();
    // The report covers only the names the filter keeps.
    for (int row : fShown.Rows())
        source.Analytes << fAnalytes->at(row);
    for (int col : fShown.Cols())
        source.Subs << fSubs->at(col);
    const std::vector<bool> checked = Legend->CheckedRows();
    // i runs to fReps->size() inclusive, because the last legend row is the mean: with 2 copies,
    // rows 0 and 1 are copies and row 2 is "Mean" in palette colour 2, as in the charts.
    for (int i = 0; i <= fReps->size(); ++i)
        if (static_cast<std::size_t>(i) < checked.size() && checked[static_cast<std::size_t>(i)])
            source.Legend.push_back(
                {i < fReps->size() ? fReps->at(i) : QStringLiteral("Mean"), PaletteColor(i)});
    // The mean is included only when the legend has a row past the copies and that row is checked.
    source.Mean = checked.size() > static_cast<std::size_t>(fReps->size()) && checked.back();
    source.AnalyteFilter = AnalyteFilter->text().trimmed();
    source.SubjectFilter = SubjectFilter->text().trimmed();
    source.SameScale = SameScaleBox->isChecked();
    source.ChartSize = ChartSize();
    TOutputCharts outputs(*Grid);
    // The report passes grid positions, so its charts come straight from the grid.
    source.GetChart = [this, &outputs](int row, int col) {
        outputs.Take(row, col);
        return Grid->GetChart(row, col);
    };
    source.ChartWritten = [&outputs](int row, int col) { outputs.Written(row, col); };
    const auto giveBack = qScopeGuard([] { GiveBackFreedMemory(); });
    return TStudyReport(source, Progress).Write(FileName);
}

void TFeatures::ScrollBoxViewportPositionChange(QPoint OldViewportPosition, QPoint NewViewportPosition, bool)
{
    // The legend lies in the scrolled area; moving it with the scroll keeps it still on screen.
    if (NewViewportPosition != OldViewportPosition)
        Legend->move(Legend->pos() + NewViewportPosition - OldViewportPosition);
}

QPoint TFeatures::ViewportPosition() const
{
    return {ScrollBox->horizontalScrollBar()->value(), ScrollBox->verticalScrollBar()->value()};
}

void TFeatures::ScrollBoxScrolled()
{
    // The previous position is kept so the legend can be moved by the difference.
    const QPoint old = fViewportPosition;
    fViewportPosition = ViewportPosition();
    ScrollBoxViewportPositionChange(old, fViewportPosition, false);
    UpdateViewport();
}

// The scrolled area is the grid, and at least the visible area so that the legend has room over a
// small grid.
void TFeatures::UpdateContentSize()
{
    const QSize viewport = ScrollBox->viewport()->size();
    fContent->resize(std::max(Grid->width(), viewport.width()), std::max(Grid->height(), viewport.height()));
}

void TFeatures::UpdateViewport()
{
    const QRect visible(ViewportPosition(), ScrollBox->viewport()->size());
    // The grid gets the visible area in its own coordinates; the legend is bounded in content
    // coordinates.
    Grid->SetViewport(visible.translated(-Grid->pos()));
    Legend->SetBounds(visible);
}

bool TFeatures::eventFilter(QObject* Watched, QEvent* Event)
{
    // A resize changes both the smallest content size and which cells are visible.
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Resize) {
        UpdateContentSize();
        UpdateViewport();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TFeatures::dragEnterEvent(QDragEnterEvent* Event)
{
    // Drops are refused during an export and for items without a ".fmat" file.
    if (!fExporting && !DroppedMatrix(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

void TFeatures::dropEvent(QDropEvent* Event)
{
    const QString path = DroppedMatrix(Event->mimeData());
    if (path.isEmpty() || fExporting)
        return;
    Event->acceptProposedAction();
    // Called directly, the wrapper shows a load error as a message instead of letting it leave the
    // drop event.
    ShowingErrors([this, path] { LoadFile(path); })();
}
