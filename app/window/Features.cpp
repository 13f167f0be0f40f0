/*
 * Builds the viewer's main window and wires it up. The constructor makes the top bar of controls,
 * the scroll area that holds the chart grid and legend, the summary and volcano views, the
 * handlers and shortcuts, and the menu bar. It then restores settings and opens any file named on
 * the command line. Most control signals reach their handlers through ShowingErrors, so an
 * exception a handler raises becomes a message instead of leaving the slot. Settings are saved on
 * an idle timer after each change, and the destructor detaches the grid's filler before the study
 * goes away.
 */
#include "app/window/Features.h"

#include "BuildConfig.h"
#include "app/overview/OverviewPanel.h"
#include "app/study/ImageList.h"
#include "app/study/Palette.h"
#include "app/window/CenteredNotice.h"
#include "app/window/ChartGrid.h"
#include "app/window/ChartWindow.h"
#include "app/window/FlowLayout.h"
#include "app/window/GroupBand.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/Settings.h"
#include "app/window/StartView.h"
#include "app/window/StatusMessages.h"
#include "app/window/Switch.h"
#include "app/window/WarningBar.h"
#include "chart/HxChart.h"
#include "platform/Application.h"
#include "platform/Bitmap.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

bool UpdatingChoices = false;
// Set from the build's version in FormCreate; the window title shows it too.
QString CurrentVersion;

namespace {

constexpr int ClientWidth = 1281;
constexpr int ClientHeight = 1026;

// A control's signal runs its handler through this, so that an error the handler raises reaches
// the user as a message instead of unwinding through Qt's signal dispatch.
template<class Handler> auto ShowingErrors(Handler handler)
{
    // The returned lambda takes and ignores any signal arguments; handler is copied into it, so it
    // outlives the call that made it.
    return [handler](auto&&...) {
        TApplication::RunShowingErrors([&] {
            handler();
            return true;
        });
    };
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
    // Only the position is given, so the label is sized to fit its text.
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
    field->setObjectName(name + QStringLiteral("Filter"));
    field->setPlaceholderText(name);
    // The tip names what the field filters in lower case, for example "analytes".
    field->setToolTip(QStringLiteral("Show only the %1 that one of these words keeps (letter case does not "
                                     "matter):\n"
                                     "IL6\tnames that contain IL6\n"
                                     "\"S1\" \"S2\"\tthe names S1 and S2 only\n"
                                     "S1-S20 or S1..S20\tS1, S2, ..., S20 (not S100)\n"
                                     "Empty shows all.")
                          .arg(name.toLower()));
    field->setClearButtonEnabled(true);
    field->setGeometry(geometry);
    return field;
}

} // namespace

TFeatures::TFeatures(const QString& FileToOpen, const TFeaturesStartup& Startup)
{
    // The controls must exist before ConnectHandlers and the menu bar use them.
    CreateControls();
    CreateSummary();
    CreateVolcano();
    ConnectHandlers();
    CreateShortcuts();
    MenuBar = new TMenuBar(*this, Startup.CheckForUpdates);
    // layout() is the QVBoxLayout made in CreateControls; the cast relies on that.
    static_cast<QVBoxLayout*>(layout())->setMenuBar(MenuBar);
    // The top bar is full at the designed width, so the switch sits at the menu bar's right end.
    MenuBar->setCornerWidget(ViewSwitch(), Qt::TopRightCorner);
    connect(Legend, &TLegend::CheckChanged, this, [this] { FollowMean(); });
    Recent.OnChange = [this] { RecentChanged(); };
    RecentChanged();
    ShowStudyState();
    // Restoring runs before SaveSettingsOnChange connects its signals, so the restored values do
    // not trigger a save right away.
    if (Startup.RememberSettings) {
        fSettings = std::make_unique<TViewerSettings>();
        fSettings->Restore(*this);
        SaveSettingsOnChange();
    }
    // Startup choices for bars and time axis are applied after the remembered settings, so they
    // take precedence over them.
    if (Startup.Bars)
        SetBars(*Startup.Bars);
    if (Startup.TimeAxis)
        SetTimeAxis(*Startup.TimeAxis);
    // Last, so a file opens into a fully built window.
    FormCreate(FileToOpen, Startup);
}

