/*
 * Tests the dialog layer. TScriptedDialogs answers from queues and records messages.
 * TDialogServiceScope installs it as DialogService() and nests, restoring the previous service.
 * Also tested: the Qt filter conversion, the real message box title, RunShowingErrors and
 * ReportStartupError (which show errors through the service), and the replaceable ShellOpen
 * handler.
 */
#include "platform/Application.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ShellOpen.h"
#include "tests/update/QtPrinters.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(Dialogs, SaveFileAddsTheDefaultExtensionOnlyWhenTheNameHasNone)
{
    struct Case
    {
        QString Typed;
        QString DefaultExt;
        QString Expected;
    };
    // The default extension is added with one dot whether or not it has one. A name that already
    // has an extension keeps it, a dot in a folder name does not count, and an empty default adds
    // nothing.
    const std::vector<Case> cases = {
        {"/d/study", ".fmat", "/d/study.fmat"},
        {"/d/study", "fmat", "/d/study.fmat"},
        {"/d/study.fmat", ".fmat", "/d/study.fmat"},
        {"/d/study.old", ".fmat", "/d/study.old"},
        {"/d.v2/study", ".fmat", "/d.v2/study.fmat"},
        {"/d/study", "", "/d/study"},
    };
    // Each SaveFile takes the next queued answer. Once the queue is empty, SaveFile returns false
    // and leaves the name as it was.
    TScriptedDialogs dialogs;
    for (const Case& c : cases) {
        dialogs.SaveFileAnswers.push_back(c.Typed);
        QString name = "proposed";
        ASSERT_TRUE(dialogs.SaveFile("Save", "Data File|*.fmat", c.DefaultExt, name));
        EXPECT_EQ(name, c.Expected) << c.Typed.toStdString();
    }
    QString name = "proposed";
    EXPECT_FALSE(dialogs.SaveFile("Save", "Data File|*.fmat", ".fmat", name));
    EXPECT_EQ(name, "proposed");
}

// The real Qt message box, closed by a timer as soon as it is up.
TEST(Dialogs, MessageBoxesAreTitledWithTheProgramsName)
{
    QString title;
    QString text;
    QTimer closer;
    // ShowMessage blocks in the box's own event loop, so a timer polls every 10 ms for the modal
    // box, reads it, then accepts it.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            text = box->text();
            box->accept();
        }
    });
    closer.start(10);
    TQtDialogService().ShowMessage("a.fmat: Stream Read Error");
    EXPECT_EQ(title, "QuiloViewer");
    EXPECT_EQ(text, "a.fmat: Stream Read Error");
}

TEST(Dialogs, PipeFiltersBecomeQtFilters)
{
    EXPECT_EQ(QtFileFilter("Data Files|*.fmat"), "Data Files (*.fmat)");
    // Pipes pair labels with patterns, semicolons between patterns become spaces, and pairs are
    // joined with ";;".
    EXPECT_EQ(QtFileFilter("Images|*.png;*.jpg|All|*"), "Images (*.png *.jpg);;All (*)");
}

TEST(Dialogs, ScriptedServiceAnswersFromItsQueuesAndRecordsMessages)
{
    TScriptedDialogs dialogs;
    const TDialogServiceScope scope(dialogs);
    // A nullopt answer acts as Cancel: OpenFile returns false and leaves path unchanged.
    dialogs.OpenFileAnswers = {QString("/a.fmat"), std::nullopt};
    dialogs.InputAnswers = {QString("typed")};
    QString path;
    EXPECT_TRUE(DialogService().OpenFile("Open", "Data Files|*.fmat", path));
    EXPECT_EQ(path, "/a.fmat");
    EXPECT_FALSE(DialogService().OpenFile("Open", "Data Files|*.fmat", path));
    EXPECT_EQ(path, "/a.fmat");
    EXPECT_EQ(DialogService().InputQuery("Name", "Prompt", "x"), QString("typed"));
    EXPECT_EQ(DialogService().InputQuery("Name", "Prompt", "x"), std::nullopt);
    QString dir = "/start";
    // No answers are queued for SelectDirectory, so it returns false.
    EXPECT_FALSE(DialogService().SelectDirectory("Export", "", dir));
    DialogService().ShowMessage("Item not found");
    EXPECT_EQ(dialogs.Messages, QStringList {"Item not found"});
    // Each question is recorded as its title, a pipe, and the filter as given.
    EXPECT_EQ(dialogs.Questions.first(), "Open|Data Files|*.fmat");
}

TEST(Dialogs, ScopeRestoresThePreviousService)
{
    TScriptedDialogs outer;
    TScriptedDialogs inner;
    const TDialogServiceScope outerScope(outer);
    {
        const TDialogServiceScope innerScope(inner);
        DialogService().ShowMessage("inner");
    }
    DialogService().ShowMessage("outer");
    EXPECT_EQ(inner.Messages, QStringList {"inner"});
    EXPECT_EQ(outer.Messages, QStringList {"outer"});
}

TEST(Application, ErrorsLeavingAHandlerAreShownAndSwallowed)
{
    TScriptedDialogs dialogs;
    const TDialogServiceScope scope(dialogs);
    EXPECT_TRUE(TApplication::RunShowingErrors([] { return true; }));
    EXPECT_FALSE(
        TApplication::RunShowingErrors([]() -> bool { throw std::runtime_error("Stream Read Error"); }));
    // A thrown value that is not a std::exception is shown as "Unknown error".
    EXPECT_FALSE(TApplication::RunShowingErrors([]() -> bool { throw 42; }));
    EXPECT_EQ(dialogs.Messages, (QStringList {"Stream Read Error", "Unknown error"}));
}

TEST(Application, StartupErrorIsShownAndGivesNonZeroExit)
{
    TScriptedDialogs dialogs;
    const TDialogServiceScope scope(dialogs);
    const int code = ReportStartupError(std::make_exception_ptr(std::runtime_error("Cannot open file")));
    EXPECT_NE(code, 0);
    EXPECT_EQ(dialogs.Messages, QStringList {"Cannot open file"});
}

TEST(ShellOpen, InstalledHandlerReceivesThePathAndCanBeRemoved)
{
    QStringList opened;
    // SetShellOpenHandler returns the handler it replaced. Passing that back below restores it and
    // returns this test's handler.
    const TShellOpenHandler previous = SetShellOpenHandler([&](const QString& Path) {
        opened << Path;
        return true;
    });
    EXPECT_TRUE(ShellOpen("/tmp/setup/QuiloViewer_Setup.1.1.exe"));
    const TShellOpenHandler mine = SetShellOpenHandler(previous);
    EXPECT_TRUE(static_cast<bool>(mine));
    EXPECT_EQ(opened, QStringList {"/tmp/setup/QuiloViewer_Setup.1.1.exe"});
}

} // namespace
