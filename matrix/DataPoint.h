#pragma once

#include <QtGlobal>

// One measurement: the mean of the readings, their spread and how many readings there were.
// A Count of 0 means no measurement. The record is exactly the 12 bytes the file stores.
struct TDataPoint
{
    float Y = 0;
    float Sigma = 0;
    qint32 Count = 0;

    friend bool operator==(const TDataPoint&, const TDataPoint&) = default;
};

static_assert(sizeof(TDataPoint) == 12, "a point is stored as 12 bytes");