// The settings are written when they change, not only when the window closes, so that a viewer
// ended by a crash or a logout still remembers them. Changes that come in a burst (a slider
// dragged) are written once, when the event loop is next idle.
void TFeatures::SaveSettingsOnChange()
{
    // Starting a running single-shot timer restarts it, so a burst of changes within one pass of
    // the event loop gives a single save.
    fSaveTimer = new QTimer(this);
    fSaveTimer->setSingleShot(true);
    fSaveTimer->setInterval(0);
    // fSettings exists whenever this timer does, because both are made only when settings are
    // remembered.
    connect(fSaveTimer, &QTimer::timeout, this, [this] { fSettings->Save(*this); });
    const auto changed = [this] { SettingsChanged(); };
    connect(LogSwitch, &TSwitch::toggled, this, changed);
    connect(SizeBar, &QSlider::valueChanged, this, changed);
    connect(SameScaleBox, &QCheckBox::toggled, this, changed);
    connect(Legend, &TLegend::CheckChanged, this, changed);
    connect(Legend, &TLegend::FoldChanged, this, changed);
}

void TFeatures::SettingsChanged()
{
    // Without remembered settings there is no timer, and changes are not saved.
    if (fSaveTimer)
        fSaveTimer->start();
}

// The grid's charts fill themselves from the study, which goes before the grid.
TFeatures::~TFeatures()
{
    // After this the grid never calls the filler, which reads the study.
    Grid->DropFiller();
}

void TFeatures::CreateControls()
{
    setObjectName(QStringLiteral("Features"));
    setWindowTitle(QStringLiteral("Quilc Viewer"));
    // screen() can be null; the designed size is used then.
    resize(screen() ? WindowSizeFor(screen()->availableSize()) : QSize(ClientWidth, ClientHeight));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    CreatePanel();
    CreateScrollBox();
    WarningBar = new TWarningBar(this);
    GroupBand = new TGroupBand(this);
    layout->addWidget(Panel1);
    layout->addWidget(WarningBar);
    layout->addWidget(GroupBand);
    layout->addWidget(ScrollBox);
    CreateOverview();
    layout->addWidget(Overview);
    Status = new TStatusMessages(this);
    layout->addWidget(Status);
    // Lays the window out now, so the sizes of the scroll box and panel are known before any file
    // opens.
    layout->activate();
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
    SizeBar->setGeometry(736, 8, 70, 19);
    // Chart size in pixels, from 64 to 1024, starting at 256.
    SizeBar->setRange(64, 1024);
    SizeBar->setValue(256);
    CreateSizeLabel();
    ExportBtn = MakeButton(Panel1, QStringLiteral("Export"), {856, 6, 80, 22});
    CreateFilterControls();
    // The top bar wraps onto further rows in a narrow window instead of cutting controls off.
    PanelLayout = new TFlowLayout(Panel1, 33);
    // true keeps a control on the same row as the next one: each label with its combo or switch,
    // and the slider with its size label.
    const std::vector<std::pair<QWidget*, bool>> controls
        = {{OpenBtn, false}, {SaveBtn, false}, {Label1, true}, {User, false}, {Label2, true}, {Mode, false},
            {Label3, true}, {LogSwitch, false}, {SizeBar, true}, {SizeLabel, false}, {ExportBtn, false},
            {AnalyteFilter, false}, {SubjectFilter, false}, {SameScaleBox, false}};
    for (const auto& [control, keepWithNext] : controls)
        PanelLayout->AddDesigned(control, keepWithNext);
}

void TFeatures::CreateSizeLabel()
{
    SizeLabel = new QLabel(Panel1);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    SizeLabel->setGeometry(810, 8, 44, 19);
    ShowSize();
}

