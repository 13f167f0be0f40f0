/*
 * Answers the study's questions by walking its nested maps. The list queries gather keys level by
 * level into Names in first-seen order, and sort subjects and time points by number. GetPoint
 * follows one path and returns a zero point where the path breaks. GetAveragePoint builds on it to
 * merge copies. FindOrAddReplicate builds a path, and ShareKeys lets equal key lists below the
 * matrix be held once.
 */
#include "matrix/FeatureMatrix.h"

#include "matrix/NumberedKeys.h"
#include "matrix/UniqueList.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace {

// Walks one level deeper for each map type until V is TDataPoint, whose map holds points with no
// keys below them.
template<class V> void ShareKeysBelow(TOrderedMap<V>& Map, TKeyPool& Pool)
{
    if constexpr (!std::is_same_v<V, TDataPoint>)
        for (auto&& Entry : Map)
            ShareKeysBelow(Entry.Value, Pool);
    // A map's own keys are offered to the pool only after all its children have offered theirs.
    Map.ShareKeys(Pool);
}

} // namespace

void TFeatureMatrix::GetUserList(QStringList& List) const
{
    List.clear();
    for (const auto& User : *this)
        List.append(User.Key);
}

void TFeatureMatrix::GetSubjectList(QStringList& List, const QString& aUser) const
{
    List.clear();
    TUniqueList Names;
    for (const auto& Sub : At(aUser))
        Names.Add(Sub.Key);
    QStringList Sorted = Names.Items();
    // A digit run too long for 32 bits raises EConvertError here, after List was already cleared,
    // so the caller is left with an empty list.
    SortNumberedKeys(Sorted);
    List = std::move(Sorted);
}

void TFeatureMatrix::GetModeList(QStringList& List) const
{
    List.clear();
    TUniqueList Names;
    for (const auto& User : *this)
        for (const auto& Sub : User.Value)
            for (const auto& Mode : Sub.Value)
                Names.Add(Mode.Key);
    List = Names.Items();
}

void TFeatureMatrix::GetAnalyteList(QStringList& List) const
{
    List.clear();
    TUniqueList Names;
    for (const auto& User : *this)
        for (const auto& Sub : User.Value)
            for (const auto& Mode : Sub.Value)
                for (const auto& Analyte : Mode.Value)
                    Names.Add(Analyte.Key);
    List = Names.Items();
}

void TFeatureMatrix::GetCopyList(QStringList& List, const QString& aUser) const
{
    List.clear();
    TUniqueList Names;
    for (const auto& Sub : At(aUser))
        for (const auto& Mode : Sub.Value)
            for (const auto& Analyte : Mode.Value)
                for (const auto& Rep : Analyte.Value)
                    Names.Add(Rep.Key);
    List = Names.Items();
}

void TFeatureMatrix::GetTimeList(QStringList& List, const QString& aUser) const
{
    List.clear();
    TUniqueList Names;
    for (const auto& Sub : At(aUser))
        for (const auto& Mode : Sub.Value)
            for (const auto& Analyte : Mode.Value)
                for (const auto& Rep : Analyte.Value)
                    for (const auto& Time : Rep.Value)
                        Names.Add(Time.Key);
    QStringList Sorted = Names.Items();
    SortNumberedKeys(Sorted);
    List = std::move(Sorted);
}

int TFeatureMatrix::AnalyteCount() const
{
    QStringList Names;
    // Builds the whole analyte list across every user just to count it, so the cost grows with the
    // size of the study.
    GetAnalyteList(Names);
    return int(Names.size());
}

int TFeatureMatrix::SubjectCount(const QString& aUser) const
{
    QStringList Names;
    // A missing user raises from GetSubjectList rather than counting as zero.
    GetSubjectList(Names, aUser);
    return int(Names.size());
}

TDataPoint TFeatureMatrix::GetPoint(const QString& User, const QString& Sub, const QString& Mode,
    const QString& Analyte, const QString& Rep, const QString& Time) const
{
    const TSubjectMap* Subjects = Find(User);
    const TModeMap* Modes = Subjects ? Subjects->Find(Sub) : nullptr;
    const TAnalyteMap* Analytes = Modes ? Modes->Find(Mode) : nullptr;
    const TCopyMap* Copies = Analytes ? Analytes->Find(Analyte) : nullptr;
    const TReplicate* Series = Copies ? Copies->Find(Rep) : nullptr;
    const TDataPoint* Point = Series ? Series->Find(Time) : nullptr;
    // Each failed lookup passes nullptr down, so the first missing key ends the path without
    // raising.
    return Point ? *Point : TDataPoint {};
}

// The running sums are rounded to 32-bit floats after each copy, as the stored values are. The
// reading count is summed in 64 bits: counts read from a file can be anything, and a sum that
// wrapped around would turn a valid mean into a negative count.
TDataPoint TFeatureMatrix::GetAveragePoint(const QString& User, const QString& Sub, const QString& Mode,
    const QString& Analyte, const QStringList& RepList, const QString& Time) const
{
    float Y = 0;
    float Sigma = 0;
    qint64 Count = 0;
    qint64 Failed = 0;
    for (const QString& Rep : RepList) {
        const TDataPoint Point = GetPoint(User, Sub, Mode, Analyte, Rep, Time);
        // A copy with no point here comes back as (0, 0, 0) and is skipped, and so is one with a
        // negative count.
        if (Point.Count <= 0)
            continue;
        // One failed copy must not take the mean of the others with it.
        if (!std::isfinite(Point.Y) || !std::isfinite(Point.Sigma)) {
            Failed += Point.Count;
            continue;
        }
        // Sums are weighted by readings. For copy A (Y 2, Sigma 1, Count 2) and copy B (Y 5, Sigma
        // 2, Count 1), Y sums to 9, Sigma to 6 and Count to 3, which gives a mean of 3 and a Sigma
        // of √2 ≈ 1.414.
        Y = float(double(Y) + double(Point.Y) * Point.Count);
        Sigma = float(double(Sigma) + double(Point.Sigma) * double(Point.Sigma) * Point.Count);
        Count += Point.Count;
    }
    // The 64-bit totals are clamped to the largest qint32 so the stored count cannot turn
    // negative.
    const qint64 Limit = std::numeric_limits<qint32>::max();
    if (Count == 0 && Failed > 0) {
        const float NaN = std::numeric_limits<float>::quiet_NaN();
        return {NaN, NaN, qint32(std::min(Failed, Limit))};
    }
    if (Count > 0) {
        Y = float(double(Y) / double(Count));
        Sigma = float(std::sqrt(double(Sigma) / double(Count)));
    }
    return {Y, Sigma, qint32(std::min(Count, Limit))};
}

TReplicate& TFeatureMatrix::FindOrAddReplicate(
    const QString& User, const QString& Sub, const QString& Mode, const QString& Analyte, const QString& Rep)
{
    // Each FindOrAdd returns the child map, creating it when it is missing, so the call chains
    // down through all five levels.
    return FindOrAdd(User).FindOrAdd(Sub).FindOrAdd(Mode).FindOrAdd(Analyte).FindOrAdd(Rep);
}

void TFeatureMatrix::ShareKeys()
{
    TKeyPool Pool;
    ShareKeysBelow<TSubjectMap>(*this, Pool);
}
