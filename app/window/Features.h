#pragma once

#include "app/output/StudyOutput.h"
#include "app/study/ChartSelection.h"
#include "app/study/ShownStudy.h"
#include "app/window/RecentFiles.h"
#include "matrix/LoadWarning.h"

#include <QHash>
#include <QPoint>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class TCenteredNotice;
class TChartGrid;
class TFlowLayout;
class TGroupBand;
class TMenuBar;
class TStartView;
class TOverviewPanel;
class TStatusMessages;
class TSummaryView;
class TVolcanoPanel;
class TViewerSettings;
class TChartWindow;
class TChartWindows;
class TExportProgress;
class TFeatureMatrix;
class THxChart;
class TImageList;
class TLegend;
class TSwitch;
class TWarningBar;

// Set while the window refills the investigator and data-type boxes, so that their change handlers
// ignore the selections the program makes itself.
extern bool UpdatingChoices;
// The release this program is; the caption shows it and the update check compares against it.
extern QString CurrentVersion;

// Steps that other parts of the program add to the window's start-up. Each runs only when set.
struct TFeaturesStartup
{
    std::function<void()> StartUpdateCheck; // runs right after CurrentVersion is set; returns at once
    std::function<void()> RegisterFileType; // runs after the caption is set, before a file is opened
    std::function<void()> CheckForUpdates; // the Help menu's item; absent when unset
    bool RememberSettings = false; // restore and keep the user's settings file
    std::optional<TErrorBars> Bars; // the command line's error bars, over the remembered ones
    std::optional<TTimeAxis> TimeAxis; // the command line's time axis, over the remembered one
    QString GroupsFile; // the command line's groups table for the file it opens
};

// The main window: a tool bar of controls above a scroll box that holds the grid of charts (one
// per analyte and subject of the chosen investigator) and the floating legend. The study it shows
// is a TShownStudy; the controls turn their changes into calls on it, and the grid, the legend and
// the chart windows then show what it holds.
class TFeatures : public QWidget
{
    Q_OBJECT

public:
    // Creating the window runs FormCreate; FileToOpen (the command line's file) is loaded and
    // shown when not empty. When it cannot be, the window starts empty and shows the error as soon
    // as the event loop runs.
    explicit TFeatures(const QString& FileToOpen = {}, const TFeaturesStartup& Startup = {});
    ~TFeatures() override;

    QWidget* Panel1 = nullptr;
    QPushButton* OpenBtn = nullptr;
    QPushButton* SaveBtn = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* User = nullptr;
    QLabel* Label2 = nullptr;
    QComboBox* Mode = nullptr;
    QLabel* Label3 = nullptr;
    TSwitch* LogSwitch = nullptr;
    QSlider* SizeBar = nullptr;
    QPushButton* ExportBtn = nullptr;
    QAction* ReportAction = nullptr; // "Save report...", in the tool bar's context menu
    QScrollArea* ScrollBox = nullptr;
    TChartGrid* Grid = nullptr;
    // Above the grid with a groups table: each group's name over its columns.
    TGroupBand* GroupBand = nullptr;
    TLegend* Legend = nullptr;
    TImageList* ImageList = nullptr;
    // Keep only the analytes (rows) and subjects (columns) that one of the words keeps (TNameTerm).
    QLineEdit* AnalyteFilter = nullptr;
    QLineEdit* SubjectFilter = nullptr;
    // Every chart of an analyte row on the union of the row's shown value ranges.
    QCheckBox* SameScaleBox = nullptr;
    TChartWindows* ChartWindows = nullptr;
    // Between the tool bar and the grid: what the window noticed about the study it opened.
    TWarningBar* WarningBar = nullptr;
    // In the middle of the grid's area when the filter keeps no chart.
    TCenteredNotice* NoChartNotice = nullptr;
    // Over the grid's area before any study: open one, drop one, or pick a recent one.
    TStartView* StartView = nullptr;
    TFlowLayout* PanelLayout = nullptr;
    QLabel* SizeLabel = nullptr; // the chart size in pixels, beside the slider
    TMenuBar* MenuBar = nullptr;
    TStatusMessages* Status = nullptr;
    TRecentFiles Recent;
    // The overview in place of the grid, and the top bar's switch between the two.
    TOverviewPanel* Overview = nullptr;
    QPushButton* OverviewBtn = nullptr;
    // The group summary in place of the grid, and its switch beside the overview's.
    TSummaryView* Summary = nullptr;
    QPushButton* SummaryBtn = nullptr;
    // What changed (the volcano and its table) in place of the grid, and its switch.
    TVolcanoPanel* Volcano = nullptr;
    QPushButton* VolcanoBtn = nullptr;

