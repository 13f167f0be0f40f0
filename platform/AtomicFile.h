#pragma once

#include <QByteArray>
#include <QString>

// Writes Bytes as the whole content of FileName. The bytes go to a new file beside it, which
// replaces FileName (by a rename) only once every byte has reached it and it has been closed
// without error: a failed write (a full disk, a device that refuses writes) leaves no empty or
// partial file under that name, and an earlier file of the same name stays as it was. Raises
// "Cannot create file "FileName". " followed by the system's reason.
void WriteFileAtomically(const QString& FileName, const QByteArray& Bytes);
