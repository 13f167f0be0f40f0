#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include <QBuffer>
#include <cstdint>

namespace {

QByteArray Save(const TFeatureMatrix& Matrix)
{
    QByteArray Bytes;
    QBuffer Out(&Bytes);
    Out.open(QIODevice::WriteOnly);
    Matrix.SaveToStream(Out);
    return Bytes;
}

void Load(QByteArray Bytes, TFeatureMatrix& Matrix)
{
    QBuffer In(&Bytes);
    In.open(QIODevice::ReadOnly);
    try {
        Matrix.LoadFromStream(In);
    } catch (const EMatrixError&) {
        // Damaged input is what the fuzzer feeds; the part read before the error is kept.
    }
}

} // namespace

// Any bytes load into a matrix (or the part before an error) without crash, leak or outsized
// allocation, and whatever was loaded writes a file that loads back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TFeatureMatrix First, Second;
    Load(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)), First);
    const QByteArray Written = Save(First);
    Load(Written, Second);
    if (Save(Second) != Written)
        __builtin_trap();
    return 0;
}
