#pragma once

#include <QString>

// A unit that a time axis drawn to scale counts in: its length in hours, its name for an axis
// title ("days") and its short form after a number ("d").
struct TTimeAxisUnit
{
    double Hours = 1;
    QString Name;
    QString Short;

    bool operator==(const TTimeAxisUnit&) const = default;
};

// The unit whose round numbers suit a time axis spanning SpanHours: minutes up to 3 hours, hours
// up to 3 days, days up to 10 weeks, weeks beyond. A span that is not a positive number counts in
// hours.
TTimeAxisUnit TimeAxisUnit(double SpanHours);

// A time in hours as a number in Unit, shortest form, with the unit's short name: "14 d", "0.25 h".
QString TimeText(double Hours, const TTimeAxisUnit& Unit);
