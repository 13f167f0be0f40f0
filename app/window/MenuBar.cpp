/*
 * Builds the window's menu bar of File, View, Chart and Help menus and ties each item to the
 * window's own handlers and controls. Plain items go through AddItem, which runs the handler
 * inside TApplication::RunShowingErrors, while checkable items are connected to the top bar's
 * switch, check box or buttons in both directions, so either side can change the state. The
 * constructor reads the window's current study for the error bars and time axis, so the window
 * must already have one. FillRecent, ShowBars and ShowTimeAxis are public because those items are
 * not wired to any control here and reflect outside changes only through those calls.
 */
#include "app/window/MenuBar.h"

#include "app/overview/OverviewPanel.h"
#include "app/window/ChartGrid.h"
#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>

namespace {

constexpr int SizeStep = 32;

} // namespace

TMenuBar::TMenuBar(TFeatures& Window, const std::function<void()>& CheckForUpdates)
    : QMenuBar(&Window)
    , fWindow(Window)
{
    setObjectName(QStringLiteral("MenuBar"));
    // The menus live in the window, also where the desktop offers a global menu bar.
    setNativeMenuBar(false);
    // Menus appear in the order they are added, so these calls fix File, View, Chart, Help from
    // left to right.
    CreateFileMenu();
    CreateViewMenu();
    CreateChartMenu();
    CreateHelpMenu(CheckForUpdates);
}

// Handlers raise their errors; the menu shows them as the top bar's controls do.
QAction* TMenuBar::AddItem(
    QMenu* Menu, const QString& Text, const QKeySequence& Keys, std::function<void()> Handler)
{
    // The action is owned by Menu and goes with it.
    QAction* action = Menu->addAction(Text);
    action->setShortcut(Keys);
    // The connection's context is the menu bar, so it ends when the bar is destroyed; the handler
    // is moved into the lambda, giving each item its own copy.
    connect(action, &QAction::triggered, this, [Handler = std::move(Handler)] {
        TApplication::RunShowingErrors([&] {
            Handler();
            return true;
        });
    });
    return action;
}

void TMenuBar::CreateFileMenu()
{
    FileMenu = addMenu(QStringLiteral("&File"));
    // QKeySequence::Open is the platform's standard key for opening, so it follows the desktop's
    // convention.
    OpenAction = AddItem(
        FileMenu, QStringLiteral("&Open..."), QKeySequence::Open, [this] { fWindow.OpenBtnClick(); });
    // RecentMenu starts empty until FillRecent fills it; visible tooltips let each entry show its
    // folder.
    RecentMenu = FileMenu->addMenu(QStringLiteral("Open &Recent"));
    RecentMenu->setToolTipsVisible(true);
    SaveAction = AddItem(FileMenu, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { fWindow.SaveBtnClick(); });
    OpenGroupsAction
        = AddItem(FileMenu, QStringLiteral("Open &groups..."), {}, [this] { fWindow.OpenGroupsClick(); });
    ExportAction = AddItem(FileMenu, QStringLiteral("&Export..."), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { fWindow.ExportBtnClick(); });
    // The top bar's context menu item, which the shortcut and this menu share.
    fWindow.ReportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The window's action itself is added, so enabling or disabling it there changes this item
    // too.
    FileMenu->addAction(fWindow.ReportAction);
    FileMenu->addSeparator();
    // Quit closes the window rather than the application, so the window's close event runs as for
    // any other close.
    QuitAction = AddItem(
        FileMenu, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { fWindow.close(); });
}

// The list changes also while one of its items runs (opening a study adds it), so the old items
// are deleted once that item's handler is done.
void TMenuBar::FillRecent()
{
    // actions() returns a copy of the list, so removing items from the menu inside the loop does
    // not disturb the iteration.
    for (QAction* old : RecentMenu->actions()) {
        RecentMenu->removeAction(old);
        old->deleteLater();
    }
    for (const QString& file : fWindow.Recent.Files()) {
        const QFileInfo info(file);
        QAction* action = RecentMenu->addAction(info.fileName());
        action->setToolTip(QDir::toNativeSeparators(info.absolutePath()));
        action->setData(file);
        // Capturing file by value keeps each item bound to its own path even after the list is
        // rebuilt.
        connect(action, &QAction::triggered, this, [this, file] {
            TApplication::RunShowingErrors([&] {
                fWindow.OpenRecent(file);
                return true;
            });
        });
    }
    // With no recent studies the submenu shows disabled instead of empty.
    RecentMenu->setEnabled(!fWindow.Recent.Files().isEmpty());
}

