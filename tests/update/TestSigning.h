#pragma once

#include <QByteArray>
#include <QString>
#include <sodium.h>

// A signing key pair made for one test, as the release process would hold it.
struct TTestSigner
{
    unsigned char PublicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char SecretKey[crypto_sign_SECRETKEYBYTES];

    TTestSigner()
    {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium failed to initialise");
        crypto_sign_keypair(PublicKey, SecretKey);
    }

    QString PublicKeyHex() const
    {
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(PublicKey), sizeof PublicKey).toHex());
    }

    // The signature of an installer offered as SetupName.
    QByteArray SignSetup(const QString& SetupName, const QByteArray& Contents) const
    {
        return Sign(SetupName.toUtf8() + '\0' + Contents);
    }

    QByteArray Sign(const QByteArray& Message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
            reinterpret_cast<const unsigned char*>(Message.constData()), Message.size(), SecretKey);
        return signature;
    }
};
