/*
 * Reads time-point labels as keys of group, kind and two numbers, then sorts, warns about and
 * converts labels by those keys. ReadTimeStyle scans a whole list first to learn which units use a
 * hyphen as a separator. Each public function that takes a whole list builds that style before
 * reading any label, so one label can read differently in different lists. ReadTimeLabel tries the
 * start words, then clock times on the raw label, then visits, cycle days and protocol words on a
 * squeezed copy. SortByTime orders by the key tuple and moves unplaceable labels to the end;
 * UnreadTimesWarning reads the labels again to explain them.
 */
#include "matrix/TimeOrder.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

constexpr double MinutesPerDay = 24 * 60;
// A month and a year of the calendar on average, so that months, years and days share one scale.
constexpr double MinutesPerMonth = 30.44 * MinutesPerDay;
// On this scale a month is 43833.6 minutes and a year 525960.
constexpr double MinutesPerYear = 365.25 * MinutesPerDay;

// Unit names in lower case with their length in minutes. A lone "m" means minutes after the number
// ("30m") but months before it ("M3"), as people write them.
struct TUnit
{
    const char* Name;
    double Minutes;
};

// Looked up by exact match on a lower-cased name, so each singular and plural spelling needs its
// own row; a trailing dot never reaches the table because the regular expressions leave it out of
// the unit.
constexpr TUnit CommonUnits[] = {
    {"min", 1},
    {"mins", 1},
    {"minute", 1},
    {"minutes", 1},
    {"h", 60},
    {"hr", 60},
    {"hrs", 60},
    {"hour", 60},
    {"hours", 60},
    {"d", MinutesPerDay},
    {"day", MinutesPerDay},
    {"days", MinutesPerDay},
    {"w", 7 * MinutesPerDay},
    {"wk", 7 * MinutesPerDay},
    {"wks", 7 * MinutesPerDay},
    {"week", 7 * MinutesPerDay},
    {"weeks", 7 * MinutesPerDay},
    {"mo", MinutesPerMonth},
    {"mon", MinutesPerMonth},
    {"month", MinutesPerMonth},
    {"months", MinutesPerMonth},
    {"y", MinutesPerYear},
    {"yr", MinutesPerYear},
    {"yrs", MinutesPerYear},
    {"year", MinutesPerYear},
    {"years", MinutesPerYear},
};

// Name must already be lower case, since the comparison is exact; an unknown name gives nothing.
std::optional<double> UnitMinutes(const QString& Name, bool BeforeNumber)
{
    // Checked before the table, which has no lone "m": "M3" is 3 months (131500.8 minutes), but
    // "30m" is 30 minutes.
    if (Name == u"m")
        return BeforeNumber ? MinutesPerMonth : 1.0;
    for (const TUnit& Unit : CommonUnits)
        if (Name == QLatin1String(Unit.Name))
            return Unit.Minutes;
    return std::nullopt;
}

// A number with a unit as written: its value, the unit's length in minutes, and whether the number
// follows the unit word with a hyphen and nothing else between ("Week-4", "D-7").
struct TClockParts
{
    double Value = 0;
    double UnitMinutes = 0;
    bool Hyphenated = false;
};

// Fails when the number or the unit cannot be read, or when value times unit length is not finite,
// so every key built from it is finite. Hyphenated is left false for the caller to set.
std::optional<TClockParts> NumberWithUnit(const QString& Number, const QString& Unit, bool UnitFirst)
{
    bool Ok = false;
    const double Value = Number.toDouble(&Ok);
    const std::optional<double> Minutes = UnitMinutes(Unit, UnitFirst);
    if (!Ok || !Minutes || !std::isfinite(Value * *Minutes))
        return std::nullopt;
    return TClockParts {Value, *Minutes, false};
}

