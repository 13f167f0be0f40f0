#pragma once

#include "matrix/DataPoint.h"
#include "matrix/LoadWarning.h"
#include "matrix/OrderedMap.h"
#include "matrix/Replicate.h"
#include <QString>
#include <QStringList>

class QIODevice;

using TCopyMap = TOrderedMap<TReplicate>;
using TAnalyteMap = TOrderedMap<TCopyMap>;
using TModeMap = TOrderedMap<TAnalyteMap>;
using TSubjectMap = TOrderedMap<TModeMap>;

// A study: investigator (user) -> subject -> data type (mode) -> analyte -> copy -> time point ->
// measurement. Every map owns its subtree and enumerates in insertion order.
// The list queries empty their output list first and then append to it.
class TFeatureMatrix : public TOrderedMap<TSubjectMap>
{
public:
    // Shown as the window caption; not stored in the file.
    QString Title;

    void GetUserList(QStringList& List) const;
    // The subjects of aUser in numbered order; a missing user raises "Item not found".
    void GetSubjectList(QStringList& List, const QString& aUser) const;
    // Data types and analytes of the whole matrix, in first-seen order.
    void GetModeList(QStringList& List) const;
    void GetAnalyteList(QStringList& List) const;
    // The copies of aUser in first-seen order; a missing user raises "Item not found".
    void GetCopyList(QStringList& List, const QString& aUser) const;
    // The time points of aUser in numbered order; a missing user raises "Item not found".
    void GetTimeList(QStringList& List, const QString& aUser) const;
    int AnalyteCount() const;
    int SubjectCount(const QString& aUser) const;

    // The stored point, or (0, 0, 0) when any of the keys is missing.
    TDataPoint GetPoint(const QString& User, const QString& Sub, const QString& Mode, const QString& Analyte,
        const QString& Rep, const QString& Time) const;
    // The reading-weighted mean over the copies in RepList that were measured there (Count > 0)
    // with a finite value and spread (Sigma from the weighted mean variance). When every measured
    // copy failed (a value or spread that is not finite), the mean is NaN with their readings as
    // its Count; with no measured copy it is (0, 0, 0).
    TDataPoint GetAveragePoint(const QString& User, const QString& Sub, const QString& Mode,
        const QString& Analyte, const QStringList& RepList, const QString& Time) const;

    // The time series at the end of the path, with the maps along it created when missing.
    TReplicate& FindOrAddReplicate(const QString& User, const QString& Sub, const QString& Mode,
        const QString& Analyte, const QString& Rep);

    // Lets maps with the same keys in the same order keep them once (the reader does this as it
    // goes); for a matrix built point by point, once it is complete.
    void ShareKeys();

    void SaveToStream(QIODevice& St) const;
    // Clears the matrix, then reads it from the stream's current position. On an error the
    // entries read so far stay.
    void LoadFromStream(QIODevice& St);

    // Loads a ".fmat" file. A file that cannot be opened raises an error naming it and the reason;
    // one that cannot be read raises EStudyFileError: the reader's message and what it means. A file
    // that ends inside its last point loads, with the missing bytes zero, and says so in the result.
    TLoadWarning LoadFromFile(const QString& FileName);
    // Writes a ".fmat" file through a temporary file beside it that replaces it only when every
    // byte is written, so a failed save leaves the previous file as it was. Every failure names the
    // file.
    void SaveToFile(const QString& FileName) const;
};
