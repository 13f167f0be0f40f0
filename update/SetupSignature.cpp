#include "update/SetupSignature.h"

#include <QFile>
#include <optional>
#include <sodium.h>
#include <stdexcept>

namespace {

bool ParsePublicKey(const QString& Hex, unsigned char (&Key)[crypto_sign_PUBLICKEYBYTES])
{
    const QByteArray text = Hex.toLatin1();
    size_t length = 0;
    return text.size() == 2 * crypto_sign_PUBLICKEYBYTES
        && sodium_hex2bin(Key, sizeof Key, text.constData(), text.size(), nullptr, &length, nullptr) == 0
        && length == sizeof Key;
}

// The setup name, a NUL byte, then the file's bytes; nothing when the file cannot be read whole.
std::optional<QByteArray> SignedMessage(const QString& Path, const QString& SetupName)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray message = SetupName.toUtf8();
    message.append('\0');
    const qsizetype prefix = message.size();
    const qint64 size = file.size();
    message.resize(prefix + size);
    if (file.read(message.data() + prefix, size) != size)
        return std::nullopt;
    return message;
}

const unsigned char* Bytes(const QByteArray& Data)
{
    return reinterpret_cast<const unsigned char*>(Data.constData());
}

} // namespace

bool IsUsablePublicKey(const QString& Hex)
{
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    return ParsePublicKey(Hex, key);
}

bool VerifySetupSignature(
    const QString& Path, const QString& SetupName, const QByteArray& Signature, const QString& PublicKeyHex)
{
    if (sodium_init() < 0)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (Signature.size() != crypto_sign_BYTES || !ParsePublicKey(PublicKeyHex, key))
        return false;
    const std::optional<QByteArray> message = SignedMessage(Path, SetupName);
    return message
        && crypto_sign_verify_detached(
               Bytes(Signature), Bytes(*message), static_cast<unsigned long long>(message->size()), key)
        == 0;
}

QByteArray SignSetup(const QString& Path, const QString& SetupName, const QByteArray& SecretKey)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
    if (SecretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw std::runtime_error("The secret key must be 64 bytes");
    const std::optional<QByteArray> message = SignedMessage(Path, SetupName);
    if (!message)
        throw std::runtime_error("Cannot read " + Path.toStdString());
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, Bytes(*message),
        static_cast<unsigned long long>(message->size()), Bytes(SecretKey));
    return signature;
}
