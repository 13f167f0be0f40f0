#pragma once

#include <QByteArray>
#include <QString>

// An installer's detached Ed25519 signature covers its setup name, a NUL byte, then the file's
// bytes, so a release signed under one name cannot be offered under another.

// Whether Hex is 64 hex digits, the form of a public key.
bool IsUsablePublicKey(const QString& Hex);

// Whether Signature (64 bytes) is a valid signature of the file at Path offered as SetupName under
// the public key PublicKeyHex. A malformed key or signature, or an unreadable file, is simply not
// valid.
bool VerifySetupSignature(
    const QString& Path, const QString& SetupName, const QByteArray& Signature, const QString& PublicKeyHex);

// The signature of the file at Path offered as SetupName under SecretKey (64 bytes, libsodium's
// form); raises std::runtime_error when the file cannot be read or the key is malformed.
QByteArray SignSetup(const QString& Path, const QString& SetupName, const QByteArray& SecretKey);