// The slider's value beside it, and as its tip while it is dragged.
void TFeatures::ShowSize()
{
    const QString text = QStringLiteral("%1 px").arg(SizeBar->value());
    SizeLabel->setText(text);
    SizeBar->setToolTip(text);
    // The tip follows the value only while the slider is held, just above its middle.
    if (SizeBar->isSliderDown())
        QToolTip::showText(SizeBar->mapToGlobal(QPoint(SizeBar->width() / 2, 0)), text, SizeBar);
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
    ReportAction = new QAction(QStringLiteral("Save report..."), Panel1);
    Panel1->addAction(ReportAction);
    // With this policy a right-click on the top bar lists its actions, here the report.
    Panel1->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void TFeatures::CreateScrollBox()
{
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The content keeps its own size, larger than the view, so the scroll bars reach the whole
    // grid.
    ScrollBox->setWidgetResizable(false);
    fContent = new QWidget;
    Grid = new TChartGrid(fContent);
    Grid->move(0, 0);
    Grid->ShowPlaceholder();
    ImageList = new TImageList(this);
    AddBitmap(*ImageList, MakeSwatch(0xFFFFFFFF, TLegend::SwatchSize));
    Legend = new TLegend(fContent);
    Legend->setGeometry(8, 8, TLegend::DefaultWidth, TLegend::DefaultHeight);
    Legend->ShowPlaceholder(QStringLiteral("a"), *ImageList);
    // The legend is raised above the grid, which shares fContent with it.
    Legend->raise();
    ScrollBox->setWidget(fContent);
    // The notice and start view sit on the viewport rather than the content, so they stay in view
    // while the grid scrolls.
    NoChartNotice = new TCenteredNotice(
        QStringLiteral("No chart matches the analytes and subjects asked for"), ScrollBox->viewport());
    StartView = new TStartView(ScrollBox->viewport());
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
    // The size label is updated by a second, unwrapped connection to the same signal.
    connect(SizeBar, &QSlider::valueChanged, this, ShowingErrors([this] { SmallScrollBar1Change(); }));
    connect(SizeBar, &QSlider::valueChanged, this, [this] { ShowSize(); });
    connect(Legend, &TLegend::CheckChanged, this, ShowingErrors([this] { LegendChangeCheck(); }));
    connect(Legend, &TLegend::FoldChanged, this, [this] { PlaceGrid(); });
    connect(AnalyteFilter, &QLineEdit::textChanged, this, ShowingErrors([this] { FilterChange(); }));
    connect(SubjectFilter, &QLineEdit::textChanged, this, ShowingErrors([this] { FilterChange(); }));
    connect(SameScaleBox, &QCheckBox::toggled, this, ShowingErrors([this] { SameScaleClick(); }));
    connect(StartView, &TStartView::OpenRequested, this, ShowingErrors([this] { OpenBtnClick(); }));
    // The file name the signal carries is needed here, which ShowingErrors would discard, so the
    // same wrapping is written out.
    connect(StartView, &TStartView::RecentRequested, this, [this](const QString& file) {
        TApplication::RunShowingErrors([&] {
            OpenRecent(file);
            return true;
        });
    });
    connect(Grid, &TChartGrid::OpenRequested, this, [this](int row, int col) {
        TApplication::RunShowingErrors([&] {
            // row and col are grid positions; Shown() maps them to the study's analyte and subject
            // positions, and at() throws if one is out of range, which is then shown as an error.
            OpenChart(Shown().Rows().at(static_cast<std::size_t>(row)),
                Shown().Cols().at(static_cast<std::size_t>(col)));
            return true;
        });
    });
    connect(Grid, &TChartGrid::CurrentChanged, this, [this](int row, int col) { ShowChart(row, col); });
    const auto scrolled = ShowingErrors([this] { ScrollBoxScrolled(); });
    // Both scroll bars run the same handler.
    connect(ScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(ScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

void TFeatures::CreateShortcuts()
{
    const auto add = [this](QKeySequence keys, auto handler) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, ShowingErrors(handler));
    };
    // Open, Save, Export, the report, Quit and Find are the menus' shortcuts.
    add(QKeySequence(Qt::Key_Return), [this] { OpenChartUnderMouse(); });
    // Enter is the keypad's key. While the grid has the focus and a current chart, its
    // ShortcutOverride takes both keys first.
    add(QKeySequence(Qt::Key_Enter), [this] { OpenChartUnderMouse(); });
}

void TFeatures::FormCreate(const QString& FileToOpen, const TFeaturesStartup& Startup)
{
    CurrentVersion = QStringLiteral(QV_VERSION);
    if (Startup.StartUpdateCheck)
        Startup.StartUpdateCheck();
    setWindowTitle(windowTitle() + u' ' + CurrentVersion + QStringLiteral(" x64"));
    if (Startup.RegisterFileType)
        Startup.RegisterFileType();
    // With no file named, the window starts empty.
    if (!FileToOpen.isEmpty())
        OpenFromCommandLine(FileToOpen, Startup.GroupsFile);
}

// A study named on the command line that cannot be read leaves the window open and empty, so that
// the user can open another; the message comes once the window is up, over it. So does the error
// of a groups table that cannot be read, over the study shown without groups.
void TFeatures::OpenFromCommandLine(const QString& FileName, const QString& GroupsFile)
{
    try {
        LoadFile(FileName);
        if (!GroupsFile.isEmpty())
            ApplyGroups(GroupsFile);
    } catch (...) {
        // The exception is kept and shown from a zero-time timer, once the constructor has
        // returned and the window can be up.
        QTimer::singleShot(0, this, [Error = std::current_exception()] { TApplication::ShowError(Error); });
    }
}
