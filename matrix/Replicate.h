#pragma once

#include "matrix/DataPoint.h"
#include "matrix/OrderedMap.h"

class QIODevice;
class TStreamReader;
class TStreamWriter;

// One copy's time series: time point -> measurement.
class TReplicate : public TOrderedMap<TDataPoint>
{
public:
    void SaveToStream(QIODevice& St) const;
    // Clears the series, then reads one replicate block from the stream's current position.
    void LoadFromStream(QIODevice& St);

    void SaveTo(TStreamWriter& Writer) const;
    // Like: the time points the block most likely has, in that order (see StartLike).
    void LoadFrom(TStreamReader& Reader, const TSharedKeys& Like = {});
};
