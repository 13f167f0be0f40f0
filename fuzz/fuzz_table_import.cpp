#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/TableDump.h"
#include "matrix/table/TableImport.h"

#include <QBuffer>
#include <cstdint>

namespace {

QByteArray Dump(const TFeatureMatrix& Matrix)
{
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    DumpTable(Matrix, Out);
    return Bytes;
}

// Any text either reads as a groups table or raises the table error. A table that reads names each
// subject once, and putting its own subjects in their groups places every one of them.
void CheckGroupsTable(const QByteArray& Text)
{
    TGroupsTable Table;
    try {
        Table = ReadGroupsTable(Text);
    } catch (const EMatrixError&) {
        return;
    }
    QStringList Subjects;
    for (const TGroupsTable::TRow& Row : Table.Rows)
        Subjects.append(Row.Subject);
    const TSubjectGroups Groups(Table, Subjects);
    if (!Groups.Unknown().isEmpty() || Groups.Ordered().size() != Subjects.size())
        __builtin_trap();
}

} // namespace

// Any text either imports or raises the table error, without crash, leak or outsized allocation.
// A table that imports dumps to a table that imports again to the same dump.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const QByteArray Text(reinterpret_cast<const char*>(Data), qsizetype(Size));
    CheckGroupsTable(Text);
    TFeatureMatrix First;
    try {
        ImportTable(Text, First);
    } catch (const EMatrixError&) {
        return 0;
    }
    const QByteArray Written = Dump(First);
    TFeatureMatrix Second;
    try {
        ImportTable(Written, Second);
    } catch (const EMatrixError&) {
        __builtin_trap();
    }
    if (Dump(Second) != Written)
        __builtin_trap();
    return 0;
}
