#include "matrix/NumberedKeys.h"

#include "matrix/Errors.h"
#include "matrix/MergeSort.h"
#include <limits>
#include <optional>
#include <vector>

namespace {

bool IsDigit(QChar C)
{
    return C >= u'0' && C <= u'9';
}

// The number of a name: the digits of its first digit run, whatever comes before the run is
// skipped. Leading zeros are allowed; a run that does not fit 32 bits is an error, never a wrap.
std::optional<qint32> LeadingNumber(const QString& Name)
{
    qsizetype Index = 0;
    while (Index < Name.size() && !IsDigit(Name[Index]))
        ++Index;
    if (Index == Name.size())
        return std::nullopt;
    const qsizetype Start = Index;
    qint64 Value = 0;
    for (; Index < Name.size() && IsDigit(Name[Index]); ++Index) {
        Value = Value * 10 + (Name[Index].unicode() - u'0');
        if (Value > std::numeric_limits<qint32>::max()) {
            while (Index < Name.size() && IsDigit(Name[Index]))
                ++Index;
            throw EConvertError(
                QStringLiteral("'%1' is not a valid integer value").arg(Name.mid(Start, Index - Start)));
        }
    }
    return qint32(Value);
}

char16_t FoldAscii(char16_t C)
{
    return C >= u'a' && C <= u'z' ? char16_t(C - (u'a' - u'A')) : C;
}

int CompareText(const QString& A, const QString& B)
{
    const qsizetype Common = std::min(A.size(), B.size());
    for (qsizetype Index = 0; Index < Common; ++Index) {
        const int Difference = FoldAscii(A[Index].unicode()) - FoldAscii(B[Index].unicode());
        if (Difference != 0)
            return Difference;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

int CompareNumbers(qint32 A, qint32 B)
{
    return (A > B) - (A < B);
}

// A name with its number worked out once, so that sorting parses every name a single time. The
// key points at the name, which keeps the elements the sort moves around small.
struct TNumberedKey
{
    const QString* Name = nullptr;
    std::optional<qint32> Number;
};

int CompareKeys(const TNumberedKey& A, const TNumberedKey& B)
{
    if (A.Number && B.Number)
        return CompareNumbers(*A.Number, *B.Number);
    return CompareText(*A.Name, *B.Name);
}

} // namespace

int CompareNumberedKeys(const QString& A, const QString& B)
{
    const std::optional<qint32> NumberA = LeadingNumber(A);
    if (!NumberA)
        return CompareText(A, B);
    const std::optional<qint32> NumberB = LeadingNumber(B);
    if (!NumberB)
        return CompareText(A, B);
    return CompareNumbers(*NumberA, *NumberB);
}

void SortNumberedKeys(QStringList& List)
{
    if (List.size() < 2)
        return;
    std::vector<TNumberedKey> Keys;
    Keys.reserve(size_t(List.size()));
    for (const QString& Name : std::as_const(List))
        Keys.push_back({&Name, LeadingNumber(Name)});
    MergeSort(Keys, [](const TNumberedKey& A, const TNumberedKey& B) { return CompareKeys(A, B) < 0; });
    QStringList Sorted;
    Sorted.reserve(List.size());
    for (const TNumberedKey& Key : Keys)
        Sorted.append(*Key.Name);
    List = std::move(Sorted);
}
