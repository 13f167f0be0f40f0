/*
 * Imports a point table into a matrix. After the header is checked, each record becomes one point:
 * its three numbers are parsed, and its five names find or create the replicate it goes into. A
 * time that the replicate already holds is refused. IsTableFile tells table files apart by their
 * suffix.
 */
#include "matrix/table/TableImport.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/table/TableError.h"
#include "matrix/table/TableRecords.h"
#include "matrix/table/TableText.h"

#include <QFileInfo>

namespace {

// The columns in header order. A value indexes both a record's fields and TableText::ColumnNames,
// so the two must agree.
enum Column {
    User,
    Sub,
    Mode,
    Analyte,
    Rep,
    Time,
    Y,
    Sigma,
    Count,
    ColumnCount
};

void CheckHeader(TTableRecords& Records)
{
    QStringList Fields;
    if (!Records.Next(Fields) || Fields != TableText::ColumnNames()) {
        throw ETableError(Records.Line() > 0 ? Records.Line() : 1,
            QStringLiteral("the header must name the columns %1").arg(TableText::ColumnNames().join(u' ')));
    }
}

template<class T, class Parse>
T Number(const TTableRecords& Records, const QStringList& Fields, Column Which, Parse ParseText)
{
    const QByteArray Text = Fields[Which].toUtf8();
    const std::optional<T> Value = ParseText(Text);
    if (!Value) {
        throw ETableError(Records.Line(),
            QStringLiteral("malformed number \"%1\" in column %2")
                .arg(Fields[Which], TableText::ColumnNames()[Which]));
    }
    return *Value;
}

void AddRow(TFeatureMatrix& Matrix, const TTableRecords& Records, const QStringList& Fields)
{
    if (Fields.size() != ColumnCount) {
        throw ETableError(Records.Line(),
            QStringLiteral("expected %1 columns, found %2").arg(ColumnCount).arg(Fields.size()));
    }
    // All three numbers are parsed before the replicate is looked up, so a row with a malformed
    // number adds no maps.
    const TDataPoint Point {Number<float>(Records, Fields, Y, TableText::ParseFloat),
        Number<float>(Records, Fields, Sigma, TableText::ParseFloat),
        Number<qint32>(Records, Fields, Count, TableText::ParseInteger)};
    TReplicate& Series
        = Matrix.FindOrAddReplicate(Fields[User], Fields[Sub], Fields[Mode], Fields[Analyte], Fields[Rep]);
    if (Series.Contains(Fields[Time]))
        throw ETableError(Records.Line(), QStringLiteral("repeated point"));
    Series.Add(Fields[Time], Point);
}

} // namespace

void ImportTable(const QByteArray& Text, TFeatureMatrix& Matrix)
{
    // Clearing first makes the table replace the matrix's content rather than add to it.
    Matrix.Clear();
    TTableRecords Records(Text, TTableRecords::DetectFormat(Text));
    CheckHeader(Records);
    QStringList Fields;
    while (Records.Next(Fields))
        AddRow(Matrix, Records, Fields);
    Matrix.ShareKeys();
}

bool IsTableFile(const QString& FileName)
{
    const QString suffix = QFileInfo(FileName).suffix();
    for (const char* table : {"tsv", "csv", "txt"})
        if (suffix.compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
