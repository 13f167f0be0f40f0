#include "update/SetupSignature.h"

#include <QFile>
#include <sodium.h>

namespace {

bool ParsePublicKey(const QString& Hex, unsigned char (&Key)[crypto_sign_PUBLICKEYBYTES])
{
    const QByteArray text = Hex.toLatin1();
    size_t length = 0;
    return text.size() == 2 * crypto_sign_PUBLICKEYBYTES
        && sodium_hex2bin(Key, sizeof Key, text.constData(), text.size(), nullptr, &length, nullptr) == 0
        && length == sizeof Key;
}

} // namespace

bool VerifySetupSignature(const QString& Path, const QByteArray& Signature, const QString& PublicKeyHex)
{
    if (sodium_init() < 0)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (Signature.size() != crypto_sign_BYTES || !ParsePublicKey(PublicKeyHex, key))
        return false;
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // Mapping keeps a large installer out of the heap; an empty file has nothing to map.
    const uchar* data = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar*>("");
    if (!data)
        return false;
    const auto* signature = reinterpret_cast<const unsigned char*>(Signature.constData());
    return crypto_sign_verify_detached(signature, data, static_cast<unsigned long long>(size), key) == 0;
}
