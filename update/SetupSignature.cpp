/*
 * Signs and verifies installers with libsodium's Ed25519 over a message that TPrefixedFileMap
 * builds. Both VerifySetupSignature overloads share Verify and differ only in how the file is
 * opened. Each entry point calls sodium_init before using the library.
 */
#include "update/SetupSignature.h"

#include "platform/PrefixedFileMap.h"

#include <sodium.h>
#include <stdexcept>

namespace {

bool ParsePublicKey(const QString& Hex, unsigned char (&Key)[crypto_sign_PUBLICKEYBYTES])
{
    const QByteArray text = Hex.toLatin1();
    size_t length = 0;
    // The length test comes first, so only exactly 64 hex digits reach the decoder. It returns
    // nonzero on a non-hex character, and the decoded count must fill the key.
    return text.size() == 2 * crypto_sign_PUBLICKEYBYTES
        && sodium_hex2bin(Key, sizeof Key, text.constData(), text.size(), nullptr, &length, nullptr) == 0
        && length == sizeof Key;
}

// The signed message: the setup name, a NUL byte, then the file's bytes, read through a memory map
// so that even a large installer is never copied into memory.
TPrefixedFileMap SignedMessage(const QString& Path, const QString& SetupName)
{
    // The NUL ends the name, so a name and file bytes cannot be regrouped into another name and
    // file.
    return TPrefixedFileMap(Path, SetupName.toUtf8() + '\0');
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

bool SecretKeyMatchesItsPublicHalf(const QByteArray& SecretKey)
{
    if (sodium_init() < 0 || SecretKey.size() != crypto_sign_SECRETKEYBYTES)
        return false;
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    // A libsodium secret key starts with its 32-byte seed. Regenerating from it gives the public
    // key that bytes 32 to 63 must equal, compared in constant time.
    crypto_sign_seed_keypair(publicKey, secretKey, Bytes(SecretKey));
    // Only the public half is needed, so the regenerated secret is wiped.
    sodium_memzero(secretKey, sizeof secretKey);
    return sodium_memcmp(publicKey, Bytes(SecretKey) + crypto_sign_SEEDBYTES, sizeof publicKey) == 0;
}

namespace {

// Message is a callable, so the file is mapped only after the cheap key and signature checks pass.
template<typename TMakeMessage>
bool Verify(const TMakeMessage& Message, const QByteArray& Signature, const QString& PublicKeyHex)
{
    if (sodium_init() < 0)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (Signature.size() != crypto_sign_BYTES || !ParsePublicKey(PublicKeyHex, key))
        return false;
    // An unreadable file is simply not valid.
    try {
        const TPrefixedFileMap message = Message();
        return crypto_sign_verify_detached(Bytes(Signature), message.Data(), message.Size(), key) == 0;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

bool VerifySetupSignature(
    const QString& Path, const QString& SetupName, const QByteArray& Signature, const QString& PublicKeyHex)
{
    return Verify([&] { return SignedMessage(Path, SetupName); }, Signature, PublicKeyHex);
}

bool VerifySetupSignature(
    int Fd, const QString& SetupName, const QByteArray& Signature, const QString& PublicKeyHex)
{
    // The descriptor is mapped directly, so a renamed or replaced path cannot change what is
    // verified.
    return Verify(
        [&] { return TPrefixedFileMap(Fd, SetupName, SetupName.toUtf8() + '\0'); }, Signature, PublicKeyHex);
}

QByteArray SignSetup(const QString& Path, const QString& SetupName, const QByteArray& SecretKey)
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium failed to initialise");
    if (SecretKey.size() != crypto_sign_SECRETKEYBYTES)
        throw std::runtime_error("The secret key must be 64 bytes");
    // A key whose public half disagrees would produce signatures its published key rejects.
    if (!SecretKeyMatchesItsPublicHalf(SecretKey))
        throw std::runtime_error("The secret key's public half does not match its secret half");
    const TPrefixedFileMap message = SignedMessage(Path, SetupName);
    QByteArray signature(crypto_sign_BYTES, '\0');
    // Passing null skips the length output, since a detached signature is always
    // crypto_sign_BYTES.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, message.Data(),
        message.Size(), Bytes(SecretKey));
    return signature;
}
