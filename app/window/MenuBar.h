#pragma once

#include "matrix/DrawnSeries.h"
#include "matrix/ErrorBars.h"

#include <QMenuBar>
#include <functional>

class QAction;
class QMenu;
class TFeatures;

// The window's menus. Every item runs the handler of its control in the top bar, and the checked
// items follow their controls' states both ways.
class TMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    // CheckForUpdates, when set, adds "Check for updates" to the Help menu.
    TMenuBar(TFeatures& Window, const std::function<void()>& CheckForUpdates);

    QMenu* FileMenu = nullptr;
    QMenu* RecentMenu = nullptr;
    QMenu* ViewMenu = nullptr;
    QMenu* ChartMenu = nullptr; // acts on the grid's current chart
    QMenu* HelpMenu = nullptr;
    QAction* OpenAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* ExportAction = nullptr;
    QAction* OpenGroupsAction = nullptr;
    QAction* QuitAction = nullptr;
    QAction* LogAction = nullptr;
    QAction* MeanAction = nullptr;
    QAction* SameScaleAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* LargerAction = nullptr;
    QAction* SmallerAction = nullptr;
    QAction* OverviewAction = nullptr;
    QAction* SummaryAction = nullptr;
    QAction* VolcanoAction = nullptr;
    QMenu* BarsMenu = nullptr; // "Error bars": one checkable item per kind, in TErrorBars order
    QAction* TimeOrderAction = nullptr;
    QAction* UpdateAction = nullptr;
    QAction* AboutAction = nullptr;

    // Checks the Error bars item of Bars.
    void ShowBars(TErrorBars Bars);
    QMenu* TimeAxisMenu = nullptr; // "Time axis": By order, To scale, in TTimeAxis order
    // Checks the Time axis item of Axis.
    void ShowTimeAxis(TTimeAxis Axis);
    // Refills Open Recent from the window's recent studies: the file's name, its folder as tip.
    void FillRecent();
    // The About text: the version, Qt's version and the licence.
    static QString AboutText();

private:
    void CreateFileMenu();
    void CreateViewMenu();
    void CreateChartMenu();
    void CreateTimeItems();
    void CreateHelpMenu(const std::function<void()>& CheckForUpdates);
    QAction* AddItem(
        QMenu* Menu, const QString& Text, const QKeySequence& Keys, std::function<void()> Handler);

    TFeatures& fWindow;
};
