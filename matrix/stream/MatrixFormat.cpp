#include "matrix/stream/MatrixFormat.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/stream/StreamReader.h"
#include "matrix/stream/StreamWriter.h"
#include <QBuffer>

namespace {

constexpr qint32 MatrixVersion = 1;

void WriteValue(TStreamWriter& Writer, const TReplicate& Series)
{
    Series.SaveTo(Writer);
}

template<class V> void WriteValue(TStreamWriter& Writer, const TOrderedMap<V>& Map)
{
    Writer.WriteInteger(qint32(Map.Count()));
    for (const auto& [Key, Value] : Map) {
        Writer.WriteString(Key);
        WriteValue(Writer, Value);
    }
}

// A copy's series is read in full before it is added under its key.
void ReadEntries(TStreamReader& Reader, TCopyMap& Copies, qint32 Count)
{
    for (qint32 Index = 0; Index < Count; ++Index) {
        const QString Rep = Reader.ReadString();
        TReplicate Series;
        Series.LoadFrom(Reader);
        Copies.Add(Rep, std::move(Series));
    }
}

template<class V> void ReadMap(TStreamReader& Reader, TOrderedMap<V>& Map);

// The maps above the copies are added under their key first and filled afterwards. The loop needs
// no check of Count: every entry consumes bytes or ends the read with an error, so a huge count in
// a short file stops at the end of the file.
template<class V> void ReadEntries(TStreamReader& Reader, TOrderedMap<V>& Map, qint32 Count)
{
    for (qint32 Index = 0; Index < Count; ++Index) {
        const QString Key = Reader.ReadString();
        ReadMap(Reader, Map.Add(Key, V()));
    }
}

template<class V> void ReadMap(TStreamReader& Reader, TOrderedMap<V>& Map)
{
    const qint32 Count = Reader.ReadInteger();
    ReadEntries(Reader, Map, Count);
    Map.Squeeze();
}

} // namespace

void MatrixFormat::Write(TStreamWriter& Writer, const TFeatureMatrix& Matrix)
{
    Writer.WriteInteger(MatrixVersion);
    WriteValue(Writer, static_cast<const TOrderedMap<TSubjectMap>&>(Matrix));
}

void MatrixFormat::Read(TStreamReader& Reader, TFeatureMatrix& Matrix)
{
    Matrix.Clear();
    Reader.ReadInteger();
    ReadMap(Reader, static_cast<TOrderedMap<TSubjectMap>&>(Matrix));
}

bool MatrixFormat::StartsAsStudy(const QByteArray& Head)
{
    QByteArray Bytes = Head.left(4);
    QBuffer Device(&Bytes);
    Device.open(QIODevice::ReadOnly);
    TStreamReader Reader(Device, TReadAhead::None);
    return !Bytes.isEmpty() && Reader.ReadInteger() == MatrixVersion;
}
