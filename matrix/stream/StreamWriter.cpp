#include "matrix/stream/StreamWriter.h"

#include "matrix/Errors.h"
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr qsizetype BlockSize = 64 * 1024;
}

TStreamWriter::TStreamWriter(QIODevice& Device)
    : Device(Device)
    , Buffer(BlockSize)
{ }

void TStreamWriter::WriteInteger(qint32 Value)
{
    uchar Bytes[4];
    qToLittleEndian(Value, Bytes);
    Append(Bytes, 4);
}

// The text goes into the block in pieces, so a text longer than a block needs no buffer of its own.
void TStreamWriter::WriteString(const QString& Text)
{
    // The length field has 32 bits; a longer text cannot be stored and must not be cut silently.
    if (Text.size() > std::numeric_limits<qint32>::max())
        throw EStreamError(MatrixMessage::StreamWrite);
    WriteInteger(qint32(Text.size()));
    const ushort* Units = Text.utf16();
    for (qsizetype Left = Text.size(); Left > 0;) {
        if (Used + 2 > BlockSize)
            Flush();
        const qsizetype Count = std::min(Left, (BlockSize - Used) / 2);
        qToLittleEndian<quint16>(Units, Count, Buffer.data() + Used);
        Used += Count * 2;
        Units += Count;
        Left -= Count;
    }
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
    if (Used == 0)
        return;
    const bool Complete = Device.write(Buffer.data(), Used) == Used;
    Used = 0;
    if (!Complete)
        throw EStreamError(MatrixMessage::StreamWrite);
}

// Items other than text are at most 12 bytes, far below a block.
void TStreamWriter::Append(const void* Data, qsizetype Size)
{
    if (Used + Size > BlockSize)
        Flush();
    std::memcpy(Buffer.data() + Used, Data, size_t(Size));
    Used += Size;
}
