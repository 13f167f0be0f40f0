/*
 * Wraps a one-off TStreamWriter or TStreamReader around the device for each single item. The
 * writers flush before returning. The readers use no read-ahead, so the device is left right after
 * the item.
 */
#include "matrix/stream/StreamPrimitives.h"

#include "matrix/stream/StreamReader.h"
#include "matrix/stream/StreamWriter.h"

void WriteInteger(QIODevice& St, qint32 Value)
{
    TStreamWriter Writer(St);
    Writer.WriteInteger(Value);
    Writer.Flush();
}

void WriteString(QIODevice& St, const QString& S)
{
    TStreamWriter Writer(St);
    Writer.WriteString(S);
    Writer.Flush();
}

qint32 ReadInteger(QIODevice& St)
{
    TStreamReader Reader(St, TReadAhead::None);
    return Reader.ReadInteger();
}

QString ReadString(QIODevice& St)
{
    TStreamReader Reader(St, TReadAhead::None);
    return Reader.ReadString();
}
