#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where a time label stands in time, as people write time points: the rank of its group (0 for
// "Screening", 1 for "Baseline", "Pre", "Pre-dose" and "Predose", 2 for a number with a unit)
// and, in the last group, the time in minutes. Units are minutes ("30 min", "30m"), hours ("2 h",
// "Hour 2", "H2"), days ("Day 1", "D1", "1d"), weeks ("Week 2", "W2", "wk 2"), months ("Month 3",
// "M3", "mo 3") and years ("Year 1", "Y1"); a month counts 30 days and a year 365. Letter case
// does not matter; a number may be negative or have a decimal fraction ("Day -7", "1.5 h").
// Nothing when the label cannot be read so.
struct TTimeKey
{
    int Group = 0;
    double Minutes = 0;
};
std::optional<TTimeKey> ReadTimeLabel(const QString& Label);

// Puts Times in time order when every label reads as a time; labels at the same time keep their
// order. When any label cannot be read, Times stays as it is.
void SortByTime(QStringList& Times);
