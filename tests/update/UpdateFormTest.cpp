/*
 * Drives TUpdateForm's Yes, No, Cancel and close actions against local HTTP servers and follows
 * the download path. The installer is fetched into a private folder, checked against a signature
 * bound to its name using the key in QUILOVIEWER_UPDATE_KEY, copied into a setup folder and handed
 * to the shell opener, which the fixture replaces with a recorder. Each test signs with its own
 * TTestSigner, sets HOME, TMPDIR and other variables through environment scopes, and collects
 * dialog messages through scripted dialogs. Prepare resets the shared update state and gives a
 * case a fresh listing folder, so looping tests call it per case. Failing cases check that nothing
 * was opened, written or left behind.
 */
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
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString setupName = "QuiloViewer_Setup.1.1.exe";
// Permission bits without those Qt gives for the user running the test (root may write anything).
const QFile::Permissions notUser = QFile::Permissions::fromInt(0x7077);
// Contents of the served installer; every success check compares against these exact 200000 bytes.
const QByteArray installer(200000, 'i');

// Returns an empty array when the file cannot be opened. That never equals installer, so a missing
// file fails any content check.
QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool WriteFile(const QString& Path, const QByteArray& Contents)
{
    QFile file(Path);
    return file.open(QIODevice::WriteOnly) && file.write(Contents) == Contents.size();
}

// Every file below Folder, as paths relative to it, sorted.
QStringList FilesBelow(const QString& Folder)
{
    QStringList files;
    // Hidden and system entries are included, so a leftover dot file or .part file still shows up.
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(Folder).relativeFilePath(it.next());
    files.sort();
    return files;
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
        // The configured key is this test's public key, so Sign's signatures verify.
        // XDG_CACHE_HOME is unset, which puts the download folder under HOME/.cache, as the
        // expected paths assume.
        key = std::make_unique<TEnvironmentScope>("QUILOVIEWER_UPDATE_KEY", signer.PublicKeyHex().toLatin1());
        cache = std::make_unique<TEnvironmentScope>("XDG_CACHE_HOME", TEnvironmentScope::Unset {});
        // Stands in for opening the installer. The path and the file's contents are recorded at
        // the moment of handing over, so a later change to the file cannot hide what was opened.
        // Returning true reports that the opening worked.
        previousOpen = SetShellOpenHandler([this](const QString& Path) {
            opened << Path;
            openedContents << ReadFile(Path);
            return true;
        });
        Prepare();
    }

    void TearDown() override
    {
        // Puts back the opener that was in place before this test.
        SetShellOpenHandler(previousOpen);
        key.reset();
        cache.reset();
    }

    // Serves the installer from a folder of its own, so that no signature leaks between cases.
    void Prepare()
    {
        // The counter lives across every test in the process, so folders form1, form2 and so on
        // never repeat, and a .sig served for one case is never found by another.
        static int folder = 0;
        listing = QStringLiteral("form%1/quiloviewer/win/64/").arg(++folder);
        server->AddFile(listing + setupName, installer);
        TUpdateState& state = UpdateModule();
        state = TUpdateState {};
        state.SetupName = setupName;
        // SetupURL points at the installer in that folder, and Sign serves the signature next to
        // it under NAME.sig.
        state.SetupURL = server->BaseURL() + '/' + listing + setupName;
    }

    void Sign(const QByteArray& Contents)
    {
        // SignSetup covers the name, a zero byte and the contents, so what verifies depends on
        // both the name and the bytes.
        server->AddFile(listing + setupName + ".sig", signer.SignSetup(setupName, Contents));
    }

    // Presses "Yes" on a fresh dialog and reports whether the program was asked to end.
    bool ClickYes(TUpdateForm& Form)
    {
        bool terminated = false;
        // OnTerminate stands in for ending the program. YesBtnClick is called directly, so its
        // errors reach the test as exceptions.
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
    // dialogScope is declared after dialogs, so members initialise in that order and the scope
    // receives a constructed TScriptedDialogs.
    TDialogServiceScope dialogScope {dialogs};
    QStringList opened;
    QList<QByteArray> openedContents; // what each opened path held when it was handed over
    TShellOpenHandler previousOpen;
    std::unique_ptr<TEnvironmentScope> key;
    std::unique_ptr<TEnvironmentScope> cache;
};

std::unique_ptr<TListingServer> UpdateFormTest::server;