void TMenuBar::CreateViewMenu()
{
    ViewMenu = addMenu(QStringLiteral("&View"));
    LogAction = ViewMenu->addAction(QStringLiteral("&Log Scale"));
    LogAction->setCheckable(true);
    // The switch and the action drive each other; setChecked emits toggled only when the state
    // changes, so the pair settles after one round instead of looping.
    connect(LogAction, &QAction::toggled, fWindow.LogSwitch, &TSwitch::setChecked);
    connect(fWindow.LogSwitch, &TSwitch::toggled, LogAction, &QAction::setChecked);
    MeanAction = ViewMenu->addAction(QStringLiteral("&Mean"));
    MeanAction->setCheckable(true);
    // For Mean only the menu-to-window direction is connected here.
    connect(MeanAction, &QAction::toggled, this, [this](bool on) { fWindow.SetMeanShown(on); });
    SameScaleAction = ViewMenu->addAction(QStringLiteral("&Same scale per row"));
    SameScaleAction->setCheckable(true);
    connect(SameScaleAction, &QAction::toggled, fWindow.SameScaleBox, &QCheckBox::setChecked);
    connect(fWindow.SameScaleBox, &QCheckBox::toggled, SameScaleAction, &QAction::setChecked);
    ViewMenu->addSeparator();
    FindAction = AddItem(ViewMenu, QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        // Find focuses the overview's search box while the overview is shown, otherwise the
        // analyte filter; selecting all its text lets the next keystrokes replace the old query.
        QLineEdit* field = fWindow.OverviewShown() ? fWindow.Overview->FindBox : fWindow.AnalyteFilter;
        field->setFocus(Qt::ShortcutFocusReason);
        field->selectAll();
    });
    // Each step moves the size slider by SizeStep; QSlider clamps setValue to its range, so at the
    // largest or smallest size a step changes nothing.
    LargerAction = AddItem(ViewMenu, QStringLiteral("&Larger charts"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
        [this] { fWindow.SizeBar->setValue(fWindow.SizeBar->value() + SizeStep); });
    // setShortcuts replaces the single key AddItem set, adding Ctrl+= because on many layouts plus
    // needs Shift on that same key.
    LargerAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    SmallerAction
        = AddItem(ViewMenu, QStringLiteral("S&maller charts"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
            [this] { fWindow.SizeBar->setValue(fWindow.SizeBar->value() - SizeStep); });
    ViewMenu->addSeparator();
    // Overview, Group summary and What changed mirror the top bar's checkable buttons in both
    // directions, in the same way as Log.
    OverviewAction = ViewMenu->addAction(QStringLiteral("&Overview"));
    OverviewAction->setCheckable(true);
    OverviewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(OverviewAction, &QAction::toggled, fWindow.OverviewBtn, &QPushButton::setChecked);
    connect(fWindow.OverviewBtn, &QPushButton::toggled, OverviewAction, &QAction::setChecked);
    SummaryAction = ViewMenu->addAction(QStringLiteral("&Group summary"));
    SummaryAction->setCheckable(true);
    SummaryAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    connect(SummaryAction, &QAction::toggled, fWindow.SummaryBtn, &QPushButton::setChecked);
    connect(fWindow.SummaryBtn, &QPushButton::toggled, SummaryAction, &QAction::setChecked);
    VolcanoAction = ViewMenu->addAction(QStringLiteral("What &changed"));
    VolcanoAction->setCheckable(true);
    VolcanoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
    connect(VolcanoAction, &QAction::toggled, fWindow.VolcanoBtn, &QPushButton::setChecked);
    connect(fWindow.VolcanoBtn, &QPushButton::toggled, VolcanoAction, &QAction::setChecked);
    // A disabled item says why it is disabled.
    ViewMenu->setToolTipsVisible(true);
    // The error bar and time axis items are appended to this same View menu, after the items
    // above.
    CreateTimeItems();
}

// The items of a chart's own menu, for the chart last clicked or walked to with the keyboard.
void TMenuBar::CreateChartMenu()
{
    ChartMenu = addMenu(QStringLiteral("&Chart"));
    // Empty strings mark separators. An item's text is all that is handed to the grid, so renaming
    // an entry here changes what RunChartItem receives.
    const QStringList items = {QStringLiteral("Open in window"), QStringLiteral("Save image as..."),
        QStringLiteral("Copy image"), QStringLiteral("Copy values"), {}, QStringLiteral("Add cursor"),
        QStringLiteral("Add band"), QStringLiteral("Draw selection"), QStringLiteral("Remove tools"), {},
        QStringLiteral("Reset zoom")};
    for (const QString& item : items) {
        if (item.isEmpty())
            ChartMenu->addSeparator();
        else
            AddItem(ChartMenu, item, {}, [this, item] { fWindow.Grid->RunChartItem(item); });
    }
}

void TMenuBar::CreateTimeItems()
{
    ViewMenu->addSeparator();
    BarsMenu = ViewMenu->addMenu(QStringLiteral("Error &bars"));
    // A QActionGroup is exclusive by default, so checking one kind unchecks the others; parenting
    // it to the menu deletes it with the menu.
    auto* group = new QActionGroup(BarsMenu);
    // This order must match TErrorBars, since ShowBars picks the item by the enum's numeric value.
    const std::pair<TErrorBars, QString> kinds[] = {{TErrorBars::SD, QStringLiteral("&SD")},
        {TErrorBars::SEM, QStringLiteral("S&EM")}, {TErrorBars::CI95, QStringLiteral("&95 % CI")}};
    for (const auto& [bars, text] : kinds) {
        // bars = bars copies the structured binding, which a lambda cannot capture directly before
        // C++20.
        QAction* action = AddItem(BarsMenu, text, {}, [this, bars = bars] { fWindow.SetBars(bars); });
        action->setCheckable(true);
        group->addAction(action);
    }
    // Checks the study's current kind so the menu starts in step with it.
    ShowBars(fWindow.Study().Bars());
    TimeAxisMenu = ViewMenu->addMenu(QStringLiteral("Time &axis"));
    auto* axes = new QActionGroup(TimeAxisMenu);
    // Same order rule as above: ShowTimeAxis indexes these items by TTimeAxis value.
    const std::pair<TTimeAxis, QString> ways[]
        = {{TTimeAxis::Order, QStringLiteral("By &order")}, {TTimeAxis::Scale, QStringLiteral("To &scale")}};
    for (const auto& [axis, text] : ways) {
        QAction* action = AddItem(TimeAxisMenu, text, {}, [this, axis = axis] { fWindow.SetTimeAxis(axis); });
        action->setCheckable(true);
        axes->addAction(action);
    }
    ShowTimeAxis(fWindow.Study().TimeAxis());
    TimeOrderAction
        = AddItem(ViewMenu, QStringLiteral("&Time order..."), {}, [this] { fWindow.TimeOrderClick(); });
}

void TMenuBar::ShowBars(TErrorBars Bars)
{
    const QList<QAction*> actions = BarsMenu->actions();
    // The enum value is the item's index: with the kinds added as SD, SEM, 95 % CI, SEM checks the
    // second item; a value past the last item checks nothing.
    const auto index = static_cast<qsizetype>(Bars);
    if (index < actions.size())
        actions[index]->setChecked(true);
}

void TMenuBar::ShowTimeAxis(TTimeAxis Axis)
{
    const QList<QAction*> actions = TimeAxisMenu->actions();
    const auto index = static_cast<qsizetype>(Axis);
    if (index < actions.size())
        actions[index]->setChecked(true);
}

void TMenuBar::CreateHelpMenu(const std::function<void()>& CheckForUpdates)
{
    HelpMenu = addMenu(QStringLiteral("&Help"));
    // Without a callback the item is not added and UpdateAction stays null.
    if (CheckForUpdates)
        UpdateAction = AddItem(HelpMenu, QStringLiteral("Check for &updates"), {}, CheckForUpdates);
    AboutAction = AddItem(
        HelpMenu, QStringLiteral("&About QuiloViewer"), {}, [] { DialogService().ShowMessage(AboutText()); });
}

QString TMenuBar::AboutText()
{
    // %1 is CurrentVersion and %2 the Qt version the program runs with, as qVersion reports it at
    // run time.
    return QStringLiteral(
        "QuiloViewer %1\nQt %2\nReleased under the MIT licence.\nCopyright (c) The QuiloViewer developers")
        .arg(CurrentVersion, QString::fromLatin1(qVersion()));
}
