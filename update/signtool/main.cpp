// sign-setup: makes and checks the signatures that the viewer requires of an installer before it
// opens one.

#include "update/ScanListing.h"
#include "update/SetupSignature.h"
#include "update/UpdateState.h"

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
      "       sign-setup --help\n"
      "keygen writes a new secret key (readable by its owner only) and prints the public key, 64 hex\n"
      "digits, for QV_UPDATE_PUBLIC_KEY. sign writes SETUP-FILE.sig, binding the name the listing\n"
      "offers the file under (its file name unless SETUP-NAME is given), and prints the public key\n"
      "that checks it. verify checks SETUP-FILE.sig as the viewer does; it exits 0 when valid.\n";

void Fail(const QString& Message)
{
    throw std::runtime_error(Message.toStdString());
}

QByteArray ReadAll(const QString& Path, qint64 MaxBytes)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file %1: %2").arg(Path, file.errorString()));
    return file.read(MaxBytes + 1);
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

QString Hex(const unsigned char* Bytes, int Size)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(Bytes), Size).toHex());
}

// The name the viewer will check the signature under; one it would never offer is refused.
QString SetupNameOf(const QStringList& Args)
{
    const QString name = Args.size() > 3 ? Args[3] : QFileInfo(Args[2]).fileName();
    if (!IsSafeSetupName(name))
        Fail(QStringLiteral(
            "The viewer never offers the name \"%1\": a setup name has at most %2 bytes and no "
            "\"/\", \"\\\", \"?\", \"#\", \"%\", \"..\", leading \".\" or control characters")
                 .arg(name)
                 .arg(maxSetupNameBytes));
    return name;
}

void CheckSetupFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file %1: %2").arg(Path, file.errorString()));
}

QByteArray ReadSecretKey(const QString& Path)
{
    QByteArray key = ReadAll(Path, crypto_sign_SECRETKEYBYTES);
    if (key.size() != crypto_sign_SECRETKEYBYTES)
        Fail(QStringLiteral("%1 is not a secret key made by keygen: such a key is %2 bytes, this file %3")
                 .arg(Path)
                 .arg(crypto_sign_SECRETKEYBYTES)
                 .arg(key.size() > crypto_sign_SECRETKEYBYTES ? QStringLiteral("more")
                                                              : QString::number(key.size())));
    if (!SecretKeyMatchesItsPublicHalf(key))
        Fail(QStringLiteral("%1 is not a secret key made by keygen: its public half does not match its "
                            "secret half, so nobody could check what it signs")
                 .arg(Path));
    return key;
}

// The public key as the viewer reads it (blanks around it are ignored there too), with a reason
// when it is not one.
QString ReadPublicKey(const QString& Argument)
{
    const QString key = Argument.trimmed();
    if (IsUsablePublicKey(key))
        return key;
    if (QFileInfo(Argument).isFile())
        Fail(QStringLiteral("%1 is a file: give the public key itself, the 64 hex digits that keygen printed")
                 .arg(Argument));
    if (key.size() != 2 * crypto_sign_PUBLICKEYBYTES)
        Fail(QStringLiteral(
            "\"%1\" is not a public key: a public key is 64 hex digits, this has %2 characters")
                 .arg(key)
                 .arg(key.size()));
    Fail(QStringLiteral(
        "\"%1\" is not a public key: it holds characters other than the hex digits 0-9 and a-f")
             .arg(key));
    return {};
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
    Out << Hex(publicKey, sizeof publicKey) << '\n';
    return 0;
}

int Sign(const QStringList& Args, QTextStream& Out)
{
    QByteArray secretKey = ReadSecretKey(Args[1]);
    const QString name = SetupNameOf(Args);
    CheckSetupFile(Args[2]);
    const QByteArray signature = SignSetup(Args[2], name, secretKey);
    const QString publicKey
        = Hex(reinterpret_cast<const unsigned char*>(secretKey.constData()) + crypto_sign_SEEDBYTES,
            crypto_sign_PUBLICKEYBYTES);
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    const QString sigPath = Args[2] + QStringLiteral(".sig");
    WriteSignature(sigPath, signature);
    Out << "wrote " << sigPath << " for the name " << name << "\npublic key " << publicKey << '\n';
    return 0;
}

int Verify(const QStringList& Args, QTextStream& Out)
{
    const QString publicKey = ReadPublicKey(Args[1]);
    const QString name = SetupNameOf(Args);
    CheckSetupFile(Args[2]);
    const QString sigPath = Args[2] + QStringLiteral(".sig");
    const QByteArray signature = ReadAll(sigPath, crypto_sign_BYTES);
    if (signature.size() != crypto_sign_BYTES)
        Fail(QStringLiteral("%1 is not a signature made by sign: a signature is %2 bytes")
                 .arg(sigPath)
                 .arg(crypto_sign_BYTES));
    if (!VerifySetupSignature(Args[2], name, signature, publicKey)) {
        Out << "NOT valid: " << sigPath << " was not made for this file under the name " << name
            << " with the secret half of this public key\n";
        return 1;
    }
    Out << "valid\n";
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    const QString command = args.value(0);
    if (args.size() == 1 && (command == "--help" || command == "-h" || command == "help")) {
        out << usage;
        return 0;
    }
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
        return command == "sign" ? Sign(args, out) : Verify(args, out);
    } catch (const std::exception& e) {
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}
