#pragma once

#include "matrix/GroupSummary.h"

#include <QByteArray>
#include <optional>

class QIODevice;
struct TGroupsTable;

// The tidy table of the group summary, tab-separated with names escaped as in the point table:
// investigator, data_type, analyte, group, time, n, mean, sem; one line per group and time point
// that has a value. On the log scale mean and sem are in log10 units, as the log chart draws them;
// a sem of a single subject is NA.
QByteArray SummaryHeader();
QByteArray SummaryLines(const TPlotSelection& Selection, const QString& Analyte, const TSubjectGroups& Groups,
    const std::vector<TGroupLine>& Lines);

// Which summaries a whole table covers: every investigator and data type unless one is named.
struct TSummaryQuery
{
    std::optional<QString> User;
    std::optional<QString> Mode;
    TValueScale Scale = TValueScale::Linear;
};

// Writes the header and the summary of every analyte for each chosen investigator and data type,
// in the order of investigators, data types, analytes and groups, each line's time points in time
// order. A named investigator or data type that the matrix does not hold raises "Item not found";
// a device that refuses bytes raises "Stream Write Error".
void WriteSummaryTable(
    const TFeatureMatrix& Matrix, const TGroupsTable& Table, const TSummaryQuery& Query, QIODevice& Out);

// Every subject of every investigator, each once, for telling which subjects of a groups table the
// study lacks.
QStringList AllSubjects(const TFeatureMatrix& Matrix);