std::optional<TClockParts> ReadClockParts(const QString& Label)
{
    // Unit word first: letters, an optional dot and spaces or underscores, then a signed number
    // with an optional fraction. "Day -7" and "Week_4" match, and "Wk.2" yields unit "wk".
    static const QRegularExpression Before(
        QStringLiteral("^\\s*([a-z]+)(\\.?[\\s_]*)([+-]?\\d+(?:\\.\\d+)?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // Number first, then optional spaces or underscores, the unit letters and an optional dot:
    // "30m", "1.5 h", "2 days.".
    static const QRegularExpression After(
        QStringLiteral("^\\s*([+-]?\\d+(?:\\.\\d+)?)[\\s_]*([a-z]+)\\.?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    // The two forms cannot both match, since one starts with letters and the other with a sign or
    // digit.
    if (const auto Match = Before.match(Label); Match.hasMatch()) {
        auto Parts = NumberWithUnit(Match.captured(3), Match.captured(1).toLower(), true);
        // Hyphenated only when nothing separates the word from a minus-signed number: "D-7" is;
        // "Day -7" (group 2 holds a space) and "D+7" are not.
        if (Parts)
            Parts->Hyphenated = Match.captured(2).isEmpty() && Match.captured(3).startsWith(u'-');
        return Parts;
    }
    if (const auto Match = After.match(Label); Match.hasMatch())
        return NumberWithUnit(Match.captured(1), Match.captured(2).toLower(), false);
    return std::nullopt;
}

// The minutes of a clock time; a hyphen that the study writes as a separator for the unit is no
// minus sign.
std::optional<TTimeKey> ReadClockTime(const QString& Label, const TTimeStyle& Style = {})
{
    const std::optional<TClockParts> Parts = ReadClockParts(Label);
    if (!Parts)
        return std::nullopt;
    // A separating hyphen negates the value once more, so "Week-4" reads -(-4) = 4 weeks, 40320
    // minutes; otherwise the written sign stands.
    const double Value
        = Parts->Hyphenated && Style.HyphenSeparates(Parts->UnitMinutes) ? -Parts->Value : Parts->Value;
    return TTimeKey {TTimeGroup::Timed, TTimeKind::Clock, Value * Parts->UnitMinutes, 0};
}

// The label in lower case without spaces, underscores and the hyphens that are no minus sign, so
// that "Follow-up", "follow_up" and "FOLLOW UP" read alike, and "C1D-1" keeps its minus.
QString Squeezed(const QString& Label)
{
    QString Text;
    Text.reserve(Label.size());
    for (qsizetype I = 0; I < Label.size(); ++I) {
        const QChar C = Label[I];
        // The test looks at the raw next character, so "- 1" loses its hyphen while "D-1" keeps
        // it.
        const bool MinusSign = C == u'-' && I + 1 < Label.size() && Label[I + 1].isDigit();
        if (C.isSpace() || C == u'_' || (C == u'-' && !MinusSign))
            continue;
        // Lower-casing here lets the later regular expressions do without a case option.
        Text.append(C.toLower());
    }
    return Text;
}

// A visit or a day of a cycle, written squeezed ("visit3", "v3", "cycle2day8", "c2d8").
std::optional<TTimeKey> ReadVisitOrCycle(const QString& Text)
{
    // Expects squeezed text. A visit number may have a fraction ("v2.5" gives Major 2.5); cycle
    // and day are whole, and only the day may be negative.
    static const QRegularExpression Visit(QStringLiteral("^(?:visit|v)(\\d+(?:\\.\\d+)?)$"));
    static const QRegularExpression Cycle(QStringLiteral("^(?:cycle|c)(\\d+)(?:day|d)(-?\\d+)$"));
    if (const auto Match = Visit.match(Text); Match.hasMatch())
        return TTimeKey {TTimeGroup::Timed, TTimeKind::Visit, Match.captured(1).toDouble(), 0};
    if (const auto Match = Cycle.match(Text); Match.hasMatch())
        return TTimeKey {TTimeGroup::Timed, TTimeKind::CycleDay, Match.captured(1).toDouble(),
            Match.captured(2).toDouble()};
    return std::nullopt;
}

// What follows "Follow-up" or "Unscheduled": nothing, a number, a visit, a cycle day or a clock time.
std::optional<TTimeKey> ReadSuffix(TTimeGroup Group, const QString& Suffix)
{
    static const QRegularExpression Number(QStringLiteral("^\\d+(?:\\.\\d+)?$"));
    std::optional<TTimeKey> Key;
    // An empty suffix gives a default key with Kind None and both numbers 0; its group is set
    // below.
    if (Suffix.isEmpty())
        Key = TTimeKey {};
    else if (Number.match(Suffix).hasMatch())
        Key = TTimeKey {TTimeGroup::Timed, TTimeKind::Visit, Suffix.toDouble(), 0};
    else if (!(Key = ReadVisitOrCycle(Suffix)))
        Key = ReadClockTime(Suffix);
    // The Timed group of the suffix's key is replaced, so a follow-up day sorts after every timed
    // label and, among follow-ups, by kind and then number.
    if (Key)
        Key->Group = Group;
    return Key;
}

// Takes squeezed text. An end word must match the whole text; a prefix word only has to start it,
// and the rest goes to ReadSuffix.
std::optional<TTimeKey> ReadProtocolWord(const QString& Text)
{
    struct TWord
    {
        const char* Text;
        TTimeGroup Group;
    };
    static constexpr TWord Words[] = {
        {"endoftreatment", TTimeGroup::EndOfTreatment},
        {"eot", TTimeGroup::EndOfTreatment},
        {"earlytermination", TTimeGroup::EarlyTermination},
        {"et", TTimeGroup::EarlyTermination},
        {"endofstudy", TTimeGroup::EndOfStudy},
        {"eos", TTimeGroup::EndOfStudy},
        {"final", TTimeGroup::EndOfStudy},
    };
    for (const TWord& Word : Words)
        if (Text == QLatin1String(Word.Text))
            return TTimeKey {Word.Group, TTimeKind::None, 0, 0};
    // Words that may carry a number or a time; the longer spelling is tried first.
    static constexpr TWord Prefixes[] = {
        {"followup", TTimeGroup::FollowUp},
        {"fu", TTimeGroup::FollowUp},
        {"unscheduled", TTimeGroup::Unscheduled},
    };
    // A prefix whose rest cannot be read gives nothing, so "unscheduledx" is unread rather than
    // unscheduled.
    for (const TWord& Prefix : Prefixes)
        if (Text.startsWith(QLatin1String(Prefix.Text)))
            return ReadSuffix(Prefix.Group, Text.mid(qsizetype(std::strlen(Prefix.Text))));
    return std::nullopt;
}

// Quotes each label and joins them with a comma and a space: "a", "b".
QString QuotedList(const QStringList& Labels)
{
    QStringList Quoted;
    for (const QString& Label : Labels)
        Quoted.append(u'"' + Label + u'"');
    return Quoted.join(QStringLiteral(", "));
}

// Lexicographic on group, kind, Major and Minor, using the enums' declared order. Screening comes
// before Baseline, Baseline before every timed label, and timed labels before the end words.
bool Before(const TTimeKey& A, const TTimeKey& B)
{
    return std::tie(A.Group, A.Kind, A.Major, A.Minor) < std::tie(B.Group, B.Kind, B.Major, B.Minor);
}

} // namespace

// Exact comparison of minutes; every length comes from the same constants, so one unit always has
// one value.
bool TTimeStyle::HyphenSeparates(double UnitMinutes) const
{
    return std::find(HyphenUnits.begin(), HyphenUnits.end(), UnitMinutes) != HyphenUnits.end();
}

TTimeStyle ReadTimeStyle(const QStringList& Times)
{
    std::vector<double> Hyphenated, Positive;
    for (const QString& Label : Times) {
        const std::optional<TClockParts> Parts = ReadClockParts(Label);
        if (!Parts)
            continue;
        // A hyphen-joined label makes its unit a candidate, and a label with a positive number
        // written otherwise rules its unit out. A zero without a hyphen does neither.
        if (Parts->Hyphenated)
            Hyphenated.push_back(Parts->UnitMinutes);
        else if (Parts->Value > 0)
            Positive.push_back(Parts->UnitMinutes);
    }
    TTimeStyle Style;
    // With "Week-0, Week-4, Week 8", "Week 8" is positive, so the weeks' hyphen stays a minus;
    // "Day-1, Day-8" alone makes the days separate. The HyphenSeparates test keeps each unit in
    // the list once.
    for (const double Unit : Hyphenated)
        if (std::find(Positive.begin(), Positive.end(), Unit) == Positive.end()
            && !Style.HyphenSeparates(Unit))
            Style.HyphenUnits.push_back(Unit);
    return Style;
}

std::optional<TTimeKey> ReadTimeLabel(const QString& Label, const TTimeStyle& Style)
{
    // Matches only the whole label: "pre dose", "pre_dose" and "predose" all match, and every
    // start word but "screening" gives Baseline.
    static const QRegularExpression Start(
        QStringLiteral("^\\s*(screening|baseline|pre|pre[-\\s_]?dose)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto Match = Start.match(Label); Match.hasMatch()) {
        const bool Screening = Match.captured(1).compare(u"screening", Qt::CaseInsensitive) == 0;
        return TTimeKey {Screening ? TTimeGroup::Screening : TTimeGroup::Baseline, TTimeKind::None, 0, 0};
    }
    // A clock reading is tried first. "V3" fails here because "v" is no unit, and then reads as
    // visit 3 from the squeezed text.
    if (const auto Key = ReadClockTime(Label, Style))
        return Key;
    const QString Text = Squeezed(Label);
    if (const auto Key = ReadVisitOrCycle(Text))
        return Key;
    return ReadProtocolWord(Text);
}

QStringList SortByTime(QStringList& Times)
{
    struct TKeyed
    {
        TTimeKey Key;
        QString Label;
    };
    std::vector<std::optional<TTimeKey>> Keys;
    Keys.reserve(static_cast<std::size_t>(Times.size()));
    // Counts of Timed labels by kind, indexed by the enum's value: None, Clock, Visit, CycleDay.
    int KindCount[4] = {};
    const TTimeStyle Style = ReadTimeStyle(Times);
    for (const QString& Label : std::as_const(Times)) {
        Keys.push_back(ReadTimeLabel(Label, Style));
        if (Keys.back() && Keys.back()->Group == TTimeGroup::Timed)
            ++KindCount[static_cast<int>(Keys.back()->Kind)];
    }
    // Timed labels of different kinds cannot be compared: the kind most of them have is placed.
    const int Placed = int(std::max_element(std::begin(KindCount), std::end(KindCount)) - KindCount);
    std::vector<TKeyed> Keyed;
    QStringList Unread;
    for (qsizetype I = 0; I < Times.size(); ++I) {
        const std::optional<TTimeKey>& Key = Keys[static_cast<std::size_t>(I)];
        // Screening, Baseline and the end words are placed whenever they read; a timed label only
        // when it is of the placed kind.
        if (Key && (Key->Group != TTimeGroup::Timed || static_cast<int>(Key->Kind) == Placed))
            Keyed.push_back({*Key, Times[I]});
        else
            Unread.append(Times[I]);
    }
    // With no label read, the order stays as it was and nothing is said about it.
    if (Keyed.empty())
        return {};
    // Every key is finite, so this is a strict weak order.
    std::stable_sort(
        Keyed.begin(), Keyed.end(), [](const TKeyed& A, const TKeyed& B) { return Before(A.Key, B.Key); });
    QStringList Sorted;
    Sorted.reserve(Times.size());
    // Labels are moved out of Keyed, which is not used afterwards.
    for (TKeyed& Item : Keyed)
        Sorted.append(std::move(Item.Label));
    Sorted.append(Unread);
    // Times is replaced only now, since Keys was indexed by the old positions.
    Times = std::move(Sorted);
    return Unread;
}

namespace {

// Plural words for the warning; Clock and None both read as "times".
const char* KindWord(TTimeKind Kind)
{
    switch (Kind) {
    case TTimeKind::Visit:
        return "visits";
    case TTimeKind::CycleDay:
        return "days of a cycle";
    default:
        return "times";
    }
}

} // namespace

QString UnreadTimesWarning(const QStringList& Unread, const QStringList& Times)
{
    // The first placed timed label of Times stands for the kind the others could not join.
    const TTimeStyle Style = ReadTimeStyle(Times);
    std::optional<TTimeKey> PlacedKey;
    QString Placed;
    for (const QString& Label : Times) {
        const std::optional<TTimeKey> Key = ReadTimeLabel(Label, Style);
        // Labels in Unread are skipped even when they read as timed, since they are of the kind
        // that was not placed.
        if (Key && Key->Group == TTimeGroup::Timed && !Unread.contains(Label)) {
            PlacedKey = Key;
            Placed = Label;
            break;
        }
    }
    QStringList Unreadable, OtherKind;
    for (const QString& Label : Unread) {
        const std::optional<TTimeKey> Key = ReadTimeLabel(Label, Style);
        (PlacedKey && Key && Key->Group == TTimeGroup::Timed ? OtherKind : Unreadable).append(Label);
    }
    QStringList Parts;
    if (!Unreadable.isEmpty())
        Parts.append(QStringLiteral("Time points %1 do not read as times and are shown last")
                         .arg(QuotedList(Unreadable)));
    if (!OtherKind.isEmpty()) {
        // The first label stands for the whole group. It read as a Timed key in the loop above,
        // and reading it again with the same style gives the same key. PlacedKey is set whenever
        // OtherKind has entries.
        const TTimeKind Kind = ReadTimeLabel(OtherKind.front(), Style)->Kind;
        QString Text = QStringLiteral("%1 %2 cannot be placed among %3 like \"%4\" and are shown last")
                           .arg(QLatin1String(KindWord(Kind)), QuotedList(OtherKind),
                               QLatin1String(KindWord(PlacedKey->Kind)), Placed);
        // KindWord gives lower-case words, so "visits ..." becomes "Visits ...".
        Text[0] = Text[0].toUpper();
        Parts.append(Text);
    }
    // The pointer to the View menu is appended after the joined parts in every case.
    return Parts.join(QStringLiteral("; ")) + QStringLiteral("; View > Time order sets the order.");
}

QStringList OrderedAs(const QStringList& Times, const QStringList& Order)
{
    QStringList Ordered;
    Ordered.reserve(Times.size());
    // Each name is appended only when it is removed from the set. This drops repeats and names
    // Times lacks: Times [a, b, c] with Order [c, x, c] gives [c, a, b].
    QSet<QString> Present(Times.begin(), Times.end());
    for (const QString& Name : Order)
        if (Present.remove(Name))
            Ordered.append(Name);
    for (const QString& Name : Times)
        if (Present.remove(Name))
            Ordered.append(Name);
    return Ordered;
}

// " A,,B , " gives [A, B]. There is no quoting, so a name cannot contain a comma.
QStringList ParseTimeOrder(const QString& Text)
{
    QStringList Names;
    for (const QString& Part : Text.split(u','))
        if (const QString Name = Part.trimmed(); !Name.isEmpty())
            Names.append(Name);
    return Names;
}

std::optional<double> TimeInHours(const QString& Label, const TTimeStyle& Style)
{
    const std::optional<TTimeKey> Key = ReadTimeLabel(Label, Style);
    if (!Key)
        return std::nullopt;
    // Baseline is time 0. Clock minutes are divided by 60, so "Day -7" gives -168 hours. A
    // follow-up with a time ("FU Day 30") is not Timed and gives nothing.
    if (Key->Group == TTimeGroup::Baseline)
        return 0.0;
    if (Key->Group == TTimeGroup::Timed && Key->Kind == TTimeKind::Clock)
        return Key->Major / 60;
    return std::nullopt;
}

std::vector<std::optional<double>> TimesInHours(const QStringList& Times)
{
    // The style comes from the whole list: "D-7" alongside only "D-14" reads as +168 hours, but
    // alongside "Day 1" it reads as -168.
    const TTimeStyle Style = ReadTimeStyle(Times);
    std::vector<std::optional<double>> Hours;
    Hours.reserve(static_cast<std::size_t>(Times.size()));
    for (const QString& Label : Times)
        Hours.push_back(TimeInHours(Label, Style));
    return Hours;
}

namespace {

// Exact comparison against the table's lengths; any length not matched falls through to "years",
// the only one left in the table.
QString UnitWord(double UnitMinutes)
{
    if (UnitMinutes == 1)
        return QStringLiteral("minutes");
    if (UnitMinutes == 60)
        return QStringLiteral("hours");
    if (UnitMinutes == MinutesPerDay)
        return QStringLiteral("days");
    if (UnitMinutes == 7 * MinutesPerDay)
        return QStringLiteral("weeks");
    if (UnitMinutes == MinutesPerMonth)
        return QStringLiteral("months");
    return QStringLiteral("years");
}

} // namespace

// Lists the left-out labels quoted and comma-separated.
QString UntimedWarning(const QStringList& Untimed)
{
    return QStringLiteral("Time points %1 carry no time and are left out of the charts drawn to scale.")
        .arg(QuotedList(Untimed));
}

QStringList NegativeTimesNotes(const QStringList& Times)
{
    const TTimeStyle Style = ReadTimeStyle(Times);
    // Per unit, in the order the units first appear: its labels, and whether all read as negative.
    std::vector<std::pair<double, QStringList>> Units;
    // Indexed in step with Units.
    std::vector<bool> AllNegative;
    for (const QString& Label : Times) {
        const std::optional<TClockParts> Parts = ReadClockParts(Label);
        if (!Parts)
            continue;
        // A hyphen that the style takes as a separator means the label is not negative.
        const bool Negative
            = Parts->Value < 0 && !(Parts->Hyphenated && Style.HyphenSeparates(Parts->UnitMinutes));
        // Linear search by exact minutes; the table yields at most six distinct lengths.
        auto Unit = std::find_if(
            Units.begin(), Units.end(), [&](const auto& U) { return U.first == Parts->UnitMinutes; });
        if (Unit == Units.end()) {
            Units.push_back({Parts->UnitMinutes, {}});
            // A new unit starts as true, and each of its labels ANDs in its own sign. "Day -14,
            // Day -7" gives a note; adding "Day 1" clears it.
            AllNegative.push_back(true);
            // Set again after push_back, which may reallocate and leave the old iterator dangling.
            Unit = Units.end() - 1;
        }
        Unit->second.append(Label);
        AllNegative[static_cast<std::size_t>(Unit - Units.begin())]
            = AllNegative[static_cast<std::size_t>(Unit - Units.begin())] && Negative;
    }
    QStringList Notes;
    // Notes follow the order in which the units first appear.
    for (std::size_t I = 0; I < Units.size(); ++I)
        if (AllNegative[I])
            Notes.append(QStringLiteral("Time points %1 all read as negative %2, before time 0.")
                             .arg(QuotedList(Units[I].second), UnitWord(Units[I].first)));
    return Notes;
}
