#pragma once

#include <QByteArray>
#include <QString>

// An installer's detached Ed25519 signature covers its setup name, a NUL byte, then the file's
// bytes, so a release signed under one name cannot be offered under another.

// Whether Hex is 64 hex digits, the form of a public key.
bool IsUsablePublicKey(const QString& Hex);

// Whether Signature (64 bytes) is a valid signature of the file at Path offered as SetupName under
// the public key PublicKeyHex. A malformed key or signature, or an unreadable file, is simply not
// valid. The file is read through a memory map, never copied into memory.
bool VerifySetupSignature(
    const QString& Path, const QString& SetupName, const QByteArray& Signature, const QString& PublicKeyHex);

// The same for the file open for reading at Fd: the bytes checked are those of the file opened,
// whatever its name refers to meanwhile. Name is only for messages.
bool VerifySetupSignature(
    int Fd, const QString& SetupName, const QByteArray& Signature, const QString& PublicKeyHex);

// Whether SecretKey (64 bytes, libsodium's form: the 32-byte seed, then the public key) holds the
// public key that its seed gives; a key whose halves disagree makes signatures nobody can check.
bool SecretKeyMatchesItsPublicHalf(const QByteArray& SecretKey);

// The signature of the file at Path offered as SetupName under SecretKey; raises std::runtime_error
// when the file cannot be read or the key is malformed or inconsistent.
QByteArray SignSetup(const QString& Path, const QString& SetupName, const QByteArray& SecretKey);
