/*
 * Implements the buffered little-endian reader. Fill is the one place bytes come from the device
 * into Buffer, and Pos marks how far items have consumed them. Take copies out only what is
 * available, so a stream that ends early yields zero-filled items and sets fRanShort instead of
 * failing. Only an Integer with no bytes at all, or a device read error, throws. ReadString hands
 * back the caller's Expected string when the bytes match it, and otherwise interns the decoded
 * text in Names.
 */
#include "matrix/stream/StreamReader.h"

#include "matrix/Errors.h"
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {
constexpr qint64 BlockSize = 64 * 1024;
}

TStreamReader::TStreamReader(QIODevice& Device, TReadAhead Mode)
    : Device(Device)
    , Mode(Device.isSequential() ? TReadAhead::None : Mode)
{ }

TStreamReader::~TStreamReader()
{
    // Seeks back over the read-ahead bytes so the device sits right after the last item consumed.
    if (Available() > 0 && !Device.isSequential())
        Device.seek(Device.pos() - Available());
}

qint32 TStreamReader::ReadInteger()
{
    const qint64 Got = Fill(4);
    fRanShort = fRanShort || Got < 4;
    if (Got == 0)
        throw EStreamError(MatrixMessage::StreamRead);
    // Zero-initialised so that a short read leaves the missing high-order bytes zero.
    uchar Bytes[4] = {};
    Take(Bytes, 4);
    return qFromLittleEndian<qint32>(Bytes);
}

QString TStreamReader::ReadString(const QString* Expected)
{
    uchar LengthBytes[4] = {};
    fRanShort = fRanShort || Fill(4) < 4;
    Take(LengthBytes, 4);
    const qint32 Length = qFromLittleEndian<qint32>(LengthBytes);
    if (Length <= 0)
        return {};
    // Fill may stop at the end of the stream, and integer division drops a trailing odd byte.
    // Example: Length 5 with 7 bytes left gives Units 3.
    const qsizetype Units = qsizetype(Fill(qint64(Length) * 2) / 2);
    fRanShort = fRanShort || Units < Length;
    if (Units == 0)
        return {};
    if (Expected && Same(*Expected, Units)) {
        Pos += Units * 2;
        return *Expected;
    }
    QString Text(Units, Qt::Uninitialized);
    // Decodes straight out of the buffer, which Fill has made hold all Units code units.
    qFromLittleEndian<quint16>(Buffer.constData() + Pos, Units, Text.data());
    Pos += Units * 2;
    return Intern(Text);
}

TDataPoint TStreamReader::ReadPoint()
{
    uchar Bytes[12] = {};
    if (Fill(12) < 12)
        fRanShort = fPointRanShort = true;
    Take(Bytes, 12);
    TDataPoint Point;
    Point.Y = qFromLittleEndian<float>(Bytes);
    Point.Sigma = qFromLittleEndian<float>(Bytes + 4);
    Point.Count = qFromLittleEndian<qint32>(Bytes + 8);
    return Point;
}

// Each step takes at most as many bytes as are buffered already (or one block), so a length read
// from a damaged file never makes the reader allocate more than twice what the device delivered.
qint64 TStreamReader::Fill(qint64 Wanted)
{
    while (Available() < Wanted && !Ended) {
        if (Pos > 0) {
            // Consumed bytes are dropped before growing, so Buffer keeps only unread data.
            Buffer.remove(0, Pos);
            Pos = 0;
        }
        const qint64 Missing = Wanted - Available();
        const qint64 Step = Mode == TReadAhead::Block ? std::max(Missing, BlockSize) : Missing;
        // Example: a 1 GB Missing on an empty buffer reads 64 KiB, then 64 KiB, then 128 KiB,
        // doubling as Buffer grows.
        const qint64 Chunk = std::min(Step, std::max(BlockSize, qint64(Buffer.size())));
        const qsizetype Old = Buffer.size();
        Buffer.resize(Old + qsizetype(Chunk));
        const qint64 Got = Device.read(Buffer.data() + Old, Chunk);
        Buffer.resize(Old + qsizetype(std::max<qint64>(Got, 0)));
        if (Got < 0)
            throw EStreamError(MatrixMessage::StreamRead);
        // A zero-byte read counts as the end; later calls return only what is already buffered.
        Ended = Got == 0;
    }
    return std::min(Available(), Wanted);
}

qint64 TStreamReader::Take(void* Target, qint64 Size)
{
    const qint64 Count = std::min(Size, Available());
    std::memcpy(Target, Buffer.constData() + Pos, size_t(Count));
    Pos += qsizetype(Count);
    return Count;
}

// Whether the next Units code units in the buffer are the text of Name.
bool TStreamReader::Same(const QString& Name, qsizetype Units) const
{
    if (Name.size() != Units)
        return false;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    return std::memcmp(Buffer.constData() + Pos, Name.constData(), size_t(Units) * 2) == 0;
#else
    for (qsizetype Index = 0; Index < Units; ++Index)
        if (qFromLittleEndian<quint16>(Buffer.constData() + Pos + Index * 2) != Name[Index].unicode())
            return false;
    return true;
#endif
}

QString TStreamReader::Intern(const QString& Name)
{
    // Returning the stored copy rather than Name lets equal names share one string.
    const auto Known = Names.constFind(Name);
    if (Known != Names.cend())
        return *Known;
    Names.insert(Name);
    return Name;
}
