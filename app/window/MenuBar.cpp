#include "app/window/MenuBar.h"

#include "app/window/Features.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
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
    CreateFileMenu();
    CreateViewMenu();
    CreateHelpMenu(CheckForUpdates);
}

// Handlers raise their errors; the menu shows them as the top bar's controls do.
QAction* TMenuBar::AddItem(
    QMenu* Menu, const QString& Text, const QKeySequence& Keys, std::function<void()> Handler)
{
    QAction* action = Menu->addAction(Text);
    action->setShortcut(Keys);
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
    OpenAction = AddItem(
        FileMenu, QStringLiteral("&Open..."), QKeySequence::Open, [this] { fWindow.OpenBtnClick(); });
    RecentMenu = FileMenu->addMenu(QStringLiteral("Open &Recent"));
    RecentMenu->setToolTipsVisible(true);
    connect(RecentMenu, &QMenu::aboutToShow, this, &TMenuBar::FillRecent);
    FillRecent();
    SaveAction = AddItem(FileMenu, QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [this] { fWindow.SaveBtnClick(); });
    OpenGroupsAction
        = AddItem(FileMenu, QStringLiteral("Open &groups..."), {}, [this] { fWindow.OpenGroupsClick(); });
    ExportAction = AddItem(FileMenu, QStringLiteral("&Export..."), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { fWindow.ExportBtnClick(); });
    // The top bar's context menu item, which the shortcut and this menu share.
    fWindow.ReportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    FileMenu->addAction(fWindow.ReportAction);
    FileMenu->addSeparator();
    QuitAction = AddItem(
        FileMenu, QStringLiteral("&Quit"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { fWindow.close(); });
}

void TMenuBar::FillRecent()
{
    RecentMenu->clear();
    for (const QString& file : fWindow.Recent.Files()) {
        const QFileInfo info(file);
        QAction* action = RecentMenu->addAction(info.fileName());
        action->setToolTip(QDir::toNativeSeparators(info.absolutePath()));
        action->setData(file);
        connect(action, &QAction::triggered, this, [this, file] {
            TApplication::RunShowingErrors([&] {
                fWindow.OpenRecent(file);
                return true;
            });
        });
    }
    RecentMenu->setEnabled(!fWindow.Recent.Files().isEmpty());
}

void TMenuBar::CreateViewMenu()
{
    ViewMenu = addMenu(QStringLiteral("&View"));
    LogAction = ViewMenu->addAction(QStringLiteral("&Log Scale"));
    LogAction->setCheckable(true);
    connect(LogAction, &QAction::toggled, fWindow.LogSwitch, &TSwitch::setChecked);
    connect(fWindow.LogSwitch, &TSwitch::toggled, LogAction, &QAction::setChecked);
    MeanAction = ViewMenu->addAction(QStringLiteral("&Mean"));
    MeanAction->setCheckable(true);
    connect(MeanAction, &QAction::toggled, this, [this](bool on) { fWindow.SetMeanShown(on); });
    SameScaleAction = ViewMenu->addAction(QStringLiteral("&Same scale per row"));
    SameScaleAction->setCheckable(true);
    connect(SameScaleAction, &QAction::toggled, fWindow.SameScaleBox, &QCheckBox::setChecked);
    connect(fWindow.SameScaleBox, &QCheckBox::toggled, SameScaleAction, &QAction::setChecked);
    ViewMenu->addSeparator();
    FindAction = AddItem(ViewMenu, QStringLiteral("&Find"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        fWindow.AnalyteFilter->setFocus(Qt::ShortcutFocusReason);
        fWindow.AnalyteFilter->selectAll();
    });
    LargerAction = AddItem(ViewMenu, QStringLiteral("&Larger charts"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
        [this] { fWindow.SizeBar->setValue(fWindow.SizeBar->value() + SizeStep); });
    LargerAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    SmallerAction
        = AddItem(ViewMenu, QStringLiteral("S&maller charts"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
            [this] { fWindow.SizeBar->setValue(fWindow.SizeBar->value() - SizeStep); });
}

void TMenuBar::CreateHelpMenu(const std::function<void()>& CheckForUpdates)
{
    HelpMenu = addMenu(QStringLiteral("&Help"));
    if (CheckForUpdates)
        UpdateAction = AddItem(HelpMenu, QStringLiteral("Check for &updates"), {}, CheckForUpdates);
    AboutAction = AddItem(
        HelpMenu, QStringLiteral("&About QuiloViewer"), {}, [] { DialogService().ShowMessage(AboutText()); });
}

QString TMenuBar::AboutText()
{
    return QStringLiteral(
        "QuiloViewer %1\nQt %2\nReleased under the MIT licence.\nCopyright (c) The QuiloViewer developers")
        .arg(CurrentVersion, QString::fromLatin1(qVersion()));
}
