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

// What a read keeps besides the matrix: the pool of shared key lists and, per level, the keys of
// the map read last there, which the next map at that level most likely repeats (every subject
// has the same analytes, every copy the same time points). Names that follow those keys are
// compared in the file's bytes and not decoded again.
struct TReadState
{
    static constexpr int Levels = 6;
    TKeyPool Pool;
    TSharedKeys Last[Levels];
};

constexpr int SeriesLevel = TReadState::Levels - 1;

// A copy's series is read in full before it is added under its key.
void ReadEntries(TStreamReader& Reader, TCopyMap& Copies, qint32 Count, TReadState& State, int)
{
    for (qint32 Index = 0; Index < Count; ++Index) {
        const QString Rep = Reader.ReadString(Copies.NextKeyLike());
        TReplicate Series;
        Series.LoadFrom(Reader, State.Last[SeriesLevel]);
        Series.ShareKeys(State.Pool);
        State.Last[SeriesLevel] = Series.SharedKeys();
        Copies.Add(Rep, std::move(Series));
    }
}

template<class V> void ReadMap(TStreamReader& Reader, TOrderedMap<V>& Map, TReadState& State, int Level);

// The maps above the copies are added under their key first and filled afterwards. The loop needs
// no check of Count: every entry consumes bytes or ends the read with an error, so a huge count in
// a short file stops at the end of the file.
template<class V>
void ReadEntries(TStreamReader& Reader, TOrderedMap<V>& Map, qint32 Count, TReadState& State, int Level)
{
    for (qint32 Index = 0; Index < Count; ++Index) {
        const QString Key = Reader.ReadString(Map.NextKeyLike());
        ReadMap(Reader, Map.Add(Key, V()), State, Level + 1);
    }
}

// Once a map is complete its keys are shared with every earlier map that has the same ones.
template<class V> void ReadMap(TStreamReader& Reader, TOrderedMap<V>& Map, TReadState& State, int Level)
{
    const qint32 Count = Reader.ReadInteger();
    Map.StartLike(State.Last[Level], Count);
    ReadEntries(Reader, Map, Count, State, Level);
    Map.Squeeze();
    Map.ShareKeys(State.Pool);
    State.Last[Level] = Map.SharedKeys();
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
    TReadState State;
    ReadMap(Reader, static_cast<TOrderedMap<TSubjectMap>&>(Matrix), State, 0);
}

bool MatrixFormat::StartsAsStudy(const QByteArray& Head)
{
    QByteArray Bytes = Head.left(4);
    QBuffer Device(&Bytes);
    Device.open(QIODevice::ReadOnly);
    TStreamReader Reader(Device, TReadAhead::None);
    return !Bytes.isEmpty() && Reader.ReadInteger() == MatrixVersion;
}
