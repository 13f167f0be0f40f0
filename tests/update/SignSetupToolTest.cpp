#include "tests/update/QtPrinters.h"
#include "update/SetupSignature.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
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
    QProcess tool;
    tool.start(QStringLiteral(QV_BIN_DIR "/sign-setup"), Args);
    if (!tool.waitForFinished(60000))
        return {};
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
        QString::fromUtf8(tool.readAllStandardError())};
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

} // namespace
