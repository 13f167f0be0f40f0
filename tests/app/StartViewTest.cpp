/*
 * Tests of the main window before and around a study: the start view that fills the grid's place,
 * File > Open Recent, Save's proposed file name, the restored legend place and the message when an
 * export folder cannot be opened. The fixture deletes the user settings file around each test, and
 * Remembering() gives a window that keeps settings, so a test can close one window and build
 * another to act as a restart. TRecordingDialogs wraps the scripted dialogs to note what each save
 * dialog proposed.
 */
#include "app/window/StartView.h"
#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/Legend.h"
#include "app/window/MenuBar.h"
#include "app/window/StatusMessages.h"
#include "platform/ShellOpen.h"
#include "platform/UserSettings.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace {

class StartViewTest : public TViewerTest
{
protected:
    // Removing the settings file on both sides means no recent files or legend place carry over
    // from one test into another.
    void SetUp() override { QFile::remove(UserSettingsFile()); }
    void TearDown() override { QFile::remove(UserSettingsFile()); }

    // The restart tests build two of these in turn; the second reads what the first left when it
    // closed.
    static TFeaturesStartup Remembering()
    {
        TFeaturesStartup startup;
        startup.RememberSettings = true;
        return startup;
    }

    // PickRecent clicks with the mouse, so the window must be active, not only shown, before a
    // menu is opened.
    static void ShowOnScreen(TFeatures& Window)
    {
        Window.show();
        Window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }

    // Opens File > Open Recent with the mouse, as a user does, and clicks the item at Position.
    static void PickRecent(TFeatures& Window, int Position)
    {
        TMenuBar& bar = *Window.MenuBar;
        ASSERT_TRUE(bar.RecentMenu->menuAction()->isEnabled());
        // Each menu appears only after events run, so every step waits for it to be visible before
        // reading its action geometry.
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(bar.FileMenu->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar.FileMenu->isVisible(); }));
        const QPoint recent = bar.FileMenu->actionGeometry(bar.RecentMenu->menuAction()).center();
        QTest::mouseMove(bar.FileMenu, recent);
        QTest::mouseClick(bar.FileMenu, Qt::LeftButton, {}, recent);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar.RecentMenu->isVisible(); }));
        const QList<QAction*> items = bar.RecentMenu->actions();
        ASSERT_LT(Position, items.size());
        const QPoint item = bar.RecentMenu->actionGeometry(items[Position]).center();
        QTest::mouseMove(bar.RecentMenu, item);
        QTest::mouseClick(bar.RecentMenu, Qt::LeftButton, {}, item);
        // The File menu closing shows that the item's click was taken and the whole menu chain
        // closed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.FileMenu->isVisible(); }));
    }
};

// Scripted dialogs that also keep the file names the save dialogs proposed.
class TRecordingDialogs : public TScriptedDialogs
{
public:
    // The FileName each save dialog was given, in call order, before the scripted answer replaces
    // it.
    QStringList Proposed;

protected:
    bool AskSaveFile(const QString& Caption, const QString& Filter, QString& FileName) override
    {
        Proposed << FileName;
        // The base class still supplies the scripted answer, so only the proposal is recorded.
        return TScriptedDialogs::AskSaveFile(Caption, Filter, FileName);
    }
};

const std::vector<TMeasure> Study = {
    {"Lab1", "S1", "MFI", "IL6", "rep1", "Day 1", 5},
    {"Lab1", "S2", "MFI", "TNF", "rep2", "Day 1", 6},
};

TEST_F(StartViewTest, OpenRecentWorksInTheSameRunAndAfterARestart)
{
    const QStringList files
        = {WriteMatrix("a.fmat", Study), WriteMatrix("b.fmat", Study), WriteMatrix("c.fmat", Study)};
    {
        TFeatures w({}, Remembering());
        ShowOnScreen(w);
        // With the settings file removed there are no recent files yet.
        EXPECT_FALSE(w.MenuBar->RecentMenu->menuAction()->isEnabled());
        for (const QString& file : files)
            Open(w, Dialogs, file);
        // After opening a, b, c the list is c, b, a, newest first, so position 2 is a.fmat;
        // opening it moves it to the front.
        PickRecent(w, 2);
        EXPECT_EQ(w.windowTitle(), "a.fmat \u2013 QuiloViewer");
        EXPECT_EQ(w.MenuBar->RecentMenu->actions()[0]->text(), "a.fmat");
        w.close();
    }
    TFeatures w({}, Remembering());
    ShowOnScreen(w);
    ASSERT_EQ(w.MenuBar->RecentMenu->actions().size(), 3);
    // The restarted window reads the list a, c, b, so position 1 is c.fmat.
    PickRecent(w, 1);
    EXPECT_EQ(w.windowTitle(), "c.fmat \u2013 QuiloViewer");
    EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join('\n').toStdString();
}

