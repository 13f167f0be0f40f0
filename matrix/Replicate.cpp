/*
 * Writes one replicate as a block holding a version, a point count, and each time name with its
 * measurement in map order. Loading starts the map like a given key set, so time names that match
 * that set in order share its keys.
 */
#include "matrix/Replicate.h"

#include "matrix/stream/StreamReader.h"
#include "matrix/stream/StreamWriter.h"

namespace {
constexpr qint32 ReplicateVersion = 1;
}

void TReplicate::SaveToStream(QIODevice& St) const
{
    TStreamWriter Writer(St);
    SaveTo(Writer);
    Writer.Flush();
}

void TReplicate::LoadFromStream(QIODevice& St)
{
    TStreamReader Reader(St, TReadAhead::Block);
    LoadFrom(Reader);
}

void TReplicate::SaveTo(TStreamWriter& Writer) const
{
    Writer.WriteInteger(ReplicateVersion);
    Writer.WriteInteger(qint32(Count()));
    for (const auto& [Time, Point] : *this) {
        Writer.WriteString(Time);
        Writer.WritePoint(Point);
    }
}

// The version is read and not acted on; a count of zero or less means no points.
void TReplicate::LoadFrom(TStreamReader& Reader, const TSharedKeys& Like)
{
    Clear();
    Reader.ReadInteger();
    const qint32 PointCount = Reader.ReadInteger();
    StartLike(Like, PointCount);
    for (qint32 Index = 0; Index < PointCount; ++Index) {
        // The key expected next in Like's set goes to ReadString; when the name read matches it,
        // Add takes the key from that set.
        const QString Time = Reader.ReadString(NextKeyLike());
        Add(Time, Reader.ReadPoint());
    }
    Squeeze();
}
