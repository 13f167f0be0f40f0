#pragma once

#include "matrix/DataPoint.h"
#include <QString>
#include <vector>

class QIODevice;

// Writes the file format's items (Integer, String, point) to a device, little-endian. Bytes are
// collected and handed to the device in large blocks; Flush hands over the rest and must be called
// once the last item is written.
class TStreamWriter
{
public:
    explicit TStreamWriter(QIODevice& Device);
    TStreamWriter(const TStreamWriter&) = delete;
    TStreamWriter& operator=(const TStreamWriter&) = delete;

    void WriteInteger(qint32 Value);
    // The length in UTF-16 code units, then the UTF-16LE text without terminator.
    void WriteString(const QString& Text);
    void WritePoint(const TDataPoint& Point);

    // A device that does not take every byte raises "Stream Write Error": a short file must not
    // pass for a saved one.
    void Flush();

private:
    void Append(const void* Data, qsizetype Size);

    QIODevice& Device;
    std::vector<char> Buffer;
    qsizetype Used = 0;
};