TEST_F(StartViewTest, TheStartViewStandsInForTheGridUntilAStudyOpens)
{
    const QString file = WriteMatrix("first.fmat", Study);
    {
        TFeatures w({}, Remembering());
        Open(w, Dialogs, file);
        w.close();
    }
    // Only questions asked by the second window should reach the check after the shortcuts.
    Dialogs.Questions.clear();
    TFeatures w({}, Remembering());
    ShowOnScreen(w);
    ASSERT_TRUE(w.StartView->isVisible());
    // The start view fills exactly the scroll area's viewport, where the grid would be.
    EXPECT_EQ(w.StartView->geometry(), w.ScrollBox->viewport()->rect());
    EXPECT_FALSE(w.Grid->isVisible());
    EXPECT_FALSE(w.Legend->isVisible());
    EXPECT_TRUE(w.StartView->OpenButton()->text().startsWith("Open a study (Ctrl+O)"));
    EXPECT_TRUE(w.StartView->RecentLinks()->text().contains("first.fmat"));
    EXPECT_TRUE(w.StartView->RecentLinks()->text().contains(QDir::toNativeSeparators(Scratch.path())));
    for (const QWidget* control : {static_cast<QWidget*>(w.SaveBtn), static_cast<QWidget*>(w.ExportBtn)})
        EXPECT_FALSE(control->isEnabled());
    for (const QAction* action : {w.MenuBar->SaveAction, w.MenuBar->ExportAction, w.ReportAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    // Export and the report's key do nothing, and ask nothing, without a study.
    QTest::keyClick(&w, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_R, Qt::ControlModifier);
    EXPECT_TRUE(Dialogs.Questions.isEmpty()) << Dialogs.Questions.join('\n').toStdString();

    // The link opens its study; the grid then takes the start view's place.
    emit w.StartView->RecentLinks()->linkActivated("0");
    ASSERT_NE(w.Matrix(), nullptr);
    EXPECT_FALSE(w.StartView->isVisible());
    EXPECT_TRUE(w.Grid->isVisible());
    EXPECT_TRUE(w.Legend->isVisible());
    EXPECT_TRUE(w.SaveBtn->isEnabled());
    EXPECT_TRUE(w.MenuBar->ExportAction->isEnabled());
    EXPECT_TRUE(w.ReportAction->isEnabled());

    // The button opens through the Open dialog.
    TFeatures other;
    // The queued answer is taken by the Open dialog that the button raises.
    Dialogs.OpenFileAnswers.push_back(file);
    other.StartView->OpenButton()->click();
    EXPECT_EQ(other.windowTitle(), "first.fmat \u2013 QuiloViewer");
}

TEST_F(StartViewTest, SaveProposesTheStudysOwnFileAndSaysSo)
{
    const QString file = WriteMatrix("own.fmat", Study);
    TFeatures w;
    Open(w, Dialogs, file);
    // A status message with its folder button, which opening another study later must clear.
    w.Status->ReportSaved(Path("r.pdf"), 1);
    TRecordingDialogs dialogs;
    TDialogServiceScope scope(dialogs);
    // Answers in turn: the same file, a copy, then a cancelled dialog; so proposals run file,
    // file, then copy.fmat once the study is the copy.
    dialogs.SaveFileAnswers = {file, Path("copy.fmat"), std::nullopt};
    w.SaveBtnClick();
    EXPECT_EQ(w.Status->Text(), "Saved own.fmat");
    w.SaveBtnClick();
    EXPECT_EQ(w.windowTitle(), "copy.fmat \u2013 QuiloViewer");
    EXPECT_EQ(w.Status->Text(), "Saved copy.fmat");
    EXPECT_EQ(w.Recent.Files().first(), Path("copy.fmat"));
    w.SaveBtnClick();
    EXPECT_EQ(dialogs.Proposed, QStringList({file, file, Path("copy.fmat")}));
    // Reloads the copy to see that it holds the study's investigator.
    TFeatureMatrix saved;
    saved.LoadFromFile(Path("copy.fmat"));
    QStringList users;
    saved.GetUserList(users);
    EXPECT_EQ(users, QStringList {"Lab1"});

    // Another study clears the status bar.
    Open(w, dialogs, file);
    EXPECT_EQ(w.Status->Text(), "");
    EXPECT_TRUE(w.Status->OpenFolderButton()->isHidden());
}

// A legend remembered larger than a quarter of the visible grid comes back at its first size, in
// its place; a smaller one comes back as it was.
TEST_F(StartViewTest, ALargeRememberedLegendComesBackAtItsFirstSize)
{
    // In a 700 by 500 window, 400 by 300 is more than a quarter of the visible grid and goes back
    // to the default size at (30, 40); 150 by 100 is kept.
    const std::vector<std::pair<QRect, QRect>> cases = {
        {QRect(30, 40, 400, 300), QRect(30, 40, TLegend::DefaultWidth, TLegend::DefaultHeight)},
        {QRect(30, 40, 150, 100), QRect(30, 40, 150, 100)},
    };
    // Each first window is closed so its legend place is saved before the second window reads it.
    for (const auto& [remembered, restored] : cases) {
        {
            TFeatures w({}, Remembering());
            w.resize(700, 500);
            w.show();
            w.PlaceLegend(remembered);
            w.close();
        }
        TFeatures w({}, Remembering());
        w.show();
        EXPECT_EQ(w.LegendPlace(), restored);
    }
}

TEST_F(StartViewTest, OpenFolderSaysWhenTheFolderCannotBeOpened)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(Study), {});
    Dialogs.DirectoryAnswers.push_back(Path("out"));
    w.ExportBtnClick();
    // The handler always fails, and the previous one is put back so later tests open folders as
    // before.
    const TShellOpenHandler previous = SetShellOpenHandler([](const QString&) { return false; });
    w.Status->OpenFolderButton()->click();
    SetShellOpenHandler(previous);
    EXPECT_TRUE(
        w.Status->Text().startsWith("Cannot open the folder " + QDir::toNativeSeparators(Path("out"))))
        << w.Status->Text().toStdString();
}

} // namespace
