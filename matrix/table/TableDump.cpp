#include "matrix/table/TableDump.h"

#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/TableText.h"
#include <QIODevice>
#include <type_traits>

namespace {

constexpr qsizetype BlockSize = 64 * 1024;

class TLineSink
{
public:
    explicit TLineSink(QIODevice& Out)
        : Out(Out)
    { }

    void Append(const QByteArray& Line)
    {
        Text += Line;
        if (Text.size() >= BlockSize)
            Flush();
    }

    void Flush()
    {
        const bool Complete = Out.write(Text) == Text.size();
        Text.truncate(0);
        if (!Complete)
            throw EStreamError(MatrixMessage::StreamWrite);
    }

private:
    QIODevice& Out;
    QByteArray Text;
};

QByteArray PointFields(const TDataPoint& Point)
{
    return TableText::FormatFloat(Point.Y) + '\t' + TableText::FormatFloat(Point.Sigma) + '\t'
        + QByteArray::number(Point.Count) + '\n';
}

// Every level is an ordered map; the keys down to a point become the start of its line, and each
// key is escaped once for all the lines below it.
template<class TMap> void DumpLevel(const TMap& Map, const QByteArray& Prefix, TLineSink& Sink)
{
    for (const auto& [Key, Value] : Map) {
        const QByteArray Line = Prefix + TableText::Escape(Key).toUtf8() + '\t';
        if constexpr (std::is_same_v<std::decay_t<decltype(Value)>, TDataPoint>)
            Sink.Append(Line + PointFields(Value));
        else
            DumpLevel(Value, Line, Sink);
    }
}

} // namespace

void DumpTable(const TFeatureMatrix& Matrix, QIODevice& Out)
{
    TLineSink Sink(Out);
    Sink.Append(TableText::ColumnNames().join(u'\t').toUtf8() + '\n');
    DumpLevel(Matrix, QByteArray(), Sink);
    Sink.Flush();
}
