#pragma once

#include "matrix/DataPoint.h"
#include <QByteArray>
#include <QSet>
#include <QString>

class QIODevice;

enum class TReadAhead {
    // Take from the device exactly the bytes each item needs.
    None,
    // Take the device's bytes in large blocks; the unused rest is given back on destruction.
    Block,
};

// Reads the file format's items (Integer, String, point) from a device, little-endian.
// Block read-ahead is what makes loading a large study fast; on a sequential device, which cannot
// give bytes back, the reader always takes exactly what it needs. The device ends up right after
// the last item read either way.
class TStreamReader
{
public:
    TStreamReader(QIODevice& Device, TReadAhead Mode);
    ~TStreamReader();
    TStreamReader(const TStreamReader&) = delete;
    TStreamReader& operator=(const TStreamReader&) = delete;

    // Up to 4 bytes, missing high-order bytes zero; none at all raises "Stream Read Error".
    qint32 ReadInteger();
    // A length, then that many UTF-16 code units, cut to the whole units the stream still has.
    // A missing or non-positive length gives the empty string. When the text is that of Expected,
    // Expected is handed out (one shared copy, nothing decoded).
    QString ReadString(const QString* Expected = nullptr);
    // 12 bytes; bytes beyond the end of the stream read as zero.
    TDataPoint ReadPoint();

    // Whether an item asked for more bytes than the stream had left: the data ended early.
    bool RanShort() const { return fRanShort; }
    // Whether a point did; a load that still succeeded then ends inside its last point.
    bool PointRanShort() const { return fPointRanShort; }

private:
    // Makes up to Wanted bytes available and returns how many are (fewer only at the end).
    qint64 Fill(qint64 Wanted);
    qint64 Available() const { return Buffer.size() - Pos; }
    // Moves up to Size available bytes into Target and returns how many it moved.
    qint64 Take(void* Target, qint64 Size);
    bool Same(const QString& Name, qsizetype Units) const;
    QString Intern(const QString& Name);

    QIODevice& Device;
    TReadAhead Mode;
    QByteArray Buffer;
    qsizetype Pos = 0;
    bool Ended = false;
    bool fRanShort = false;
    bool fPointRanShort = false;
    // A study repeats the same few names under every branch; handing out one shared copy of each
    // keeps a loaded study close to the size of its file.
    QSet<QString> Names;
};