// A verified installer is opened from a folder made for this download (0700, under the user's
// cache folder, the file read-only) and copied into the setup folder; anything else is refused and
// leaves nothing behind.
TEST_F(UpdateFormTest, YesDownloadsAndStartsOnlyAVerifiedInstaller)
{
    // Missing serves no .sig at all. BytesOnly signs the installer's bytes without the name and
    // the zero byte that SignSetup puts before them.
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
    };
    const std::vector<Case> cases = {
        {"good signature in HOME", true, Sig::Good},
        {"good signature in TMPDIR when HOME is empty", false, Sig::Good},
        {"bad signature", true, Sig::Bad},
        {"missing signature", true, Sig::Missing},
        {"signed with another key", true, Sig::OtherKey},
        // A signed older release offered under a newer name, and a signature of the bytes alone.
        {"signed as another release", true, Sig::OtherName},
        {"signed without its name", true, Sig::BytesOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Prepare();
        // With HOME set, the setup folder is HOME/setup and downloads go under
        // HOME/.cache/quiloviewer. With HOME empty, both fall back to TMPDIR.
        const QString folder = (c.HomeSet ? home.path() : temp.path()) + "/setup";
        const QString copy = folder + '/' + setupName;
        const QString downloads = c.HomeSet ? home.path() + "/.cache/quiloviewer" : temp.path();
        // Removing the setup folder lets the existence check on copy reflect this case alone.
        QDir(folder).removeRecursively();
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
        // An empty HOME value is what makes the TMPDIR case.
        const TEnvironmentScope homeVar("HOME", c.HomeSet ? home.path().toUtf8() : QByteArray());
        const TEnvironmentScope tempVar("TMPDIR", temp.path().toUtf8());
        opened.clear();
        openedContents.clear();
        dialogs.Messages.clear();
        // Snapshot of the download folder, so a refused case can be shown to leave it exactly as
        // it was.
        const QStringList before = FilesBelow(downloads);

        TUpdateForm form;
        const bool terminated = ClickYes(form);
        const bool good = c.Signature == Sig::Good;
        EXPECT_EQ(terminated, good);
        EXPECT_EQ(QFileInfo::exists(copy), good);
        if (good) {
            ASSERT_EQ(opened.size(), 1);
            const QFileInfo started(opened[0]);
            EXPECT_EQ(started.fileName(), setupName);
            // "quiloviewer-" is 12 characters: the installer must sit in a folder made for this
            // download whose name starts with that prefix.
            EXPECT_EQ(started.dir().dirName().left(12), "quiloviewer-");
            // Both sides go through canonicalPath, so a symbolic link in the temporary path does
            // not make the same folder compare unequal.
            EXPECT_EQ(QFileInfo(started.path()).canonicalPath(), QDir(downloads).canonicalPath());
            // After the mask, the file may keep only owner read, and its folder only owner read,
            // write and search.
            EXPECT_EQ(started.permissions() & notUser, QFile::ReadOwner);
            EXPECT_EQ(QFileInfo(started.path()).permissions() & notUser,
                QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The opener saw the installer's exact bytes at the moment it was handed over.
            EXPECT_TRUE(openedContents == QList<QByteArray> {installer});
            EXPECT_TRUE(ReadFile(copy) == installer);
            EXPECT_EQ(form.ProgressBar1->value(), form.ProgressBar1->maximum());
            EXPECT_EQ(
                dialogs.Messages, QStringList {"The update is starting. A copy of the installer is " + copy});
            EXPECT_TRUE(UpdateModule().UpdateRunning);
        } else {
            EXPECT_TRUE(opened.isEmpty());
            EXPECT_EQ(dialogs.Messages, QStringList {"The update could not be verified"});
            EXPECT_EQ(FilesBelow(downloads), before);
            EXPECT_FALSE(UpdateModule().UpdateRunning);
        }
    }
}

TEST_F(UpdateFormTest, SecondYesAfterAStartedInstallerDoesNothing)
{
    Sign(installer);
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    TUpdateForm form;
    EXPECT_TRUE(ClickYes(form));
    // Removing the setup folder means a second download would have to make it again, so its
    // absence afterwards shows that the second press did nothing.
    QDir(home.path() + "/setup").removeRecursively();
    EXPECT_FALSE(ClickYes(form));
    // The first press leaves UpdateRunning true, and the second press opens nothing more.
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/setup"));
}

TEST_F(UpdateFormTest, NoTempFolderRaisesEveryTime)
{
    // An empty HOME and an unset TMPDIR leave no folder for the download.
    const TEnvironmentScope homeVar("HOME", QByteArray());
    const TEnvironmentScope tempVar("TMPDIR", TEnvironmentScope::Unset {});
    TUpdateForm form;
    bool terminated = false;
    form.OnTerminate = [&] { terminated = true; };
    // Two presses: the first failure must not leave state that makes the second one silent.
    for (int press = 0; press < 2; ++press) {
        try {
            form.YesBtnClick();
            ADD_FAILURE() << "no error raised";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "Cannot find TEMP directory");
        }
    }
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(opened.isEmpty());
}

