// sign-setup: makes and checks the signatures that the viewer requires of an installer before it
// opens one.

#include "update/SetupSignature.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <sodium.h>
#include <stdexcept>

namespace {

const char* const usage
    = "usage: sign-setup keygen SECRET-KEY-FILE\n"
      "       sign-setup sign SECRET-KEY-FILE SETUP-FILE [SETUP-NAME]\n"
      "       sign-setup verify PUBLIC-KEY-HEX SETUP-FILE [SETUP-NAME]\n"
      "keygen writes a new secret key (readable by its owner only) and prints the public key for\n"
      "QV_UPDATE_PUBLIC_KEY. sign writes SETUP-FILE.sig, binding the name the listing offers the file\n"
      "under (its file name unless SETUP-NAME is given). verify checks SETUP-FILE.sig.\n";

void Fail(const QString& Message)
{
    throw std::runtime_error(Message.toStdString());
}

QByteArray ReadAll(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file %1: %2").arg(Path, file.errorString()));
    return file.readAll();
}

// The secret key is created new, readable by its owner only from the first byte on.
void WriteSecretKey(const QString& Path, const QByteArray& Key)
{
    QFile file(Path);
    if (!file.open(
            QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(Key) != Key.size() || !file.flush()) {
        const QString reason = file.errorString();
        if (file.isOpen())
            file.remove();
        Fail(QStringLiteral("Cannot create file %1: %2").arg(Path, reason));
    }
}

void WriteSignature(const QString& Path, const QByteArray& Signature)
{
    QSaveFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(Signature) != Signature.size() || !file.commit())
        Fail(QStringLiteral("Cannot create file %1: %2").arg(Path, file.errorString()));
}

QString SetupNameOf(const QStringList& Args)
{
    return Args.size() > 3 ? Args[3] : QFileInfo(Args[2]).fileName();
}

int KeyGen(const QString& SecretPath, QTextStream& Out)
{
    if (QFileInfo::exists(SecretPath))
        Fail(QStringLiteral("%1 exists already: a key is never overwritten").arg(SecretPath));
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(publicKey, reinterpret_cast<unsigned char*>(secretKey.data()));
    WriteSecretKey(SecretPath, secretKey);
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    Out << QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toHex() << '\n';
    return 0;
}

int Sign(const QStringList& Args)
{
    QByteArray secretKey = ReadAll(Args[1]);
    const QByteArray signature = SignSetup(Args[2], SetupNameOf(Args), secretKey);
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    WriteSignature(Args[2] + QStringLiteral(".sig"), signature);
    return 0;
}

int Verify(const QStringList& Args, QTextStream& Out)
{
    const bool valid = VerifySetupSignature(
        Args[2], SetupNameOf(Args), ReadAll(Args[2] + QStringLiteral(".sig")), Args[1]);
    Out << (valid ? "valid\n" : "NOT valid\n");
    return valid ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    const bool known = (command == "keygen" && args.size() == 2)
        || ((command == "sign" || command == "verify") && (args.size() == 3 || args.size() == 4));
    if (!known) {
        err << usage;
        return 2;
    }
    try {
        if (sodium_init() < 0)
            Fail(QStringLiteral("libsodium failed to initialise"));
        if (command == "keygen")
            return KeyGen(args[1], out);
        return command == "sign" ? Sign(args) : Verify(args, out);
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}
