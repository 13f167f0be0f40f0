/*
 * Turns a load warning into the message the user reads, and names the matrix's last point by
 * following the last entry of each level down to the time point.
 */
#include "matrix/LoadWarning.h"

#include "matrix/FeatureMatrix.h"

#include <QStringList>

namespace {

// Adds the last key of Map to Names under Kind and goes on with its value, down to the time point.
template<class TMap> void AddLastKeys(const TMap& Map, QStringList& Names, const char* const* Kinds)
{
    // An empty map ends the walk, so the text names only the levels that exist.
    if (Map.Count() == 0)
        return;
    const auto& last = *(Map.end() - 1);
    Names << QStringLiteral("%1 %2").arg(QLatin1String(*Kinds), last.Key);
    // TReplicate is the last level, since its values are points. Kinds moves one step per level,
    // and its six entries match the six levels.
    if constexpr (!std::is_same_v<TMap, TReplicate>)
        AddLastKeys(last.Value, Names, Kinds + 1);
}

} // namespace

QString LoadWarningText(TLoadWarning Warning, const QString& FileName, const QString& Point)
{
    switch (Warning) {
    case TLoadWarning::None:
        break;
    case TLoadWarning::LastPointCut:
        if (!Point.isEmpty())
            return QStringLiteral("%1 ends inside its last point (%2): that value is incomplete")
                .arg(FileName, Point);
        return QStringLiteral("%1 ends inside its last point: that value is incomplete").arg(FileName);
    case TLoadWarning::EndsEarly:
        return QStringLiteral("%1 ends early: it may be incomplete or damaged").arg(FileName);
    }
    // None, or any value the switch does not return for, gives empty text.
    return {};
}

QString LastPointText(const TFeatureMatrix& Matrix)
{
    static const char* const Kinds[]
        = {"investigator", "subject", "data type", "analyte", "copy", "time point"};
    QStringList names;
    AddLastKeys<TOrderedMap<TSubjectMap>>(Matrix, names, Kinds);
    return names.join(QStringLiteral(", "));
}
