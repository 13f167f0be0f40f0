#include "platform/HttpClient.h"
#include "platform/ScriptedDialogs.h"
#include "platform/ShellOpen.h"
#include "tests/LocalServers.h"
#include "tests/update/EnvironmentScope.h"
#include "tests/update/QtPrinters.h"
#include "update/ForegroundCheck.h"
#include "update/UpdateForm.h"
#include "update/UpdateState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;
};

TRun SignSetup(const QStringList& Args)
{
    QProcess tool;
    tool.start(QStringLiteral(QV_BIN_DIR "/sign-setup"), Args);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
        QString::fromUtf8(tool.readAllStandardError())};
}

QByteArray ReadFile(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The worked example of the releaser's guide, step by step: a key in a folder of its own, the .deb
// copied into the upload folder under a name the viewer offers, notes, sign, verify, the upload
// folder served by "python3 -m http.server", and the check a viewer 1.0.0 makes against it. Then
// "Yes" downloads, verifies and opens the release.
TEST(GuideExample, AReleaseMadeAsTheGuideSaysReachesTheViewer)
{
    const QTemporaryDir home; // ~
    TListingServer server; // python3 -m http.server --bind 127.0.0.1 --directory upload
    REQUIRE_LISTING_SERVER(server);
    ASSERT_TRUE(home.isValid());
    const QString upload = server.Root();

    // mkdir -p ~/release-keys upload/quiloviewer/win/64
    const QString keys = home.filePath("release-keys");
    const QString folder = upload + "/quiloviewer/win/64";
    ASSERT_TRUE(QDir().mkpath(keys) && QDir().mkpath(folder));
    // sign-setup keygen ~/release-keys/release.key
    const TRun keygen = SignSetup({"keygen", keys + "/release.key"});
    ASSERT_EQ(keygen.ExitCode, 0) << keygen.Err.toStdString();
    const QString publicKey = keygen.Out.trimmed();
    // cp build/package/quiloviewer_1.0.1_amd64.deb upload/quiloviewer/win/64/QuiloViewer_Setup.1.0.1.deb
    const QByteArray deb = "!<arch>\ndebian-binary   " + QByteArray(120000, 'd');
    const QString setup = folder + "/QuiloViewer_Setup.1.0.1.deb";
    {
        QFile file(setup);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(deb);
    }
    // printf 'Fixes the legend.\n' > upload/quiloviewer/win/64/QuiloViewer_Notes.txt
    server.AddFile("quiloviewer/win/64/QuiloViewer_Notes.txt", "Fixes the legend.\n");
    // sign-setup sign ~/release-keys/release.key upload/quiloviewer/win/64/QuiloViewer_Setup.1.0.1.deb
    const TRun sign = SignSetup({"sign", keys + "/release.key", setup});
    ASSERT_EQ(sign.ExitCode, 0) << sign.Err.toStdString();
    // sign-setup verify PUBLIC upload/quiloviewer/win/64/QuiloViewer_Setup.1.0.1.deb
    EXPECT_EQ(SignSetup({"verify", publicKey, setup}).Out, "valid\n");
    // Nothing secret is published: the listing names the three files only.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
        (QStringList {
            "QuiloViewer_Notes.txt", "QuiloViewer_Setup.1.0.1.deb", "QuiloViewer_Setup.1.0.1.deb.sig"}));
    THttpClient http;
    EXPECT_FALSE(http.Get(server.BaseURL() + "/quiloviewer/win/64/", 1 << 20).contains("release.key"));

    // QUILOVIEWER_UPDATE_URL=http://127.0.0.1:PORT QUILOVIEWER_UPDATE_KEY=PUBLIC quiloviewer --check-update
    const TEnvironmentScope url("QUILOVIEWER_UPDATE_URL", server.BaseURL().toUtf8());
    const TEnvironmentScope key("QUILOVIEWER_UPDATE_KEY", publicKey.toUtf8());
    const TEnvironmentScope homeVar("HOME", home.path().toUtf8());
    const TEnvironmentScope cache("XDG_CACHE_HOME", TEnvironmentScope::Unset {});
    UpdateModule() = TUpdateState {};
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    EXPECT_EQ(RunForegroundUpdateCheck(outStream, errStream), 0) << err.toStdString();
    EXPECT_EQ(out, "New version QuiloViewer_Setup.1.0.1.deb is available\nFixes the legend.\n");

    // "Yes" in the offer.
    QList<QByteArray> opened;
    const TShellOpenHandler previous = SetShellOpenHandler([&](const QString& Path) {
        opened << ReadFile(Path);
        return true;
    });
    TScriptedDialogs dialogs;
    const TDialogServiceScope dialogScope(dialogs);
    TUpdateForm form;
    bool terminated = false;
    form.OnTerminate = [&] { terminated = true; };
    form.YesBtnClick();
    SetShellOpenHandler(previous);
    EXPECT_TRUE(terminated);
    EXPECT_TRUE(opened == QList<QByteArray> {deb});
    EXPECT_TRUE(ReadFile(home.filePath("setup/QuiloViewer_Setup.1.0.1.deb")) == deb);
}

} // namespace
