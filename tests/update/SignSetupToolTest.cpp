/*
 * Runs the sign-setup tool as a separate process and checks its keygen, sign and verify commands
 * against the viewer's own checks, IsUsablePublicKey and VerifySetupSignature. Each test makes a
 * fresh key in a temporary folder. The exit codes used are 0 for success, 1 when the tool refuses
 * or fails, and 2 in the cases here where the command line itself is wrong. Messages are matched
 * on standard output and standard error.
 */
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
    // QV_BIN_DIR is a build definition naming the folder the tool was built into. Args become the
    // tool's command line, and both output streams are decoded from UTF-8.
    const TProcessResult run = RunProcess(QStringLiteral(QV_BIN_DIR "/sign-setup"), Args);
    return {run.ExitCode, QString::fromUtf8(run.Out), QString::fromUtf8(run.Err)};
}

void WriteFile(const QString& Path, const QByteArray& Contents)
{
    QFile file(Path);
    // ASSERT_TRUE in a void helper ends only the helper on failure, so the calling test goes on
    // with the file unwritten.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Contents);
}

// The releasers' tool makes exactly the signatures the viewer accepts: bound to the setup name.
TEST(SignSetupTool, SignaturesVerifyOnlyUnderTheirSetupName)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secret = folder.filePath("release.key");
    // keygen writes the secret key to the given file and prints the public key in hex on standard
    // output; trimmed() drops the line ending.
    const TToolRun keygen = RunTool({"keygen", secret});
    ASSERT_EQ(keygen.ExitCode, 0) << keygen.Err.toStdString();
    const QString publicKey = keygen.Out.trimmed();
    EXPECT_TRUE(IsUsablePublicKey(publicKey));
    // The secret key file must be unreadable by group and others.
    EXPECT_EQ(QFileInfo(secret).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_EQ(RunTool({"keygen", secret}).ExitCode, 1); // a key is never overwritten

    const QString setup = folder.filePath("QuiloViewer_Setup.2.0.exe");
    WriteFile(setup, QByteArray(70000, 's'));
    ASSERT_EQ(RunTool({"sign", secret, setup}).ExitCode, 0);
    QFile sigFile(setup + ".sig");
    ASSERT_TRUE(sigFile.open(QIODevice::ReadOnly));
    const QByteArray signature = sigFile.readAll();
    // The .sig holds the bare 64 bytes of a detached signature, the same size as crypto_sign_BYTES
    // in TTestSigner.
    EXPECT_EQ(signature.size(), 64);

    // The signature verifies only under the name it was made for, even over the same bytes.
    EXPECT_TRUE(VerifySetupSignature(setup, "QuiloViewer_Setup.2.0.exe", signature, publicKey));
    EXPECT_FALSE(VerifySetupSignature(setup, "QuiloViewer_Setup.9.9.exe", signature, publicKey));
    // Without a name, verify checks the setup under its own file name, using the .sig file beside
    // it.
    EXPECT_EQ(RunTool({"verify", publicKey, setup}).Out, "valid\n");
    // No QuiloViewer_Setup.9.9.exe.sig exists yet at this point, so this verify fails.
    EXPECT_EQ(RunTool({"verify", publicKey, setup, "QuiloViewer_Setup.9.9.exe"}).ExitCode, 1);
    // A valid signature copied to another name's .sig must still fail, because it was made for the
    // 2.0 name.
    ASSERT_TRUE(QFile::copy(setup + ".sig", folder.filePath("QuiloViewer_Setup.9.8.exe.sig")));
    EXPECT_EQ(RunTool({"verify", publicKey, setup, "QuiloViewer_Setup.9.8.exe"}).ExitCode, 1);

    // An explicit name signs the file for the name the listing will offer, and the signature is
    // written under that name, ready to upload beside the renamed file.
    const TToolRun renamed = RunTool({"sign", secret, setup, "QuiloViewer_Setup.9.9.exe"});
    ASSERT_EQ(renamed.ExitCode, 0) << renamed.Err.toStdString();
    const QString renamedSig = folder.filePath("QuiloViewer_Setup.9.9.exe.sig");
    // The output names both the .sig path written and the name that was signed.
    EXPECT_TRUE(renamed.Out.startsWith("wrote " + renamedSig + " for the name QuiloViewer_Setup.9.9.exe\n"));
    QFile renamedSigFile(renamedSig);
    ASSERT_TRUE(renamedSigFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        VerifySetupSignature(setup, "QuiloViewer_Setup.9.9.exe", renamedSigFile.readAll(), publicKey));
    EXPECT_EQ(RunTool({"verify", publicKey, setup, "QuiloViewer_Setup.9.9.exe"}).Out, "valid\n");
    // Reopening reads the first .sig afresh from disk, so the comparison shows that signing under
    // the new name did not write over it.
    sigFile.close();
    ASSERT_TRUE(sigFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(sigFile.readAll(), signature); // the first signature is untouched

    // sign without a setup file is a usage error, exit 2; a key file that does not exist gives
    // exit 1.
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
    // A good signature under another name.
    ASSERT_TRUE(QFile::copy(setup + ".sig", folder.filePath("QuiloViewer_Setup.9.9.exe.sig")));
    // A setup whose .sig holds only 5 bytes, to hit the size check.
    const QString otherSetup = folder.filePath("QuiloViewer_Setup.2.1.exe");
    WriteFile(otherSetup, "installer");
    WriteFile(otherSetup + ".sig", "short");
    // A setup with no .sig at all.
    const QString unsignedSetup = folder.filePath("QuiloViewer_Setup.2.2.exe");
    WriteFile(unsignedSetup, "installer");
    // 64 bytes whose second half is not the public key of the first.
    const QString badHalves = folder.filePath("halves.key");
    // 64 bytes is the size of a secret key file, so only the check of the public half can refuse
    // this one.
    WriteFile(badHalves, QByteArray(64, 'k'));
    const QString shortKey = folder.filePath("short.key");
    // Half the size of a secret key file.
    WriteFile(shortKey, QByteArray(32, 'k'));
    QFile secretFile(secret);
    ASSERT_TRUE(secretFile.open(QIODevice::ReadOnly));
    // The secret key read back as hex digits, passed both as an argument and inside a file, checks
    // that hex is refused where a binary key file is expected.
    const QString secretHex = QString::fromLatin1(secretFile.readAll().toHex());
    const QString hexFile = folder.filePath("hex.key");
    WriteFile(hexFile, secretHex.toLatin1() + "\n");
    const QString publicFile = folder.filePath("public.key");
    // The public key written to a file with a newline, as a releaser might save keygen's output.
    WriteFile(publicFile, publicKey.toLatin1() + "\n");

    struct Case
    {
        const char* Name;
        QStringList Args;
        int ExitCode;
        QString Out; // the start of standard output
        QString Err; // a part of standard error
    };
    // Out is matched only as a prefix of standard output and Err only as a part of standard error,
    // so messages may carry more text.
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
            "NOT valid: " + folder.filePath("QuiloViewer_Setup.9.9.exe.sig")
                + " was not made for this file under the name QuiloViewer_Setup.9.9.exe",
            ""},
        {"public key given as the key file", {"sign", publicKey, setup}, 1, "",
            "\"" + publicKey + "\" is a public key in hex digits, not a secret key file"},
        {"secret key in hex given as the key file", {"sign", secretHex, setup}, 1, "",
            "\"" + secretHex + "\" is a key in hex digits, not a secret key file"},
        {"key file holding hex digits", {"sign", hexFile, setup}, 1, "",
            hexFile + " holds a key in hex digits, not a secret key file"},
        {"key file holding the public key", {"sign", publicFile, setup}, 1, "",
            publicFile + " holds a public key in hex digits"},
        {"key written into the upload folder", {"keygen", folder.filePath("another.key")}, 1, "",
            "The folder " + folder.path() + " holds setup files (QuiloViewer_Setup.2.0.exe"},
        {"key whose halves disagree", {"sign", badHalves, setup}, 1, "",
            badHalves + " is not a secret key made by keygen: its public half does not match"},
        {"key of the wrong size", {"sign", shortKey, setup}, 1, "",
            shortKey + " is not a secret key made by keygen: such a key is 64 bytes, this file 32"},
        {"sign a missing setup file", {"sign", secret, folder.filePath("QuiloViewer_Setup.4.0.exe")}, 1, "",
            "Cannot open file " + folder.filePath("QuiloViewer_Setup.4.0.exe")},
        {"unknown command", {"show", secret}, 2, "", "usage: sign-setup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TToolRun run = RunTool(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
        // Out is checked only when a case gives one. An empty Err is part of any output, so those
        // cases check nothing on standard error.
        EXPECT_TRUE(c.Out.isEmpty() || run.Out.startsWith(c.Out)) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.contains(c.Err)) << run.Err.toStdString();
    }
}

