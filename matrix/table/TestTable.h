#pragma once

#include "matrix/Errors.h"
#include "matrix/stats/AnalyteTests.h"
#include "matrix/table/TableRecords.h"

#include <QString>
#include <optional>
#include <utility>

class QIODevice;
class TFeatureMatrix;
class TSubjectGroups;
struct TGroupsTable;
struct TPlotSelection;

// A time point or group that a query names and the study lacks, or a comparison asked for without
// groups; what() says which and names the study's time points or groups.
class EUnknownChoice : public EMatrixError
{
public:
    using EMatrixError::EMatrixError;
};

// Which tests a table lists, by name: every investigator and data type unless one is named; the
// baseline named, or the first time point in time order; one time point, or every other one (every
// one when comparing values); the change from baseline in each group, or groups A and B compared.
struct TTestQuery
{
    std::optional<QString> User;
    std::optional<QString> Mode;
    std::optional<QString> Time;
    std::optional<QString> Baseline;
    std::optional<std::pair<QString, QString>> Compare;
    bool Values = false;
    TTestMethod Method = TTestMethod::T;
    TTableFormat Format = TTableFormat::Tsv;
};

// The query's names as positions in the time points (in time order) of Selection and in Groups.
// Groups is null when no groups table was given. A name the study lacks, time and baseline the
// same for a change, a group compared with itself or a comparison without groups raise
// EUnknownChoice. Time stays -1 when the query names none.
TTestChoice ResolveTestChoice(
    const TPlotSelection& Selection, const TSubjectGroups* Groups, const TTestQuery& Query);

// investigator, data_type, analyte, group, time, n, log2_change, statistic, p, q; or, comparing
// groups: investigator, data_type, analyte, time, n, n_a, n_b, difference, statistic, p, q.
const QStringList& TestColumnNames(bool Compare);

// The fields of one row of a test table (names escaped by the caller's format).
QStringList TestFields(const TAnalyteTest& Row, const QString& User, const QString& Mode,
    const QStringList& Analytes, const QStringList& Times, bool Compare);

// Writes the header and the tests of the query, the smallest p first and NA last, q adjusted over
// the rows of each group of the whole table (over every row when comparing). Groups is null
// without a groups table: then all the subjects of an investigator form the group "all". A named
// investigator or data type the matrix lacks raises "Item not found"; a device that refuses bytes
// raises "Stream Write Error".
void WriteTestTable(
    const TFeatureMatrix& Matrix, const TGroupsTable* Groups, const TTestQuery& Query, QIODevice& Out);
