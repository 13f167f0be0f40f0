#include "update/UpdateForm.h"
#include "platform/HttpClient.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ShellOpen.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/LocalServers.h"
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
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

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
        if (!server->Valid())
            GTEST_SKIP() << "python3 http.server is not available";
        ASSERT_TRUE(home.isValid() && temp.isValid());
        previousOpen = SetShellOpenHandler([this](const QString& Path) {
            opened << Path;
            return true;
        });
        Prepare();
    }

    void TearDown() override { SetShellOpenHandler(previousOpen); }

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
        server->AddFile(listing + setupName + ".sig", signer.Sign(Contents));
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
};

std::unique_ptr<TListingServer> UpdateFormTest::server;

TEST_F(UpdateFormTest, YesDownloadsAndStartsOnlyAVerifiedInstaller)
{
    enum class Sig {
        Good,
        Bad,
        Missing,
        NoKey,
        OtherKey,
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
        {"no key configured", true, Sig::NoKey, false},
        {"signed with another key", true, Sig::OtherKey, false},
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
            server->AddFile(listing + setupName + ".sig", TTestSigner().Sign(installer));
        const TEnvironmentScope homeVar("HOME", c.HomeSet ? home.path().toUtf8() : QByteArray());
        const TEnvironmentScope tempVar("TMPDIR", temp.path().toUtf8());
        const TEnvironmentScope key("QUILOVIEWER_UPDATE_KEY",
            c.Signature == Sig::NoKey ? QByteArray() : signer.PublicKeyHex().toLatin1());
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
    const TEnvironmentScope key("QUILOVIEWER_UPDATE_KEY", signer.PublicKeyHex().toLatin1());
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

TEST_F(UpdateFormTest, FileThatCannotBeCreatedReportsAndEnds)
{
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    QFile blocker(home.path() + "/setup");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    TUpdateForm form;
    EXPECT_TRUE(ClickYes(form));
    EXPECT_EQ(dialogs.Messages, QStringList {"The Update is Already Running maybe..."});
    EXPECT_TRUE(form.CancelDownload);
    EXPECT_EQ(form.result(), TUpdateForm::mrCancel);
    EXPECT_TRUE(opened.isEmpty());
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

} // namespace