// sign refuses every name the viewer would never offer, and says what a name must be.
TEST(SignSetupTool, SignsOnlyNamesTheViewerOffers)
{
    const QTemporaryDir keys;
    const QTemporaryDir upload;
    // The key lives apart from the upload folder, where each .sig is expected to appear beside the
    // setup file.
    ASSERT_TRUE(keys.isValid() && upload.isValid());
    const QString secret = keys.filePath("release.key");
    ASSERT_EQ(RunTool({"keygen", secret}).ExitCode, 0);
    const QString setup = upload.filePath("local-build.exe");
    WriteFile(setup, "installer");
    // Accepted names may vary the product name's case, add text after the product name such as
    // "_x64", and end in other extensions such as .deb or .msi. A .txt name, a .sig name, letters
    // in the version, a missing version or extension, a space and a hidden control are each
    // refused.
    const std::vector<std::pair<QString, bool>> names = {
        {"QuiloViewer_Setup.1.1.exe", true},
        {"quiloviewer_setup.1.0.1.deb", true},
        {"QuiloViewer_Setup_x64.1.1.msi", true},
        {"foo.exe", false},
        {"QuiloViewer_Setup.exe", false},
        {"QuiloViewer_Setup.1.1.exe.sig", false},
        {"QuiloViewer_Setup.1.1.txt", false},
        {"QuiloViewer_Setup.1.1 final.exe", false},
        {"QuiloViewer_Setup.2.0-beta.exe", false},
        {"QuiloViewer_Setup.3.0rc1.exe", false},
        {"QuiloViewer_Setup.1.1", false},
        {".1.1.QuiloViewer_Setup_exe", false},
        {"QuiloViewer_Setup.beta.2.0.exe", false},
        {QString("QuiloViewer_Setup.1.1.") + QChar(0x202E) + "fdp.exe", false},
    };
    for (const auto& [name, offered] : names) {
        SCOPED_TRACE(name.toStdString());
        const TToolRun run = RunTool({"sign", secret, setup, name});
        EXPECT_EQ(run.ExitCode, offered ? 0 : 1);
        // An accepted name's signature is written as NAME.sig in the setup's folder, even though
        // the file signed is local-build.exe. A refused name leaves no .sig.
        EXPECT_EQ(QFileInfo::exists(upload.filePath(name + ".sig")), offered);
        if (!offered) {
            EXPECT_TRUE(run.Err.contains("The viewer never offers the name")) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains("VERSION is numbers and dots only")) << run.Err.toStdString();
        }
    }
}

} // namespace
