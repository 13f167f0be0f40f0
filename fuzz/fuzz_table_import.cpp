#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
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

} // namespace

// Any text either imports or raises the table error, without crash, leak or outsized allocation.
// A table that imports dumps to a table that imports again to the same dump.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFeatureMatrix First;
    try {
        ImportTable(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)), First);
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
