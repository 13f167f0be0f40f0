/*
 * Tests the background update check and the update offer dialog, with the test thread running the
 * Qt event loop itself. Before each test the fixture resets the shared update state. After each
 * test it requires the check to shut down and restores the HTTP timeout. A scripted dialog service
 * records any message boxes. A timer-driven watcher polls for the modal update form, records its
 * text and geometry and answers "No", so calls that block on the dialog return. Local test servers
 * supply file listings or connections for the worker to contact.
 */
#include "platform/HttpClient.h"
#include "platform/ScriptedDialogs.h"
#include "tests/LocalServers.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"
#include "update/ServerText.h"
#include "update/Update.h"
#include "update/UpdateForm.h"
#include "update/UpdateState.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs the event loop in 20 ms slices until Done holds or Ms elapses, then checks Done once more
// so a condition met on the last slice still counts. With a predicate that is always false it
// simply processes events for Ms milliseconds.
bool WaitUntil(const std::function<bool()>& Done, int Ms = 20000)
{
    const QDeadlineTimer deadline(Ms);
    while (!Done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return Done();
}

// What the update dialog showed when it came up; it is then closed with "No".
struct TSeenDialog
{
    bool Shown = false;
    QString Caption;
    QString Label;
    QString Notes;
    QSize Size;
    int LabelHeight = 0;
    // Label positions are compared as 1x1 rectangles, so only their top-left points must match the
    // design.
    std::vector<std::pair<QRect, QRect>> Geometry; // actual, designed
    bool CancelEnabled = true;
};

// Watches for the modal update dialog and answers it with "No".
class TDialogWatcher
{
public:
    // The timer fires only while some event loop runs, such as the dialog's modal loop or
    // WaitUntil, so Look runs while Download is blocked on the form.
    TDialogWatcher()
    {
        fTimer.setInterval(10);
        QObject::connect(&fTimer, &QTimer::timeout, [this] { Look(); });
        fTimer.start();
    }
    TSeenDialog Seen;

private:
    void Look()
    {
        TUpdateForm* form = UpdateModule().UpdateForm;
        // Because of the Shown guard, only the first appearance of the form is recorded; later
        // ones under the same watcher are left alone.
        if (!form || !form->isVisible() || Seen.Shown)
            return;
        Seen.Shown = true;
        Seen.Caption = form->windowTitle();
        Seen.Label = form->Label1->text();
        Seen.Notes = form->Memo->toPlainText();
        Seen.LabelHeight = form->Label1->sizeHint().height();
        Seen.Size = form->size();
        Seen.CancelEnabled = form->CancelBtn->isEnabled();
        // The designed rectangles for the progress bar and memo follow the form's real size. For a
        // 565 by 291 form, the bar is designed 549 wide and the memo 552 by 142.
        const int w = form->width();
        const int h = form->height();
        Seen.Geometry = {
            {form->YesBtn->geometry(), QRect(8, 65, 75, 25)},
            {form->NoBtn->geometry(), QRect(89, 65, 75, 25)},
            {form->CancelBtn->geometry(), QRect(170, 65, 75, 25)},
            {form->ProgressBar1->geometry(), QRect(8, 96, w - 16, 17)},
            {form->Memo->geometry(), QRect(8, 144, w - 13, h - 149)},
            {QRect(form->Label1->mapTo(form, QPoint(0, 0)), QSize(1, 1)), QRect(8, 8, 1, 1)},
            {QRect(form->Label2->pos(), QSize(1, 1)), QRect(8, 120, 1, 1)},
        };
        // Answering "No" closes the modal form, which lets the blocked Download call return.
        form->NoBtn->click();
    }
    QTimer fTimer;
};

class UpdateWorkerTest : public testing::Test
{
protected:
    // One listing server serves the whole suite, and each test puts its files under its own prefix
    // (w1, w2, w3) so listings stay separate.
    static void SetUpTestSuite() { server = std::make_unique<TListingServer>(); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        // UpdateModule is shared state that outlives each test, so it is reset here. Version 1.0
        // makes a 1.1 setup newer and a 1.0 setup not newer.
        UpdateModule() = TUpdateState {};
        UpdateModule().CurrentVersion = "1.0";
    }
    void TearDown() override
    {
        EXPECT_TRUE(ShutdownUpdateCheck());
        THttpClient::SetDefaultTimeout(previousTimeout);
    }

    static std::unique_ptr<TListingServer> server;
    TScriptedDialogs dialogs;
    TDialogServiceScope dialogScope {dialogs};
    // Captured when the fixture is constructed, before a test changes the default, so TearDown can
    // restore it.
    int previousTimeout = THttpClient::DefaultTimeout();
};

std::unique_ptr<TListingServer> UpdateWorkerTest::server;

TEST_F(UpdateWorkerTest, DownloadSaysNothingNewOnlyAfterTheFirstCheck)
{
    // The first call shows no message and leaves SilentCheck false, so only the second call
    // reports that nothing is new.
    TUpdate::Download();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_FALSE(UpdateModule().SilentCheck);
    TUpdate::Download();
    EXPECT_EQ(dialogs.Messages, QStringList {"No new updates"});
}

TEST_F(UpdateWorkerTest, DownloadOffersTheSetupInTheDesignedDialog)
{
    struct Case
    {
        QString SetupName;
        QString NotesURL;
        QString Notes;
    };
    // Cases with no notes URL set NotesText to "stale", which must not appear. The last case's
    // notes are exactly 4 MiB (4194303 'x' plus a newline) and must be shortened by
    // ShownReleaseNotes.
    const std::vector<Case> cases = {
        {"QuiloViewer_Setup.1.1.exe", "http://127.0.0.1/n.txt", "Faster charts"},
        {"QuiloViewer_Setup.1.1.exe", "", ""},
        {"QuiloViewer_Setup_with_a_really_long_name_that_does_not_fit_the_dialog.1.1.exe", "", ""},
        // Text from the server is shown as written, never as markup, and the dialog gets only the
        // shortened notes.
        {"<h1>URGENT security fix<h1>QuiloViewer_Setup.2.0.exe", "http://127.0.0.1/n.txt",
            QString((qsizetype(4) << 20) - 1, 'x') + '\n'},
    };
    int plainLabelHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.SetupName.toStdString());
        TUpdateState& state = UpdateModule();
        state.SetupName = c.SetupName;
        state.SetupURL = "http://127.0.0.1:9/" + c.SetupName;
        state.NotesURL = c.NotesURL;
        state.NotesText = c.NotesURL.isEmpty() ? "stale" : c.Notes;
        state.SilentCheck = true;
        TDialogWatcher watcher;
        TUpdate::Download();
        const TSeenDialog& seen = watcher.Seen;
        ASSERT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Caption, "Update Form");
        EXPECT_EQ(
            seen.Label, "New version " + c.SetupName + " is available\r\nWould you like to install it?");
        EXPECT_EQ(seen.Notes, ShownReleaseNotes(c.Notes));
        // The first case sets the baseline label height. Later names, long or holding markup, must
        // keep the same height, which shows that the text is not rendered as rich text.
        if (plainLabelHeight == 0)
            plainLabelHeight = seen.LabelHeight;
        EXPECT_EQ(seen.LabelHeight, plainLabelHeight);
        EXPECT_FALSE(seen.CancelEnabled);
        EXPECT_EQ(seen.Size.height(), 291);
        EXPECT_GE(seen.Size.width(), 565);
        // Names longer than 60 characters must widen the dialog past its designed 565 pixels.
        if (c.SetupName.size() > 60) {
            EXPECT_GT(seen.Size.width(), 565);
        }
        for (const auto& [actual, designed] : seen.Geometry)
            EXPECT_EQ(actual, designed);
        // Answering "No" clears SilentCheck, drops the form and leaves no update running.
        EXPECT_FALSE(state.SilentCheck);
        EXPECT_EQ(state.UpdateForm, nullptr);
        EXPECT_FALSE(state.UpdateRunning);
    }
}