    using TExportCharts = ::TExportCharts;

    // The control handlers. They raise their errors; the controls' signals show them to the user.
    void OpenBtnClick();
    void SaveBtnClick();
    void UserChange();
    void ModeChange();
    void LogSwitchClick();
    void SmallScrollBar1Change();
    void ExportBtnClick();
    // "Save report...": asks for a PDF file name and writes the report of what the window shows.
    void ReportClick();
    void LegendChangeCheck();
    void FilterChange();
    void SameScaleClick();
    void ScrollBoxViewportPositionChange(
        QPoint OldViewportPosition, QPoint NewViewportPosition, bool ContentSizeChanged);

    // "Open groups...": asks for a groups table and puts the shown study's subjects in its groups;
    // a table that cannot be read leaves the study as it was and raises its error.
    void OpenGroupsClick();
    // Puts the shown study's subjects in the groups of Table (a drop, the command line, the menu)
    // and remembers it for the study's file.
    void ApplyGroups(const QString& Table);
    // Opens a study of Open Recent; one that is gone is removed from the list with a message.
    void OpenRecent(const QString& File);
    // The legend's Mean row, and whether a study opens with it checked.
    void SetMeanShown(bool On);
    void SetMeanByDefault(bool On);
    bool MeanByDefault() const { return fMeanByDefault; }
    // The legend's place in the visible area and its size.
    QRect LegendPlace() const;
    void PlaceLegend(const QRect& Place);
    TViewerSettings* Settings() const { return fSettings.get(); }
    // What the error bars show (View > Error bars); the charts follow at once.
    void SetBars(TErrorBars Bars);
    // Whether the charts place the time points by order or to scale (View > Time axis); the
    // charts follow at once.
    void SetTimeAxis(TTimeAxis Axis);
    // The study's time points shown in Order (those not named after them in automatic order); an
    // empty Order goes back to the automatic order. Remembered for this set of time points.
    void SetTimeOrder(const QStringList& Order);
    // View > Time order...: the dialog that sets the order.
    void TimeOrderClick();
    TTimeOrders& TimeOrders() { return fStudy.TimeOrders(); }
    const TTimeOrders& TimeOrders() const { return fStudy.TimeOrders(); }

    // Loads a ".fmat" file or a point table and shows it; on any error the matrix shown before
    // stays.
    // A file that loads although it ends early shows the warning bar, and the warning is returned.
    TLoadWarning LoadFile(const QString& FileName);
    // Shows mat (taking it over) for the investigator aUser, or for the first one when none is
    // named. The empty name is a name like any other: a study may have an investigator "".
    void ShowMatrix(std::unique_ptr<TFeatureMatrix> mat, const std::optional<QString>& aUser);
    void BuildGrid(int Rows, int Cols);
    void FillCharts();
    THxChart* GetChart(int Row, int Col);
    // The chart of an analyte and a subject, both found ignoring letter case (the first match).
    THxChart* GetCharts(const QString& Row, const QString& Col);
    // Writes the charts below Dir as the Export button does (every one, or those the filter keeps),
    // as labelled pictures with Labels, reporting through Progress if given.
    void ExportTo(const QString& Dir, TExportProgress* Progress = nullptr,
        TExportCharts Which = TExportCharts::All, const QString& Extension = QStringLiteral("png"),
        bool Labels = false);
    // Writes the report of the charts the window shows (those the filter keeps) into FileName, a
    // PDF file; false when the user stopped it through Progress, and then nothing is written.
    bool WriteReport(const QString& FileName, TExportProgress* Progress = nullptr);

