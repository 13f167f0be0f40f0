#pragma once

#include <QByteArray>
#include <QString>

// Whether Signature (64 bytes) is a valid detached Ed25519 signature of the file at Path under the
// public key PublicKeyHex (64 hex digits). A malformed key or signature, or an unreadable file, is
// simply not valid.
bool VerifySetupSignature(const QString& Path, const QByteArray& Signature, const QString& PublicKeyHex);