// However much text the offer holds, it scrolls in the room above the buttons: each button stays
// the widget at its own centre and a click there answers the dialog. The dialog is never wider
// than the screen.
TEST_F(UpdateWorkerTest, TheOfferNeverCoversTheButtons)
{
    QString tall;
    for (int line = 0; line < 12; ++line)
        tall += QStringLiteral("A sentence the server put on line %1\n").arg(line);
    // The texts are many short lines, one unbroken 3000-character word, and both together.
    for (const QString& text : {tall, QString(3000, 'w'), tall + QString(3000, 'w')}) {
        TUpdateForm form;
        form.Label1->setText(text);
        form.Label1->adjustSize();
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_LE(form.LabelArea->geometry().bottom(), form.YesBtn->geometry().top());
        for (QPushButton* button : {form.YesBtn, form.NoBtn, form.CancelBtn})
            EXPECT_EQ(form.childAt(button->geometry().center()), button) << button->text().toStdString();
        QTest::mouseClick(form.NoBtn, Qt::LeftButton);
        EXPECT_EQ(form.result(), TUpdateForm::mrNo);
        EXPECT_FALSE(form.isVisible());
    }

    // A very long setup name pushes the dialog wide, and the width must still stay within the
    // primary screen.
    UpdateModule().SetupName = "QuiloViewer_Setup.1.1.exe" + QString(175, 'x');
    UpdateModule().SetupURL = "http://127.0.0.1:9/x";
    TDialogWatcher watcher;
    TUpdate::Download();
    ASSERT_TRUE(watcher.Seen.Shown);
    EXPECT_LE(watcher.Seen.Size.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
}

TEST_F(UpdateWorkerTest, BackgroundCheckOffersANewerRelease)
{
    REQUIRE_LISTING_SERVER(*server);
    server->AddFile("w1/quiloviewer/win/64/QuiloViewer_Setup.1.1.exe");
    server->AddFile("w1/quiloviewer/win/64/QuiloViewer_Notes.txt", "Faster charts");
    TDialogWatcher watcher;
    // Files live under base/product/platform, so this listing holds a 1.1 setup, which is newer
    // than the current 1.0.
    StartUpdateCheck(server->BaseURL() + "/w1", "quiloviewer", "win/64");
    ASSERT_TRUE(WaitUntil(UpdateCheckFinished));
    EXPECT_TRUE(watcher.Seen.Shown);
    EXPECT_TRUE(watcher.Seen.Label.startsWith("New version QuiloViewer_Setup.1.1.exe is available"));
    EXPECT_EQ(watcher.Seen.Notes, "Faster charts");
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(UpdateWorkerTest, FailedOrEmptyChecksEndSilently)
{
    REQUIRE_LISTING_SERVER(*server);
    server->AddFile("w2/quiloviewer/win/64/QuiloViewer_Setup.1.0.exe");
    const TCannedServer silent;
    THttpClient::SetDefaultTimeout(300);
    // The three bases are: a listing with only the current version, a path with no listing, and a
    // server that gets a 300 ms timeout. None of them may show the dialog.
    const QString bases[] = {server->BaseURL() + "/w2", server->BaseURL() + "/missing", silent.BaseURL()};
    for (const QString& base : bases) {
        TDialogWatcher watcher;
        StartUpdateCheck(base, "quiloviewer", "win/64");
        ASSERT_TRUE(WaitUntil(UpdateCheckFinished)) << base.toStdString();
        EXPECT_FALSE(watcher.Seen.Shown);
    }
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(UpdateWorkerTest, ConfiguredServerDecidesWhetherAnythingIsSent)
{
    const TCannedServer silent;
    {
        // With an empty URL the check ends at once. The 300 ms of event processing gives any stray
        // request time to reach the server.
        const TEnvironmentScope url("QUILOVIEWER_UPDATE_URL", QByteArray());
        StartConfiguredUpdateCheck();
        EXPECT_TRUE(UpdateCheckFinished());
        WaitUntil([] { return false; }, 300);
        EXPECT_EQ(silent.Connections(), 0);
    }
    const TEnvironmentScope url("QUILOVIEWER_UPDATE_URL", (silent.BaseURL() + "/").toUtf8());
    StartConfiguredUpdateCheck();
    // The trailing slash from the environment value is stripped from BaseURL.
    EXPECT_EQ(UpdateModule().BaseURL, silent.BaseURL());
    EXPECT_TRUE(WaitUntil([&] { return silent.Connections() > 0; }));
}

TEST_F(UpdateWorkerTest, ShutdownEndsAWorkerThatWaitsForTheServer)
{
    const TCannedServer silent;
    // The 60 s timeout keeps the worker waiting on the server, so shutdown must interrupt it
    // within its own 10 s limit.
    THttpClient::SetDefaultTimeout(60000);
    StartUpdateCheck(silent.BaseURL(), "quiloviewer", "win/64");
    ASSERT_TRUE(WaitUntil([&] { return silent.Connections() > 0; }));
    EXPECT_TRUE(ShutdownUpdateCheck(10000));
    EXPECT_TRUE(UpdateCheckFinished());
}

TEST_F(UpdateWorkerTest, ShutdownReleasesAWorkerWaitingForTheGuiThread)
{
    REQUIRE_LISTING_SERVER(*server);
    server->AddFile("w3/quiloviewer/win/64/QuiloViewer_Setup.1.1.exe");
    StartUpdateCheck(server->BaseURL() + "/w3", "quiloviewer", "win/64");
    // Without event processing the hand-off to this thread never runs: the worker waits for it.
    QThread::msleep(1500);
    EXPECT_TRUE(ShutdownUpdateCheck(10000));
    // The queued hand-off finds the check stopped and shows nothing.
    TDialogWatcher watcher;
    // Processing events lets the queued hand-off run after the shutdown, so the test can confirm
    // it shows nothing.
    WaitUntil([] { return false; }, 200);
    EXPECT_FALSE(watcher.Seen.Shown);
}

} // namespace
