#include "matrix/stream/StreamWriter.h"

#include "matrix/Errors.h"
#include <QIODevice>
#include <QtEndian>
#include <limits>

namespace {
constexpr qsizetype BlockSize = 64 * 1024;
}

TStreamWriter::TStreamWriter(QIODevice& Device)
    : Device(Device)
{ }

void TStreamWriter::WriteInteger(qint32 Value)
{
    uchar Bytes[4];
    qToLittleEndian(Value, Bytes);
    Append(Bytes, 4);
}

void TStreamWriter::WriteString(const QString& Text)
{
    // The length field has 32 bits; a longer text cannot be stored and must not be cut silently.
    if (Text.size() > std::numeric_limits<qint32>::max())
        throw EStreamError(MatrixMessage::StreamWrite);
    WriteInteger(qint32(Text.size()));
    if (Text.isEmpty())
        return;
    const qsizetype Old = Buffer.size();
    Buffer.resize(Old + Text.size() * 2);
    qToLittleEndian<quint16>(Text.constData(), Text.size(), Buffer.data() + Old);
    if (Buffer.size() >= BlockSize)
        Flush();
}

void TStreamWriter::WritePoint(const TDataPoint& Point)
{
    uchar Bytes[12];
    qToLittleEndian(Point.Y, Bytes);
    qToLittleEndian(Point.Sigma, Bytes + 4);
    qToLittleEndian(Point.Count, Bytes + 8);
    Append(Bytes, 12);
}

void TStreamWriter::Flush()
{
    if (Buffer.isEmpty())
        return;
    const bool Complete = Device.write(Buffer) == Buffer.size();
    Buffer.truncate(0);
    if (!Complete)
        throw EStreamError(MatrixMessage::StreamWrite);
}

void TStreamWriter::Append(const void* Data, qsizetype Size)
{
    Buffer.append(static_cast<const char*>(Data), Size);
    if (Buffer.size() >= BlockSize)
        Flush();
}
