#pragma once

#include <QString>

class QIODevice;

// The file format's primitives on any device, for callers that read or write single items.
// Loading and saving a whole matrix goes through TStreamReader and TStreamWriter instead.
void WriteInteger(QIODevice& St, qint32 Value);
void WriteString(QIODevice& St, const QString& S);
qint32 ReadInteger(QIODevice& St);
QString ReadString(QIODevice& St);
