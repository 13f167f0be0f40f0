#include "update/UpdateForm.h"
#include "platform/HttpClient.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ShellOpen.h"
#include "tests/LocalServers.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"
#include "tests/update/TestSigning.h"
#include "update/Update.h"
#include "update/UpdateState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString setupName = "QuiloViewer_Setup.1.1.exe";
const QByteArray installer(200000, 'i');

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class UpdateFormTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<TListingServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        REQUIRE_LISTING_SERVER(*server);
        ASSERT_TRUE(home.isValid() && temp.isValid());
        key = std::make_unique<TEnvironmentScope>("QUILOVIEWER_UPDATE_KEY", signer.PublicKeyHex().toLatin1());
        previousOpen = SetShellOpenHandler([this](const QString& Path) {
            opened << Path;
            return true;
        });
        Prepare();
    }

    void TearDown() override
    {
        SetShellOpenHandler(previousOpen);
        key.reset();
    }

    // Serves the installer from a folder of its own, so that no signature leaks between cases.
    void Prepare()
    {
        static int folder = 0;
        listing = QStringLiteral("form%1/quiloviewer/win/64/").arg(++folder);
        server->AddFile(listing + setupName, installer);
        TUpdateState& state = UpdateModule();
        state = TUpdateState {};
        state.SetupName = setupName;
        state.SetupURL = server->BaseURL() + '/' + listing + setupName;
    }

    void Sign(const QByteArray& Contents)
    {
        server->AddFile(listing + setupName + ".sig", signer.SignSetup(setupName, Contents));
    }

    // Presses "Yes" on a fresh dialog and reports whether the program was asked to end.
    bool ClickYes(TUpdateForm& Form)
    {
        bool terminated = false;
        Form.OnTerminate = [&] { terminated = true; };
        Form.YesBtnClick();
        return terminated;
    }

    static std::unique_ptr<TListingServer> server;
    QTemporaryDir home;
    QTemporaryDir temp;
    QString listing;
    TTestSigner signer;
    TScriptedDialogs dialogs;
    TDialogServiceScope dialogScope {dialogs};
    QStringList opened;
    TShellOpenHandler previousOpen;
    std::unique_ptr<TEnvironmentScope> key;
};

std::unique_ptr<TListingServer> UpdateFormTest::server;

