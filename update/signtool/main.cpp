// sign-setup: makes and checks the signatures that the viewer requires of an installer before it
// opens one.

#include "update/HtmlTagScanner.h"
#include "update/ScanListing.h"
#include "update/SetupSignature.h"
#include "update/UpdateState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>
#include <cctype>
#include <sodium.h>
#include <stdexcept>

namespace {

// The product folder name the viewer's listing uses. Setup names are checked against it, and
// keygen searches file names for it to spot setup files.
const QString productFolder = QStringLiteral("quiloviewer");

const char* const usage
    = "usage: sign-setup keygen SECRET-KEY-FILE\n"
      "       sign-setup sign SECRET-KEY-FILE SETUP-FILE [SETUP-NAME]\n"
      "       sign-setup verify PUBLIC-KEY-HEX SETUP-FILE [SETUP-NAME]\n"
      "       sign-setup --help\n"
      "keygen writes a new secret key (readable by its owner only) and prints the public key, 64 hex\n"
      "digits, for QV_UPDATE_PUBLIC_KEY; it refuses a folder that holds setup files. sign writes\n"
      "SETUP-NAME.sig beside SETUP-FILE, binding the name the listing offers the file under (its file\n"
      "name unless SETUP-NAME is given), and prints the public key that checks it. verify checks\n"
      "SETUP-NAME.sig as the viewer does; it exits 0 when valid.\n";

// Every error leaves through this exception. main catches it, prints the message to stderr and
// exits with 1, so no caller checks a result after calling it.
void Fail(const QString& Message)
{
    throw std::runtime_error(Message.toStdString());
}

// Reads one byte past MaxBytes, so a caller can spot a file that is too long by a size above
// MaxBytes: Verify asks for 64 signature bytes and refuses a 65-byte read.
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
    // NewOnly makes the open fail when the path exists, so an existing key is never replaced; a
    // short write or a failed flush counts as failure too.
    if (!file.open(
            QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(Key) != Key.size() || !file.flush()) {
        // The reason is taken before remove(), which sets its own error string. Only a file this
        // call opened is removed, so a file that was already there stays untouched.
        const QString reason = file.errorString();
        if (file.isOpen())
            file.remove();
        Fail(QStringLiteral("Cannot create file %1: %2").arg(Path, reason));
    }
}

void WriteSignature(const QString& Path, const QByteArray& Signature)
{
    // QSaveFile writes to a temporary file and renames it over Path on commit(), so an existing
    // signature is only ever replaced by a complete one.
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
    // Args holds the command, the key, the setup file and an optional name; without a name, the
    // setup file's own name is checked and signed.
    const QString name = Args.size() > 3 ? Args[3] : QFileInfo(Args[2]).fileName();
    if (!IsOfferedSetupName(name, productFolder))
        Fail(QStringLiteral(
            "The viewer never offers the name \"%1\": a setup name is QuiloViewer_Setup.VERSION.EXTENSION "
            "(the product name in any letter case, anything of letters, digits, \"_\" and \"-\" before "
            "it), VERSION is numbers and dots only (1.1, 1.0.2; no -beta or rc1), EXTENSION is not .txt or "
            ".sig, and the whole name has at most %2 characters, each an ASCII letter, a digit, \".\", "
            "\"_\" or \"-\" (no spaces)")
                 .arg(name)
                 .arg(maxSetupNameBytes));
    return name;
}

// The detached signature's file: beside the setup file, under the name the listing offers.
QString SignaturePath(const QStringList& Args, const QString& Name)
{
    return QFileInfo(Args[2]).dir().filePath(Name + QStringLiteral(".sig"));
}

bool IsHex(const QByteArray& Text)
{
    // Empty text is not hex. The cast to unsigned char keeps bytes above 127 from reaching
    // isxdigit as negative values.
    return !Text.isEmpty() && std::all_of(Text.begin(), Text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
    });
}

// A key written out as hex digits where the key file belongs: the public key keygen printed, or a
// secret key someone converted.
void RefuseHexKey(const QString& Path, const QByteArray& Text, bool IsArgument)
{
    // Blanks are trimmed, so a key pasted with its newline still matches. Only exactly 64 or 128
    // hex digits, a public or a whole secret key, are refused here; other text returns for the
    // caller's own size checks.
    const QByteArray hex = Text.trimmed();
    if (!IsHex(hex)
        || (hex.size() != 2 * crypto_sign_PUBLICKEYBYTES && hex.size() != 2 * crypto_sign_SECRETKEYBYTES))
        return;
    const QString what
        = IsArgument ? QStringLiteral("\"%1\" is").arg(Path) : QStringLiteral("%1 holds").arg(Path);
    if (hex.size() == 2 * crypto_sign_PUBLICKEYBYTES)
        Fail(QStringLiteral("%1 a public key in hex digits, not a secret key file: sign needs the file that "
                            "keygen wrote, and the public key is only for the viewer and verify")
                 .arg(what));
    Fail(QStringLiteral("%1 a key in hex digits, not a secret key file: sign needs the 64-byte file that "
                        "keygen wrote")
             .arg(what));
}

// Files the viewer could be offered, in Folder: a key written beside them is uploaded with them.
QStringList SetupFilesIn(const QString& Folder)
{
    // Both sides are uppercased, so "QuiloViewer_Setup.1.0.exe" and "quiloviewer_setup.zip" both
    // match. The mark may appear anywhere in the name, and hidden files are listed too.
    const QString mark = AsciiUpperCase(productFolder + QStringLiteral("_Setup"));
    QStringList found;
    for (const QString& name : QDir(Folder).entryList(QDir::Files | QDir::Hidden))
        if (AsciiUpperCase(name).contains(mark))
            found << name;
    return found;
}

