#pragma once

#include "matrix/table/TableRecords.h"

#include <QString>
#include <optional>

class QIODevice;
class TFeatureMatrix;

// Which changes from baseline a table lists: every investigator and data type unless one is
// named; the change to the named time point, or to every time point but the baseline; the
// baseline named, or the first time point in time order; the Top largest, or all.
struct TChangesQuery
{
    std::optional<QString> User;
    std::optional<QString> Mode;
    std::optional<QString> Time;
    std::optional<QString> Baseline;
    qint64 Top = -1;
    TTableFormat Format = TTableFormat::Tsv;
};

// investigator, data_type, analyte, subject, baseline, time, mean_baseline, mean_time, log2_change
const QStringList& ChangesColumnNames();

// Writes the header and one line per chart and time point whose change can be computed, as the
// overview computes it from the charts' Means, the largest absolute change first (equal ones in
// the order of investigator, data type, time, analyte and subject). A named investigator or data
// type that the matrix does not hold raises "Item not found", a time point that an investigator
// does not have "Unknown Time Point" with the name and the time points it has; a device that refuses bytes
// raises "Stream Write Error".
void WriteChangesTable(const TFeatureMatrix& Matrix, const TChangesQuery& Query, QIODevice& Out);
