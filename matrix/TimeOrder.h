#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The groups of time points in the order a protocol runs through them: "Screening"; "Baseline",
// "Pre", "Pre-dose" and "Predose"; the timed labels; then the words that end a protocol.
enum class TTimeGroup {
    Screening,
    Baseline,
    Timed,
    EndOfTreatment,
    EarlyTermination,
    FollowUp,
    EndOfStudy,
    Unscheduled
};

// How a timed label counts: as a clock time in minutes, as a visit number, or as a day of a cycle.
// A follow-up or an unscheduled visit may carry a number or a clock time, or nothing.
enum class TTimeKind {
    None,
    Clock,
    Visit,
    CycleDay
};

// Where a time label stands in time, as people write time points. Clock times are a number with
// a unit: minutes ("30 min", "30m"), hours ("2 h", "Hour 2", "H2"), days ("Day 1", "D1", "1d"),
// weeks ("Week 2", "W2", "wk 2"), months ("Month 3", "M3", "mo 3") and years ("Year 1", "Y1"); a
// month counts 30 days and a year 365; a number may be negative or have a decimal fraction
// ("Day -7", "1.5 h"). Visits are "Visit 3" or "V3", days of a cycle "Cycle 2 Day 8", "C2D8" or
// "C2 D8". After the timed labels come "End of treatment"/"EOT", "Early termination"/"ET",
// "Follow-up"/"FU" (with a number or a clock time: "Follow-up 2", "FU Day 30"), "End of
// study"/"EOS"/"Final" and "Unscheduled". Letter case does not matter, nor do spaces, hyphens and
// underscores in the words, visits and cycles. Nothing when the label cannot be read so.
struct TTimeKey
{
    TTimeGroup Group = TTimeGroup::Timed;
    TTimeKind Kind = TTimeKind::None;
    double Major = 0; // the minutes of a clock time, the number of a visit, the cycle of a cycle day
    double Minor = 0; // the day of a cycle day
};
// Style says how the study writes its labels (see ReadTimeStyle).
struct TTimeStyle
{
    // The units, by their length in minutes, whose hyphen between the unit word and the number
    // is a separator ("Week-4" is week 4), not a minus sign.
    std::vector<double> HyphenUnits;

    bool HyphenSeparates(double UnitMinutes) const;
};
std::optional<TTimeKey> ReadTimeLabel(const QString& Label, const TTimeStyle& Style = {});

// How the labels of a study write their numbers: a hyphen that joins a unit word to its number
// ("Week-0, Week-4", "Day-1, Day-8") is a separator for a unit none of whose labels has a positive
// number written otherwise; beside "Day 1", "D-7" and "Day -7" are minus seven.
TTimeStyle ReadTimeStyle(const QStringList& Times);

// The time of a label in hours, all units on one scale (a week is 7 days, a month 30.44, a year
// 365.25): a clock time's own, 0 for "Baseline", "Pre" and "Pre-dose". Nothing for a label that
// carries no time: "Screening", visits, days of a cycle, the words that end a protocol, anything
// unread.
std::optional<double> TimeInHours(const QString& Label, const TTimeStyle& Style = {});
// The time in hours of every label of Times, in its order, read in the style of Times as a whole.
std::vector<std::optional<double>> TimesInHours(const QStringList& Times);

// The warning about the labels a chart drawn to scale leaves out.
QString UntimedWarning(const QStringList& Untimed);

// One note per unit of Times whose labels all read as negative ("Day -14", "Day -7"), as the viewer
// shows it.
QStringList NegativeTimesNotes(const QStringList& Times);

// Puts Times in time order and returns the labels it could not place, which follow the others in
// the order they had. A label is placed when it reads as a time; when the timed labels are of
// kinds that cannot be compared (visits beside days), those of the kind most of them have are
// placed (clock times before visits before cycle days on a tie) and the others are not. Labels at
// the same time keep their order.
QStringList SortByTime(QStringList& Times);

// The warning about the labels SortByTime could not place, as the viewer shows it. With the labels
// of Times placed, timed labels of another kind (visits beside days) are said to be of a kind that
// cannot be placed among them.
QString UnreadTimesWarning(const QStringList& Unread, const QStringList& Times = {});

// Times (in their automatic order) with the labels of Order first, in the order Order names them,
// and the others after them in the order they had. Names of Order that Times lacks are skipped.
QStringList OrderedAs(const QStringList& Times, const QStringList& Order);

// The names of a "--time-order" value: split at commas, each trimmed; empty names are dropped.
QStringList ParseTimeOrder(const QString& Text);
