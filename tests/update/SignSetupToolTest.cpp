#include "tests/e2e/RunProcess.h"
#include "tests/update/QtPrinters.h"
#include "update/SetupSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct TToolRun
{
    int ExitCode = -1;
    QString Out;
    QString Err;
};

TToolRun RunTool(const QStringList& Args)
{
    const TProcessResult run = RunProcess(QStringLiteral(QV_BIN_DIR "/sign-setup"), Args);
    return {run.ExitCode, QString::fromUtf8(run.Out), QString::fromUtf8(run.Err)};
}

void WriteFile(const QString& Path, const QByteArray& Contents)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Contents);
}

// The releasers' tool makes exactly the signatures the viewer accepts: bound to the setup name.
TEST(SignSetupTool, SignaturesVerifyOnlyUnderTheirSetupName)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secret = folder.filePath("release.key");
    const TToolRun keygen = RunTool({"keygen", secret});
    ASSERT_EQ(keygen.ExitCode, 0) << keygen.Err.toStdString();
    const QString publicKey = keygen.Out.trimmed();
    EXPECT_TRUE(IsUsablePublicKey(publicKey));
    EXPECT_EQ(QFileInfo(secret).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(RunTool({"keygen", secret}).ExitCode, 1); // a key is never overwritten

    const QString setup = folder.filePath("QuiloViewer_Setup.2.0.exe");
    WriteFile(setup, QByteArray(70000, 's'));
    ASSERT_EQ(RunTool({"sign", secret, setup}).ExitCode, 0);
    QFile sigFile(setup + ".sig");
    ASSERT_TRUE(sigFile.open(QIODevice::ReadOnly));
    const QByteArray signature = sigFile.readAll();
    EXPECT_EQ(signature.size(), 64);

    EXPECT_TRUE(VerifySetupSignature(setup, "QuiloViewer_Setup.2.0.exe", signature, publicKey));
    EXPECT_FALSE(VerifySetupSignature(setup, "QuiloViewer_Setup.9.9.exe", signature, publicKey));
    EXPECT_EQ(RunTool({"verify", publicKey, setup}).Out, "valid\n");
    EXPECT_EQ(RunTool({"verify", publicKey, setup, "QuiloViewer_Setup.9.9.exe"}).ExitCode, 1);

    // An explicit name signs the file for the name the listing will offer.
    ASSERT_EQ(RunTool({"sign", secret, setup, "QuiloViewer_Setup.9.9.exe"}).ExitCode, 0);
    sigFile.close();
    ASSERT_TRUE(sigFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(VerifySetupSignature(setup, "QuiloViewer_Setup.9.9.exe", sigFile.readAll(), publicKey));

    EXPECT_EQ(RunTool({"sign", secret}).ExitCode, 2);
    EXPECT_EQ(RunTool({"sign", folder.filePath("missing.key"), setup}).ExitCode, 1);
}

// Every mistake a releaser can make gets its own message naming what is wrong; "--help" is no
// mistake.
TEST(SignSetupTool, SaysWhatIsWrong)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secret = folder.filePath("release.key");
    const TToolRun keygen = RunTool({"keygen", secret});
    ASSERT_EQ(keygen.ExitCode, 0) << keygen.Err.toStdString();
    const QString publicKey = keygen.Out.trimmed();
    const QString setup = folder.filePath("QuiloViewer_Setup.2.0.exe");
    WriteFile(setup, "installer");
    ASSERT_EQ(RunTool({"sign", secret, setup}).ExitCode, 0);
    const QString otherSetup = folder.filePath("QuiloViewer_Setup.2.1.exe");
    WriteFile(otherSetup, "installer");
    WriteFile(otherSetup + ".sig", "short");
    const QString unsignedSetup = folder.filePath("QuiloViewer_Setup.2.2.exe");
    WriteFile(unsignedSetup, "installer");
    // 64 bytes whose second half is not the public key of the first.
    const QString badHalves = folder.filePath("halves.key");
    WriteFile(badHalves, QByteArray(64, 'k'));
    const QString shortKey = folder.filePath("short.key");
    WriteFile(shortKey, QByteArray(32, 'k'));

    struct Case
    {
        const char* Name;
        QStringList Args;
        int ExitCode;
        QString Out; // the start of standard output
        QString Err; // a part of standard error
    };
    const std::vector<Case> cases = {
        {"help", {"--help"}, 0, "usage: sign-setup keygen", ""},
        {"key with blanks around it, as the viewer reads it", {"verify", " " + publicKey + "\n", setup}, 0,
            "valid\n", ""},
        {"key file instead of the key", {"verify", secret, setup}, 1, "",
            secret + " is a file: give the public key itself, the 64 hex digits that keygen printed"},
        {"key too short", {"verify", publicKey.left(60), setup}, 1, "",
            "is not a public key: a public key is 64 hex digits, this has 60 characters"},
        {"key with a space inside", {"verify", publicKey.left(30) + " " + publicKey.mid(31), setup}, 1, "",
            "holds characters other than the hex digits"},
        {"missing setup file", {"verify", publicKey, folder.filePath("QuiloViewer_Setup.3.0.exe")}, 1, "",
            "Cannot open file " + folder.filePath("QuiloViewer_Setup.3.0.exe")},
        {"missing signature", {"verify", publicKey, unsignedSetup}, 1, "",
            "Cannot open file " + unsignedSetup + ".sig"},
        {"signature of the wrong size", {"verify", publicKey, otherSetup}, 1, "",
            otherSetup + ".sig is not a signature made by sign"},
        {"wrong name", {"verify", publicKey, setup, "QuiloViewer_Setup.9.9.exe"}, 1,
            "NOT valid: " + setup
                + ".sig was not made for this file under the name QuiloViewer_Setup.9.9.exe",
            ""},
        {"name the viewer never offers", {"sign", secret, setup, "../QuiloViewer_Setup.2.0.exe"}, 1, "",
            "The viewer never offers the name \"../QuiloViewer_Setup.2.0.exe\""},
        {"key whose halves disagree", {"sign", badHalves, setup}, 1, "",
            badHalves + " is not a secret key made by keygen: its public half does not match"},
        {"key of the wrong size", {"sign", shortKey, setup}, 1, "",
            shortKey + " is not a secret key made by keygen: such a key is 64 bytes, this file 32"},
        {"sign a missing setup file", {"sign", secret, folder.filePath("missing.exe")}, 1, "",
            "Cannot open file " + folder.filePath("missing.exe")},
        {"unknown command", {"show", secret}, 2, "", "usage: sign-setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TToolRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
        EXPECT_TRUE(c.Out.isEmpty() || run.Out.startsWith(c.Out)) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Err)) << run.Err.toStdString();
    }
}

} // namespace