// Opened only to fail early with a clear message when the setup file is missing or unreadable; the
// file closes again when it goes out of scope.
void CheckSetupFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file %1: %2").arg(Path, file.errorString()));
}

QByteArray ReadSecretKey(const QString& Path)
{
    // A path that does not exist may be the key itself typed as the argument, so the path text is
    // checked as hex before ReadAll would report a missing file.
    if (!QFileInfo::exists(Path))
        RefuseHexKey(Path, Path.toLatin1(), true);
    // 130 bytes hold a 128-digit hex key with a two-byte line end, enough for RefuseHexKey to
    // recognise one; a real key file is 64 bytes.
    QByteArray key = ReadAll(Path, 2 * crypto_sign_SECRETKEYBYTES + 2);
    RefuseHexKey(Path, key, false);
    if (key.size() > crypto_sign_SECRETKEYBYTES)
        key.truncate(crypto_sign_SECRETKEYBYTES + 1);
    if (key.size() != crypto_sign_SECRETKEYBYTES)
        Fail(QStringLiteral("%1 is not a secret key made by keygen: such a key is %2 bytes, this file %3")
                 .arg(Path)
                 .arg(crypto_sign_SECRETKEYBYTES)
                 .arg(key.size() > crypto_sign_SECRETKEYBYTES ? QStringLiteral("more")
                                                              : QString::number(key.size())));
    // A libsodium secret key is its 32-byte seed followed by its public key; this refuses a file
    // whose two halves do not belong together.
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
    // The checks run from the most specific mistake to the least: a file path, then a wrong
    // length, then any remaining character that is not a hex digit.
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
    const QString folder = QFileInfo(SecretPath).absolutePath();
    const QStringList setups = SetupFilesIn(folder);
    if (!setups.isEmpty())
        Fail(QStringLiteral("The folder %1 holds setup files (%2): a secret key there is uploaded with them. "
                            "Keep the key in a folder of its own, away from the files you publish")
                 .arg(folder, setups.join(QStringLiteral(", "))));
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    QByteArray secretKey(crypto_sign_SECRETKEYBYTES, '\0');
    crypto_sign_keypair(publicKey, reinterpret_cast<unsigned char*>(secretKey.data()));
    WriteSecretKey(SecretPath, secretKey);
    // The secret key is wiped from memory once it is written. The public key is not secret and is
    // printed for QV_UPDATE_PUBLIC_KEY.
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
    // After the crypto_sign_SEEDBYTES seed, bytes 32 to 63 of the secret key are its public key.
    // They are read out before the wipe below zeroes them.
    const QString publicKey
        = Hex(reinterpret_cast<const unsigned char*>(secretKey.constData()) + crypto_sign_SEEDBYTES,
            crypto_sign_PUBLICKEYBYTES);
    sodium_memzero(secretKey.data(), static_cast<size_t>(secretKey.size()));
    const QString sigPath = SignaturePath(Args, name);
    WriteSignature(sigPath, signature);
    Out << "wrote " << sigPath << " for the name " << name << "\npublic key " << publicKey << '\n';
    return 0;
}

int Verify(const QStringList& Args, QTextStream& Out)
{
    const QString publicKey = ReadPublicKey(Args[1]);
    const QString name = SetupNameOf(Args);
    CheckSetupFile(Args[2]);
    const QString sigPath = SignaturePath(Args, name);
    // At most 65 bytes are read, so any size other than exactly 64 is refused before the signature
    // is checked.
    const QByteArray signature = ReadAll(sigPath, crypto_sign_BYTES);
    if (signature.size() != crypto_sign_BYTES)
        Fail(QStringLiteral("%1 is not a signature made by sign: a signature is %2 bytes")
                 .arg(sigPath)
                 .arg(crypto_sign_BYTES));
    if (!VerifySetupSignature(Args[2], name, signature, publicKey)) {
        Out << "NOT valid: " << sigPath << " was not made for this file under the name " << name
            << " with the secret half of this public key\n";
        // An invalid signature exits with 1, like an error, so a script only needs to test for 0.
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
    // Help counts only when given alone; "--help" followed by more arguments falls through to the
    // usage error.
    if (args.size() == 1 && (command == "--help" || command == "-h" || command == "help")) {
        out << usage;
        return 0;
    }
    // Each command takes a fixed number of arguments. Anything else prints usage to stderr and
    // exits with 2, which keeps it apart from the 1 of a failed command.
    const bool known = (command == "keygen" && args.size() == 2)
        || ((command == "sign" || command == "verify") && (args.size() == 3 || args.size() == 4));
    if (!known) {
        err << usage;
        return 2;
    }
    try {
        // sodium_init must run before any other libsodium call, and it returns a negative value
        // only when initialisation failed.
        if (sodium_init() < 0)
            Fail(QStringLiteral("libsodium failed to initialise"));
        if (command == "keygen")
            return KeyGen(args[1], out);
        return command == "sign" ? Sign(args, out) : Verify(args, out);
    } catch (const std::exception& e) {
        // Flushing stdout first keeps anything already written there ahead of the error message
        // when both go to the same terminal.
        out.flush();
        err << e.what() << '\n';
        return 1;
    }
}
