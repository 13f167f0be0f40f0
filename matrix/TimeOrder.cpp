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

// Unit names in lower case with their length in minutes. A lone "m" means minutes after the number
// ("30m") but months before it ("M3"), as people write them.
struct TUnit
{
    const char* Name;
    double Minutes;
};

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
    {"mo", 30 * MinutesPerDay},
    {"mon", 30 * MinutesPerDay},
    {"month", 30 * MinutesPerDay},
    {"months", 30 * MinutesPerDay},
    {"y", 365 * MinutesPerDay},
    {"yr", 365 * MinutesPerDay},
    {"yrs", 365 * MinutesPerDay},
    {"year", 365 * MinutesPerDay},
    {"years", 365 * MinutesPerDay},
};

std::optional<double> UnitMinutes(const QString& Name, bool BeforeNumber)
{
    if (Name == u"m")
        return BeforeNumber ? 30 * MinutesPerDay : 1.0;
    for (const TUnit& Unit : CommonUnits)
        if (Name == QLatin1String(Unit.Name))
            return Unit.Minutes;
    return std::nullopt;
}

std::optional<TTimeKey> NumberWithUnit(const QString& Number, const QString& Unit, bool UnitFirst)
{
    bool Ok = false;
    const double Value = Number.toDouble(&Ok);
    const std::optional<double> Minutes = UnitMinutes(Unit, UnitFirst);
    if (!Ok || !Minutes || !std::isfinite(Value * *Minutes))
        return std::nullopt;
    return TTimeKey {TTimeGroup::Timed, TTimeKind::Clock, Value * *Minutes, 0};
}

std::optional<TTimeKey> ReadClockTime(const QString& Label)
{
    static const QRegularExpression Before(
        QStringLiteral("^\\s*([a-z]+)\\.?[\\s_]*([+-]?\\d+(?:\\.\\d+)?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression After(
        QStringLiteral("^\\s*([+-]?\\d+(?:\\.\\d+)?)[\\s_]*([a-z]+)\\.?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto Match = Before.match(Label); Match.hasMatch())
        return NumberWithUnit(Match.captured(2), Match.captured(1).toLower(), true);
    if (const auto Match = After.match(Label); Match.hasMatch())
        return NumberWithUnit(Match.captured(1), Match.captured(2).toLower(), false);
    return std::nullopt;
}

// The label in lower case without spaces, underscores and the hyphens that are no minus sign, so
// that "Follow-up", "follow_up" and "FOLLOW UP" read alike, and "C1D-1" keeps its minus.
QString Squeezed(const QString& Label)
{
    QString Text;
    Text.reserve(Label.size());
    for (qsizetype I = 0; I < Label.size(); ++I) {
        const QChar C = Label[I];
        const bool MinusSign = C == u'-' && I + 1 < Label.size() && Label[I + 1].isDigit();
        if (C.isSpace() || C == u'_' || (C == u'-' && !MinusSign))
            continue;
        Text.append(C.toLower());
    }
    return Text;
}

// A visit or a day of a cycle, written squeezed ("visit3", "v3", "cycle2day8", "c2d8").
std::optional<TTimeKey> ReadVisitOrCycle(const QString& Text)
{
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
    if (Suffix.isEmpty())
        Key = TTimeKey {};
    else if (Number.match(Suffix).hasMatch())
        Key = TTimeKey {TTimeGroup::Timed, TTimeKind::Visit, Suffix.toDouble(), 0};
    else if (!(Key = ReadVisitOrCycle(Suffix)))
        Key = ReadClockTime(Suffix);
    if (Key)
        Key->Group = Group;
    return Key;
}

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
    for (const TWord& Prefix : Prefixes)
        if (Text.startsWith(QLatin1String(Prefix.Text)))
            return ReadSuffix(Prefix.Group, Text.mid(qsizetype(std::strlen(Prefix.Text))));
    return std::nullopt;
}

bool Before(const TTimeKey& A, const TTimeKey& B)
{
    return std::tie(A.Group, A.Kind, A.Major, A.Minor) < std::tie(B.Group, B.Kind, B.Major, B.Minor);
}

} // namespace

std::optional<TTimeKey> ReadTimeLabel(const QString& Label)
{
    static const QRegularExpression Start(
        QStringLiteral("^\\s*(screening|baseline|pre|pre[-\\s_]?dose)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto Match = Start.match(Label); Match.hasMatch()) {
        const bool Screening = Match.captured(1).compare(u"screening", Qt::CaseInsensitive) == 0;
        return TTimeKey {Screening ? TTimeGroup::Screening : TTimeGroup::Baseline, TTimeKind::None, 0, 0};
    }
    if (const auto Key = ReadClockTime(Label))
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
    int KindCount[4] = {};
    for (const QString& Label : std::as_const(Times)) {
        Keys.push_back(ReadTimeLabel(Label));
        if (Keys.back() && Keys.back()->Group == TTimeGroup::Timed)
            ++KindCount[static_cast<int>(Keys.back()->Kind)];
    }
    // Timed labels of different kinds cannot be compared: the kind most of them have is placed.
    const int Placed = int(std::max_element(std::begin(KindCount), std::end(KindCount)) - KindCount);
    std::vector<TKeyed> Keyed;
    QStringList Unread;
    for (qsizetype I = 0; I < Times.size(); ++I) {
        const std::optional<TTimeKey>& Key = Keys[static_cast<std::size_t>(I)];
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
    for (TKeyed& Item : Keyed)
        Sorted.append(std::move(Item.Label));
    Sorted.append(Unread);
    Times = std::move(Sorted);
    return Unread;
}

QString UnreadTimesWarning(const QStringList& Unread)
{
    QStringList Quoted;
    for (const QString& Label : Unread)
        Quoted.append(u'"' + Label + u'"');
    return QStringLiteral("Time points %1 do not read as times and are shown last; View > Time order "
                          "sets the order.")
        .arg(Quoted.join(QStringLiteral(", ")));
}

QStringList OrderedAs(const QStringList& Times, const QStringList& Order)
{
    QStringList Ordered;
    Ordered.reserve(Times.size());
    QSet<QString> Present(Times.begin(), Times.end());
    for (const QString& Name : Order)
        if (Present.remove(Name))
            Ordered.append(Name);
    for (const QString& Name : Times)
        if (Present.remove(Name))
            Ordered.append(Name);
    return Ordered;
}

QStringList ParseTimeOrder(const QString& Text)
{
    QStringList Names;
    for (const QString& Part : Text.split(u','))
        if (const QString Name = Part.trimmed(); !Name.isEmpty())
            Names.append(Name);
    return Names;
}