// A file where a folder should be, a read-only folder, or a folder another user owns or may write:
// each is an error that names the path, the viewer goes on, and "Yes" once the folder is mended
// downloads and starts the installer.
TEST_F(UpdateFormTest, FolderProblemsAreNamedAndYesTriesAgain)
{
    // Only root can hand a folder to another owner with chown, so cases that need this are skipped
    // otherwise.
    const bool root = ::geteuid() == 0;
    const QString setup = home.path() + "/setup";
    const QString cacheBase = home.path() + "/.cache/quiloviewer";
    struct Case
    {
        const char* Name;
        QString Path; // named in the message
        QString Problem;
        std::function<void()> Break;
        bool NeedsRoot = false;
    };
    // mkpath makes the folder with the default mode; setPermissions then sets the mode each case
    // needs.
    const auto mkdir = [](const QString& Path, QFile::Permissions Mode) {
        QDir().mkpath(Path);
        QFile::setPermissions(Path, Mode);
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const std::vector<Case> cases = {
        {"setup folder is a file", setup, "it is a file, not a folder", [&] { WriteFile(setup, "mine"); }},
        {"setup folder is read-only", setup, "the folder is read-only",
            [&] { mkdir(setup, QFile::ReadOwner | QFile::ExeOwner); }},
        {"others may write the setup folder", setup, "other users may write to it",
            [&] { mkdir(setup, own | QFile::WriteOther | QFile::ReadOther | QFile::ExeOther); }},
        {"cache folder is a file", cacheBase, "it is not a folder",
            [&] {
                QDir().mkpath(home.path() + "/.cache");
                WriteFile(cacheBase, "mine");
            }},
        {"others may write the cache folder", cacheBase, "other users may write to it",
            [&] { mkdir(cacheBase, own | QFile::WriteGroup | QFile::ReadGroup | QFile::ExeGroup); }},
        {"cache folder owned by another user", cacheBase, "it belongs to another user",
            [&] {
                mkdir(cacheBase, own);
                // chown hands the folder to user and group 65534, which is not the root user
                // running the test.
                ASSERT_EQ(::chown(QFile::encodeName(cacheBase).constData(), 65534, 65534), 0);
            },
            true},
        {"setup folder owned by another user", setup, "it belongs to another user",
            [&] {
                mkdir(setup, own);
                ASSERT_EQ(::chown(QFile::encodeName(setup).constData(), 65534, 65534), 0);
            },
            true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.NeedsRoot && !root)
            continue;
        Prepare();
        Sign(installer);
        // Both forms are removed, since an earlier case may have left a file or a folder at either
        // path.
        QDir(setup).removeRecursively();
        QFile::remove(setup);
        QDir(cacheBase).removeRecursively();
        QFile::remove(cacheBase);
        c.Break();
        const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
        opened.clear();
        openedContents.clear();
        dialogs.Messages.clear();
        TUpdateForm form;
        bool terminated = false;
        form.OnTerminate = [&] { terminated = true; };
        // The button's errors reach the general error display, as every handler's do.
        form.YesBtn->click();
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_TRUE(dialogs.Messages[0].contains(c.Path)) << dialogs.Messages[0].toStdString();
        EXPECT_TRUE(dialogs.Messages[0].contains(c.Problem)) << dialogs.Messages[0].toStdString();
        EXPECT_FALSE(terminated);
        EXPECT_TRUE(opened.isEmpty());
        // The form stays open, with a result other than mrCancel, so the user can press Yes again.
        EXPECT_NE(form.result(), TUpdateForm::mrCancel);

        // Owner permissions come back first, so a folder left read-only does not stop the cleanup.
        QFile::setPermissions(setup, own);
        QFile::remove(setup);
        QDir(setup).removeRecursively();
        QFile::remove(cacheBase);
        QDir(cacheBase).removeRecursively();
        dialogs.Messages.clear();
        // The second click, with the folders mended, must download, open and copy the installer.
        form.YesBtn->click();
        EXPECT_TRUE(terminated);
        EXPECT_TRUE(openedContents == QList<QByteArray> {installer});
        EXPECT_TRUE(ReadFile(setup + '/' + setupName) == installer);
    }
}

// The user's files in the setup folder stay as they are, whatever the download's outcome: an
// existing file of the installer's name, downloads of earlier versions and any ".part" file. The
// new copy goes beside them as "NAME (2)"; while the installer is fetched and checked, the only
// file of the download is NAME.part in its own folder.
TEST_F(UpdateFormTest, UserFilesAreNeverDeletedOrOverwritten)
{
    const QString folder = home.path() + "/setup";
    const QString downloads = home.path() + "/.cache/quiloviewer";
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::vector<std::pair<QString, QByteArray>> mine = {
        {setupName, "the user's own file"},
        {setupName + ".part", "the user's too"},
        {"QuiloViewer_Setup.0.5.exe.part", "killed download of another program"},
        {"holiday.part", "the user's"},
    };
    for (const auto& [name, contents] : mine)
        ASSERT_TRUE(WriteFile(folder + '/' + name, contents));
    const auto untouched = [&] {
        for (const auto& [name, contents] : mine)
            EXPECT_EQ(ReadFile(folder + '/' + name), contents) << name.toStdString();
    };

    const QByteArray path = "/" + setupName.toUtf8();
    UpdateModule().ProductFolder = "quiloviewer";
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    for (const char* outcome : {"broken transfer", "wrong signature", "verified"}) {
        SCOPED_TRACE(outcome);
        TRoutedServer update;
        // The broken transfer sends 1000 of the 200000 bytes its header announces, so the
        // connection ends part way.
        const QByteArray sent = QByteArray(outcome) == "broken transfer" ? installer.left(1000) : installer;
        if (sent.size() == installer.size())
            update.Serve(path, installer);
        else
            update.ServeRaw(path, "HTTP/1.0 200 OK\r\nContent-Length: 200000\r\n\r\n" + sent);
        update.Serve(path + ".sig",
            signer.SignSetup(setupName, QByteArray(outcome) == "verified" ? installer : QByteArray("other")));
        UpdateModule().SetupURL = update.BaseURL() + path;
        // UpdateRunning is cleared so that no round is refused as a repeat press.
        UpdateModule().UpdateRunning = false;
        QStringList seenAtSignature;
        // The .sig is requested only after the installer has been fetched, so the snapshot at that
        // moment shows every download file present then.
        update.OnRequest = [&](const QByteArray& Path) {
            if (Path == path + ".sig")
                seenAtSignature = FilesBelow(downloads);
        };
        opened.clear();
        TUpdateForm form;
        try {
            // Only the broken transfer may raise here; the other rounds report through dialogs.
            ClickYes(form);
        } catch (const EHttpError&) {
            EXPECT_EQ(QByteArray(outcome), "broken transfer");
        }
        untouched();
        if (QByteArray(outcome) == "verified") {
            ASSERT_EQ(seenAtSignature.size(), 1);
            EXPECT_TRUE(seenAtSignature[0].endsWith('/' + setupName + ".part"));
            // The user's own file keeps the installer's name, so the verified copy goes beside it
            // as "NAME (2)".
            EXPECT_TRUE(ReadFile(folder + '/' + setupName + " (2)") == installer);
            EXPECT_EQ(opened.size(), 1);
        } else {
            EXPECT_FALSE(QFileInfo::exists(folder + '/' + setupName + " (2)"));
            // A failed round leaves the download folder empty.
            EXPECT_EQ(FilesBelow(downloads), QStringList {});
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

// A second process, run as another user, watches the shared temporary folder (HOME empty, TMPDIR
// world-writable and sticky, like /tmp) and replaces every file of the installer's name it can
// reach, from the download's first byte to past the rename. It never reaches the download: what is
// opened and copied is the installer verified. A setup folder that other user made first is
// refused, and nothing is written into it.
TEST_F(UpdateFormTest, AnotherUserCannotSwapTheInstaller)
{
    // setpriv runs the script under another user id. Switching ids needs root, and both tools must
    // be present.
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    // The system's python, which the other user may run (a python in root's home it may not).
    const QString python = QStandardPaths::findExecutable("python3", {"/usr/bin", "/bin"});
    if (::geteuid() != 0 || setpriv.isEmpty() || python.isEmpty())
        GTEST_SKIP() << "needs root, setpriv and the system's python3 to run a process as another user";
    // The shared folder lies under /tmp and serves as TMPDIR below.
    QTemporaryDir shared(QDir::rootPath() + "tmp/quiloviewer-shared-XXXXXX");
    ASSERT_TRUE(shared.isValid());
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::Permissions::fromInt(0x7777)));
    // QFile::Permissions has no sticky flag, so chmod sets 01777: everyone may write, and the
    // sticky bit is set as in /tmp.
    ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    // The script prints "ready" and then, for the given seconds, walks the shared folder and tries
    // to replace every file whose name starts with the installer's name. It counts the folders it
    // could not enter and the replacements that worked. With a fourth argument it first makes a
    // 0777 setup folder holding a planted file.
    const QString script = shared.filePath("swapper.py");
    ASSERT_TRUE(WriteFile(script, R"(
import os, sys, time
root, name, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
if len(sys.argv) > 4:
    os.mkdir(os.path.join(root, "setup"), 0o777)
    os.chmod(os.path.join(root, "setup"), 0o777)
    with open(os.path.join(root, "setup", name), "wb") as planted:
        planted.write(b"planted")
print("ready", flush=True)
denied, swapped, count = set(), [], 0
end = time.time() + seconds
while time.time() < end:
    for folder, _, files in os.walk(root, onerror=lambda e: denied.add(e.filename)):
        for f in files:
            if f.startswith(name):
                evil = os.path.join(root, ".evil%d" % count)
                count += 1
                try:
                    with open(evil, "wb") as out:
                        out.write(b"evil")
                    os.replace(evil, os.path.join(folder, f))
                    swapped.append(os.path.join(folder, f))
                except OSError:
                    pass
print("denied", len(denied), flush=True)
print("swapped", len(swapped), flush=True)
)"));
    // Readable by all, so the other user can run it, and writable by nobody.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const auto swapper = [&](QProcess& Process, bool Plant) {
        // User and group 65534 with no supplementary groups. "4" is the script's run time in
        // seconds.
        QStringList args = {"--reuid=65534", "--regid=65534", "--clear-groups", python, script, shared.path(),
            setupName, "4"};
        if (Plant)
            args << "plant";
        Process.start(setpriv, args);
        // Waits for the script's first line, up to 10000 ms per wait, and reports whether it said
        // "ready", so the other process is running before the download starts.
        while (!Process.canReadLine() && Process.waitForReadyRead(10000)) { }
        return Process.readLine().trimmed() == "ready";
    };
    Sign(installer);
    // An empty HOME sends both the download and the setup folder into the shared TMPDIR.
    const TEnvironmentScope homeVar("HOME", QByteArray());
    const TEnvironmentScope tempVar("TMPDIR", shared.path().toUtf8());

    {
        SCOPED_TRACE("the other user made the setup folder first");
        QProcess other;
        // With "plant", the other user owns the setup folder before the viewer looks at it.
        ASSERT_TRUE(swapper(other, true));
        TUpdateForm form;
        bool terminated = false;
        form.OnTerminate = [&] { terminated = true; };
        form.YesBtn->click();
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0],
            "Cannot keep the update in " + shared.path() + "/setup: it belongs to another user");
        EXPECT_FALSE(terminated);
        EXPECT_TRUE(opened.isEmpty());
        // Only the other user's file is there: nothing of the program was written into the folder.
        EXPECT_EQ(QDir(shared.path() + "/setup").entryList(QDir::Files), QStringList {setupName});
        EXPECT_FALSE(ReadFile(shared.path() + "/setup/" + setupName) == installer);
        // The script is stopped early, and its folder is removed so the next block starts without
        // it.
        other.kill();
        other.waitForFinished();
        QDir(shared.path() + "/setup").removeRecursively();
    }
    {
        SCOPED_TRACE("the other user swaps whatever it reaches");
        dialogs.Messages.clear();
        QProcess other;
        ASSERT_TRUE(swapper(other, false));
        TUpdateForm form;
        EXPECT_TRUE(ClickYes(form));
        // The script runs for 4 seconds and then prints its counts; 20000 ms leaves room for that.
        ASSERT_TRUE(other.waitForFinished(20000));
        // Removing '\r' lets the line checks match whatever line ending the output uses.
        const QString report = QString::fromUtf8(other.readAllStandardOutput()).remove('\r');
        EXPECT_TRUE(openedContents == QList<QByteArray> {installer});
        EXPECT_TRUE(ReadFile(shared.path() + "/setup/" + setupName) == installer);
        // "swapped 0" means no replacement worked. A non-zero "denied" shows that the walk met at
        // least one folder closed to the other user.
        EXPECT_TRUE(report.contains("swapped 0\n")) << report.toStdString();
        EXPECT_FALSE(report.contains("denied 0\n")) << report.toStdString();
    }
}

