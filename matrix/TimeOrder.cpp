#include "matrix/TimeOrder.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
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
    return TTimeKey {2, Value * *Minutes};
}

} // namespace

std::optional<TTimeKey> ReadTimeLabel(const QString& Label)
{
    static const QRegularExpression Before(
        QStringLiteral("^\\s*([a-z]+)\\.?[\\s_]*([+-]?\\d+(?:\\.\\d+)?)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression After(
        QStringLiteral("^\\s*([+-]?\\d+(?:\\.\\d+)?)[\\s_]*([a-z]+)\\.?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression Start(
        QStringLiteral("^\\s*(screening|baseline|pre|pre[-\\s_]?dose)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (const auto Match = Start.match(Label); Match.hasMatch())
        return TTimeKey {Match.captured(1).compare(u"screening", Qt::CaseInsensitive) == 0 ? 0 : 1, 0};
    if (const auto Match = Before.match(Label); Match.hasMatch())
        return NumberWithUnit(Match.captured(2), Match.captured(1).toLower(), true);
    if (const auto Match = After.match(Label); Match.hasMatch())
        return NumberWithUnit(Match.captured(1), Match.captured(2).toLower(), false);
    return std::nullopt;
}

void SortByTime(QStringList& Times)
{
    struct TKeyed
    {
        TTimeKey Key;
        QString Label;
    };
    std::vector<TKeyed> Keyed;
    Keyed.reserve(static_cast<std::size_t>(Times.size()));
    for (const QString& Label : std::as_const(Times)) {
        const std::optional<TTimeKey> Key = ReadTimeLabel(Label);
        if (!Key)
            return;
        Keyed.push_back({*Key, Label});
    }
    // Every key is finite, so this is a strict weak order.
    std::stable_sort(Keyed.begin(), Keyed.end(), [](const TKeyed& A, const TKeyed& B) {
        return A.Key.Group != B.Key.Group ? A.Key.Group < B.Key.Group : A.Key.Minutes < B.Key.Minutes;
    });
    QStringList Sorted;
    Sorted.reserve(Times.size());
    for (TKeyed& Item : Keyed)
        Sorted.append(std::move(Item.Label));
    Times = std::move(Sorted);
}