TEST_F(UpdateFormTest, YesDownloadsAndStartsOnlyAVerifiedInstaller)
{
    enum class Sig {
        Good,
        Bad,
        Missing,
        OtherKey,
        OtherName,
        BytesOnly,
    };
    struct Case
    {
        const char* Name;
        bool HomeSet;
        Sig Signature;
        bool OlderFilePresent;
    };
    const std::vector<Case> cases = {
        {"good signature in HOME", true, Sig::Good, false},
        {"good signature replaces older file", true, Sig::Good, true},
        {"good signature in TMPDIR when HOME is empty", false, Sig::Good, false},
        {"bad signature", true, Sig::Bad, false},
        {"missing signature", true, Sig::Missing, true},
        {"signed with another key", true, Sig::OtherKey, false},
        // A signed older release offered under a newer name, and a signature of the bytes alone.
        {"signed as another release", true, Sig::OtherName, false},
        {"signed without its name", true, Sig::BytesOnly, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare();
        const QString folder = (c.HomeSet ? home.path() : temp.path()) + "/setup";
        const QString target = folder + '/' + setupName;
        QDir(folder).removeRecursively();
        if (c.OlderFilePresent) {
            QDir().mkpath(folder);
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older installer");
        }
        if (c.Signature == Sig::Good)
            Sign(installer);
        else if (c.Signature == Sig::Bad)
            Sign("something else");
        else if (c.Signature == Sig::OtherKey)
            server->AddFile(listing + setupName + ".sig", TTestSigner().SignSetup(setupName, installer));
        else if (c.Signature == Sig::OtherName)
            server->AddFile(
                listing + setupName + ".sig", signer.SignSetup("QuiloViewer_Setup.0.9.exe", installer));
        else if (c.Signature == Sig::BytesOnly)
            server->AddFile(listing + setupName + ".sig", signer.Sign(installer));
        const TEnvironmentScope homeVar("HOME", c.HomeSet ? home.path().toUtf8() : QByteArray());
        const TEnvironmentScope tempVar("TMPDIR", temp.path().toUtf8());
        opened.clear();
        dialogs.Messages.clear();

        TUpdateForm form;
        const bool terminated = ClickYes(form);
        const bool good = c.Signature == Sig::Good;
        EXPECT_EQ(terminated, good);
        EXPECT_EQ(opened, good ? QStringList {target} : QStringList {});
        EXPECT_EQ(QFileInfo::exists(target), good);
        if (good) {
            EXPECT_EQ(ReadFile(target), installer);
            EXPECT_EQ(form.ProgressBar1->value(), form.ProgressBar1->maximum());
            EXPECT_TRUE(dialogs.Messages.isEmpty());
        } else {
            EXPECT_EQ(dialogs.Messages, QStringList {"The update could not be verified"});
        }
        EXPECT_TRUE(UpdateModule().UpdateRunning);
    }
}

TEST_F(UpdateFormTest, SecondYesDoesNothing)
{
    Sign(installer);
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    TUpdateForm form;
    EXPECT_TRUE(ClickYes(form));
    QFile::remove(home.path() + "/setup/" + setupName);
    EXPECT_FALSE(ClickYes(form));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/setup/" + setupName));
}

TEST_F(UpdateFormTest, NoTempFolderRaisesAndYesStaysInert)
{
    const TEnvironmentScope homeVar("HOME", QByteArray());
    const TEnvironmentScope tempVar("TMPDIR", TEnvironmentScope::Unset {});
    TUpdateForm form;
    bool terminated = false;
    form.OnTerminate = [&] { terminated = true; };
    try {
        form.YesBtnClick();
        ADD_FAILURE() << "no error raised";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Cannot find TEMP directory");
    }
    EXPECT_NO_THROW(form.YesBtnClick());
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(opened.isEmpty());
}

// A file that cannot be created ends the program with the message it always gave, and leaves no
// empty folder behind.
TEST_F(UpdateFormTest, FileThatCannotBeCreatedReportsAndEnds)
{
    struct Case
    {
        const char* Name;
        bool FolderIsAFile;
        QString SetupName;
    };
    const std::vector<Case> cases = {
        {"folder is a file", true, setupName},
        {"name too long for the file system", false, "QuiloViewer_Setup.1.1." + QString(300, 'x') + ".exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QDir(home.path() + "/setup").removeRecursively();
        QFile::remove(home.path() + "/setup");
        const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
        if (c.FolderIsAFile) {
            QFile blocker(home.path() + "/setup");
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        UpdateModule().SetupName = c.SetupName;
        UpdateModule().UpdateRunning = false;
        dialogs.Messages.clear();
        TUpdateForm form;
        EXPECT_TRUE(ClickYes(form));
        EXPECT_EQ(dialogs.Messages, QStringList {"The Update is Already Running maybe..."});
        EXPECT_TRUE(form.CancelDownload);
        EXPECT_EQ(form.result(), TUpdateForm::mrCancel);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(QFileInfo(home.path() + "/setup").isFile(), c.FolderIsAFile);
        EXPECT_FALSE(QFileInfo(home.path() + "/setup").isDir());
    }
}

// While the installer is fetched and checked it is only NAME.part (an older file of that name is
// gone); it takes its name once its signature has verified. Downloads an earlier run left behind
// are removed, other files of the folder stay.
TEST_F(UpdateFormTest, TheInstallerHasItsNameOnlyOnceVerified)
{
    const QString folder = home.path() + "/setup";
    const QString target = folder + '/' + setupName;
    ASSERT_TRUE(QDir().mkpath(folder));
    const auto write = [](const QString& Path, const QByteArray& Contents) {
        QFile file(Path);
        return file.open(QIODevice::WriteOnly) && file.write(Contents) == Contents.size();
    };
    ASSERT_TRUE(write(target, "older installer"));
    ASSERT_TRUE(write(folder + "/QuiloViewer_Setup.0.5.exe.part", "killed download"));
    ASSERT_TRUE(write(folder + "/holiday.part", "the user's"));

    TRoutedServer update;
    const QByteArray path = "/" + setupName.toUtf8();
    update.Serve(path, installer);
    update.Serve(path + ".sig", signer.SignSetup(setupName, installer));
    UpdateModule().ProductFolder = "quiloviewer";
    UpdateModule().SetupURL = update.BaseURL() + path;
    QStringList seenAtSignature;
    update.OnRequest = [&](const QByteArray& Path) {
        if (Path == path + ".sig")
            seenAtSignature = QDir(folder).entryList(QDir::Files, QDir::Name);
    };
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    TUpdateForm form;
    EXPECT_TRUE(ClickYes(form));
    EXPECT_EQ(seenAtSignature, (QStringList {setupName + ".part", "holiday.part"}));
    EXPECT_EQ(ReadFile(target), installer);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name), (QStringList {setupName, "holiday.part"}));
    EXPECT_EQ(opened, QStringList {target});
}

TEST_F(UpdateFormTest, StalledServerTimesOutWithAnError)
{
    const TCannedServer silent;
    UpdateModule().SetupURL = silent.BaseURL() + '/' + setupName;
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    const int previousTimeout = THttpClient::DefaultTimeout();
    THttpClient::SetDefaultTimeout(300);
    TUpdateForm form;
    bool terminated = false;
    form.OnTerminate = [&] { terminated = true; };
    EXPECT_THROW(form.YesBtnClick(), EHttpError);
    THttpClient::SetDefaultTimeout(previousTimeout);
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(UpdateFormTest, CancelButtonStopsTheDownloadWhileTheWindowKeepsWorking)
{
    const TCannedServer silent;
    UpdateModule().SetupURL = silent.BaseURL() + '/' + setupName;
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    TUpdateForm form;
    bool terminated = false;
    form.OnTerminate = [&] { terminated = true; };
    bool clicked = false;
    // The click arrives through the event loop while the transfer is waiting for data.
    QTimer::singleShot(200, &form, [&] {
        clicked = form.CancelBtn->isEnabled();
        form.CancelBtn->click();
    });
    form.YesBtnClick();
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(terminated);
    EXPECT_EQ(form.result(), TUpdateForm::mrCancel);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/setup/" + setupName));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(dialogs.Messages.isEmpty());
}

TEST_F(UpdateFormTest, WithoutAUsableKeyNothingIsDownloaded)
{
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {"", "The update cannot be installed: no update key is configured"},
        {"  ", "The update cannot be installed: no update key is configured"},
        {"not a key", "The update cannot be installed: the configured update key is not a valid key"},
        {signer.PublicKeyHex().toLatin1().left(62),
            "The update cannot be installed: the configured update key is not a valid key"},
    };
    for (const auto& [value, message] : cases) {
        SCOPED_TRACE(value.toStdString());
        TRoutedServer update;
        update.Serve("/" + setupName.toUtf8(), installer);
        UpdateModule() = TUpdateState {};
        UpdateModule().SetupName = setupName;
        UpdateModule().SetupURL = update.BaseURL() + '/' + setupName;
        const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
        const TEnvironmentScope keyVar("QUILOVIEWER_UPDATE_KEY", value);
        dialogs.Messages.clear();
        TUpdateForm form;
        EXPECT_FALSE(ClickYes(form));
        EXPECT_EQ(dialogs.Messages, QStringList {message});
        EXPECT_EQ(update.Requests(), 0);
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/setup"));
        EXPECT_EQ(form.result(), TUpdateForm::mrCancel);
        EXPECT_TRUE(opened.isEmpty());
    }
}

// Cancel, "No" and the close box stop the installer's transfer and the signature's alike: what was
// written is removed, the bar is stopped, nothing is opened and nothing more is said.
TEST_F(UpdateFormTest, EveryWayOfDecliningStopsEveryTransfer)
{
    enum class Way {
        Cancel,
        No,
        CloseBox,
    };
    const QByteArray installerPath = "/" + setupName.toUtf8();
    const QByteArray signaturePath = installerPath + ".sig";
    for (const QByteArray& stalled : {installerPath, signaturePath}) {
        for (const Way way : {Way::Cancel, Way::No, Way::CloseBox}) {
            SCOPED_TRACE(testing::Message() << stalled.toStdString() << " way " << static_cast<int>(way));
            TRoutedServer update;
            if (stalled == signaturePath)
                update.Serve(installerPath, installer);
            update.Stall(stalled);
            UpdateModule() = TUpdateState {};
            UpdateModule().SetupName = setupName;
            UpdateModule().SetupURL = update.BaseURL() + '/' + setupName;
            const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
            dialogs.Messages.clear();

            TUpdateForm form;
            form.show();
            bool declined = false;
            update.OnRequest = [&](const QByteArray& Path) {
                if (Path != stalled)
                    return;
                QTimer::singleShot(100, &form, [&] {
                    declined = true;
                    if (way == Way::Cancel)
                        form.CancelBtn->click();
                    else if (way == Way::No)
                        form.NoBtn->click();
                    else
                        form.close();
                });
            };
            EXPECT_FALSE(ClickYes(form));
            EXPECT_TRUE(declined);
            EXPECT_FALSE(form.isVisible());
            EXPECT_FALSE(QFileInfo::exists(home.path() + "/setup"));
            EXPECT_GT(form.ProgressBar1->maximum(), 0);
            EXPECT_EQ(form.ProgressBar1->value(), 0);
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_TRUE(dialogs.Messages.isEmpty());
        }
    }
}

// A transfer that fails raises its error after removing the partial installer and stopping the bar.
TEST_F(UpdateFormTest, FailedTransferLeavesNoPartialInstaller)
{
    const QByteArray path = "/" + setupName.toUtf8();
    const TCannedServer elsewhere("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nexe");
    struct Case
    {
        const char* Name;
        std::function<void(TRoutedServer&)> Serve;
    };
    const std::vector<Case> cases = {
        {"broken connection",
            [&](TRoutedServer& s) {
                s.ServeRaw(path, "HTTP/1.0 200 OK\r\nContent-Length: 200000\r\n\r\n" + QByteArray(5000, 'i'));
            }},
        {"redirect to another server",
            [&](TRoutedServer& s) {
                s.ServeRaw(path,
                    "HTTP/1.0 302 Found\r\nLocation: " + elsewhere.BaseURL().toUtf8()
                        + "/x.exe\r\nContent-Length: 0\r\n\r\n");
            }},
        {"endless installer", [&](TRoutedServer& s) { s.Stream(path); }},
        {"installer announced past the cap",
            [&](TRoutedServer& s) {
                s.ServeRaw(
                    path, "HTTP/1.0 200 OK\r\nContent-Length: 5000000\r\n\r\n" + QByteArray(5000, 'i'));
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TRoutedServer update;
        c.Serve(update);
        UpdateModule() = TUpdateState {};
        UpdateModule().SetupName = setupName;
        UpdateModule().SetupURL = update.BaseURL() + '/' + setupName;
        UpdateModule().MaxSetupBytes = 1 << 20;
        const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
        dialogs.Messages.clear();
        TUpdateForm form;
        bool terminated = false;
        form.OnTerminate = [&] { terminated = true; };
        EXPECT_THROW(form.YesBtnClick(), EHttpError);
        EXPECT_FALSE(terminated);
        EXPECT_FALSE(QFileInfo::exists(home.path() + "/setup"));
        EXPECT_GT(form.ProgressBar1->maximum(), 0);
        EXPECT_EQ(form.ProgressBar1->value(), 0);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        EXPECT_LT(update.StreamedBytes(), qint64(32) << 20);
    }
}

// When no program opens the installer, because there is no opener or the opener fails, the user
// learns where the verified file is and the viewer keeps running.
TEST_F(UpdateFormTest, InstallerNobodyCanOpenIsKeptAndNamed)
{
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    const QTemporaryDir emptyBin;
    const QTemporaryDir desktop; // no handler is registered for anything here
    struct Case
    {
        const char* Name;
        QString Path;
    };
    std::vector<Case> cases = {{"no opener", emptyBin.path()}};
    if (!opener.isEmpty())
        cases.push_back({"opener that fails", QFileInfo(opener).path() + ":/bin:/usr/bin"});
    SetShellOpenHandler({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare();
        Sign(installer);
        const TEnvironmentScope path("PATH", c.Path.toUtf8());
        const TEnvironmentScope browser("BROWSER", TEnvironmentScope::Unset {});
        const TEnvironmentScope desktopName("XDG_CURRENT_DESKTOP", TEnvironmentScope::Unset {});
        const TEnvironmentScope display("DISPLAY", TEnvironmentScope::Unset {});
        const TEnvironmentScope dataHome("XDG_DATA_HOME", desktop.path().toUtf8());
        const TEnvironmentScope dataDirs("XDG_DATA_DIRS", desktop.path().toUtf8());
        const TEnvironmentScope configHome("XDG_CONFIG_HOME", desktop.path().toUtf8());
        const TEnvironmentScope configDirs("XDG_CONFIG_DIRS", desktop.path().toUtf8());
        const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
        dialogs.Messages.clear();
        TUpdateForm form;
        const QString target = home.path() + "/setup/" + setupName;
        EXPECT_FALSE(ClickYes(form));
        EXPECT_EQ(dialogs.Messages,
            QStringList {"No program could open the update. The verified installer is " + target});
        EXPECT_EQ(ReadFile(target), installer);
        EXPECT_FALSE(QFileInfo::exists(target + ".part"));
        EXPECT_EQ(form.result(), TUpdateForm::mrCancel);
    }
}

} // namespace