    // The filter of the two fields, and setting them (the grid follows at once).
    TChartSelection Selection() const;
    void SetSelection(const TChartSelection& Selection);
    // The grid's rows and columns as positions in Analytes() and Subs().
    const TShownCells& Shown() const { return fStudy.Shown(); }
    // Opens the chart of analyte Row and subject Col in a window of its own; null before a
    // matrix is shown.
    TChartWindow* OpenChart(int Row, int Col);
    // Opens the grid chart under the mouse pointer, if there is one.
    void OpenChartUnderMouse();
    // Shows the overview in place of the grid, or the grid again.
    void ShowOverview(bool On);
    bool OverviewShown() const;
    // Shows the group summary in place of the grid, or the grid again; only with a groups table.
    void ShowSummary(bool On);
    bool SummaryShown() const;
    // Shows what changed in place of the grid, or the grid again.
    void ShowVolcano(bool On);
    bool VolcanoShown() const;
    // Sets the analyte filter to exactly this analyte and shows the grid.
    void ShowAnalyteCharts(const QString& Analyte);
    // Sets the filters to the analyte and the group's subjects and shows the grid.
    void ShowGroupCharts(const QString& Analyte, const QString& Group);
    // Export and Save report while the summary is shown: the summary's charts, with the groups
    // its legend shows.
    void ExportSummaryTo(
        const QString& Dir, TExportProgress* Progress, const QString& Extension, bool Labels);
    bool SaveSummaryReport(const QString& FileName, TExportProgress* Progress = nullptr);
    // Shows the grid scrolled to the chart of analyte Row and subject Col (positions in Analytes()
    // and Subs()) with a frame around it.
    void GoToChart(int Row, int Col);
    // Sets the filters to exactly these names and shows the grid.
    void ChooseCharts(const QStringList& AnalyteNames, const QStringList& SubNames);

    QString CurrentUser() const;
    QString CurrentMode() const;
    int ChartSize() const;
    // The window's size on a screen with the given available area: its designed size, or the
    // available area where that is smaller.
    static QSize WindowSizeFor(QSize Available);

    // The study the window shows.
    const TShownStudy& Study() const { return fStudy; }
    const TFeatureMatrix* Matrix() const { return fStudy.Matrix(); }
    // The names being shown; null before a matrix is shown or after showing one failed.
    const QStringList* Subs() const { return fStudy.Subs(); }
    const QStringList* Analytes() const { return fStudy.Analytes(); }
    const QStringList* Reps() const { return fStudy.Reps(); }
    const QStringList* Times() const { return fStudy.Times(); }

protected:
    void closeEvent(QCloseEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void moveEvent(QMoveEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void CreateControls();
    void CreatePanel();
    void CreateFilterControls();
    void CreateScrollBox();
    void CreateOverview();
    void CreateSummary();
    void CreateVolcano();
    QWidget* ViewSwitch();
    void ShowSummaryState();
    void ConnectHandlers();
    void CreateShortcuts();
    void CreateSizeLabel();
    void ShowSize();
    void ShowTitle();
    void FitIntoScreen();
    void FollowMean();
    void FormCreate(const QString& FileToOpen, const TFeaturesStartup& Startup);
    void OpenFromCommandLine(const QString& FileName, const QString& GroupsFile);
    void ChangeStudy(const std::function<void()>& Change);
    void ShowChoices();
    void RebuildLegend();
    void ShowNothing();
    void ShowStudyState();
    void ShowChart(int Row, int Col);
    void FrameChart(int Row, int Col);
    void ScrollToStart();
    void RecentChanged();
    void SaveSettingsOnChange();
    // Writes the settings soon, once for a burst of changes; nothing without a settings file.
    void SettingsChanged();
    void ScrollBoxScrolled();
    void UpdateContentSize();
    void UpdateViewport();
    void UpdateBand();
    void PlaceGrid();
    void ShowBandView();
    void SetExporting(bool On);
    QPoint ViewportPosition() const;
    void ClearSelection();
    void BuildShownGrid();
    THxChart* HiddenChart(int Row, int Col);
    void WarnOfUnreadTimes();
    // The notes about the study's times that the axis shown calls for, each said once per study.
    void NoteTimes();
    QString RememberedGroups(const QString& Study);

    TShownStudy fStudy;
    QWidget* fContent = nullptr; // the scrolled area: the grid with the legend above it
    // The chart handed out for a cell that the filter hides (the export writes those too).
    std::unique_ptr<THxChart> fHiddenChart;
    QPoint fViewportPosition;
    bool fExporting = false;
    bool fMeanByDefault = false;
    bool fFitted = false;
    bool fFrameFitted = false; // fitted again once the window manager's frame is known
    std::optional<QRect> fLegendPlace; // a place given before the window was shown
    std::unique_ptr<TViewerSettings> fSettings;
    QTimer* fSaveTimer = nullptr;
    QString fTimesWarned; // the time warning shown for the study opened last
    QStringList fTimesNoted; // the notes about its times said for the study opened last
};