TEST_F(UpdateFormTest, StalledServerTimesOutWithAnError)
{
    // The server never answers, so the transfer can only end by its timeout.
    const TCannedServer silent;
    UpdateModule().SetupURL = silent.BaseURL() + '/' + setupName;
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    const int previousTimeout = THttpClient::DefaultTimeout();
    // A short default timeout keeps the test quick; the old value is put back after the call.
    THttpClient::SetDefaultTimeout(300);
    TUpdateForm form;
    bool terminated = false;
    form.OnTerminate = [&] { terminated = true; };
    EXPECT_THROW(form.YesBtnClick(), EHttpError);
    // The restore runs even when the expectation fails, because EXPECT does not end the test.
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
        // Records that Cancel was enabled while the download waited for data.
        clicked = form.CancelBtn->isEnabled();
        form.CancelBtn->click();
    });
    // After Cancel, YesBtnClick returns without raising.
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
    // 62 hex digits, two short of the 64 that a 32-byte public key takes.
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
        // No request at all: the key is checked before any transfer starts.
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
    // Six runs: each of the three ways of declining, with either the installer or its signature
    // stalled.
    for (const QByteArray& stalled : {installerPath, signaturePath}) {
        for (const Way way : {Way::Cancel, Way::No, Way::CloseBox}) {
            SCOPED_TRACE(testing::Message() << stalled.toStdString() << " way " << static_cast<int>(way));
            TRoutedServer update;
            // When the signature stalls, the installer itself is served in full first.
            if (stalled == signaturePath)
                update.Serve(installerPath, installer);
            update.Stall(stalled);
            UpdateModule() = TUpdateState {};
            UpdateModule().SetupName = setupName;
            UpdateModule().SetupURL = update.BaseURL() + '/' + setupName;
            const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
            dialogs.Messages.clear();

            TUpdateForm form;
            // Showing the form gives close() and isVisible a window to act on.
            form.show();
            bool declined = false;
            // The decline is scheduled 100 ms after the stalled path is requested, so it lands
            // while that transfer waits.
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
            EXPECT_EQ(FilesBelow(home.path() + "/.cache"), QStringList {});
            // A positive maximum with value 0 means the bar was reset, not left part way.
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
    // A second server that a redirect points to; following it must be refused.
    const TCannedServer elsewhere("HTTP/1.0 200 OK\r\nContent-Length: 3\r\n\r\nexe");
    struct Case
    {
        const char* Name;
        std::function<void(TRoutedServer&)> Serve;
    };
    const std::vector<Case> cases = {
        {"broken connection",
            [&](TRoutedServer& s) {
                // 5000 of the 200000 bytes announced, then the connection ends.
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
                // 5000000 announced bytes exceed MaxSetupBytes, 1 << 20 = 1048576.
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
        EXPECT_EQ(FilesBelow(home.path() + "/.cache"), QStringList {});
        EXPECT_GT(form.ProgressBar1->maximum(), 0);
        EXPECT_EQ(form.ProgressBar1->value(), 0);
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(dialogs.Messages.isEmpty());
        // The endless installer is cut off well before 32 MiB.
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
    // The no-opener case always runs; the failing-opener case runs only where xdg-open exists.
    std::vector<Case> cases = {{"no opener", emptyBin.path()}};
    if (!opener.isEmpty())
        cases.push_back({"opener that fails", QFileInfo(opener).path() + ":/bin:/usr/bin"});
    // An empty handler removes the fixture's recorder for this test; TearDown still restores
    // previousOpen.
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
        QDir(home.path() + "/setup").removeRecursively();
        TUpdateForm form;
        const QString target = home.path() + "/setup/" + setupName;
        EXPECT_FALSE(ClickYes(form));
        EXPECT_EQ(dialogs.Messages,
            QStringList {"No program could open the update. The verified installer is " + target});
        EXPECT_TRUE(ReadFile(target) == installer);
        // The verified installer is kept under its final name, with no .part left beside it.
        EXPECT_FALSE(QFileInfo::exists(target + ".part"));
        // The form ends with mrCancel, and the viewer is not asked to end.
        EXPECT_EQ(form.result(), TUpdateForm::mrCancel);
    }
}

} // namespace
