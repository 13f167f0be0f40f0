#include "matrix/MapKeys.h"

namespace {
constexpr size_t ScanLimit = 8;
// The pool starts afresh when it knows this many sets, so a study in which no two lists agree
// costs it no more than this; the lists a study repeats come round again soon after.
constexpr qsizetype PoolLimit = 4096;
constexpr quint32 NoEntry = ~quint32(0);

// The process's random seed keeps a file full of colliding names from slowing every look-up.
size_t Hash(const QString& Key)
{
    return qHash(Key, QHashSeed::globalSeed());
}
} // namespace

TMapKeys::TMapKeys(const TMapKeys& Other, qsizetype Count)
    : QSharedData()
    , Names(Other.Names.begin(), Other.Names.begin() + Count)
{
    if (Names.size() > ScanLimit)
        Rebuild();
}

qsizetype TMapKeys::IndexOf(const QString& Key) const
{
    if (Slots.empty()) {
        for (size_t Index = 0; Index < Names.size(); ++Index) {
            if (Names[Index] == Key)
                return qsizetype(Index);
        }
        return -1;
    }
    const size_t Mask = Slots.size() - 1;
    for (size_t Slot = Hash(Key) & Mask; Slots[Slot] != NoEntry; Slot = (Slot + 1) & Mask) {
        if (Names[Slots[Slot]] == Key)
            return Slots[Slot];
    }
    return -1;
}

void TMapKeys::Append(const QString& Key)
{
    Names.push_back(Key);
    if (!Slots.empty() && Names.size() * 2 <= Slots.size())
        Place(quint32(Names.size() - 1));
    else if (Names.size() > ScanLimit)
        Rebuild();
}

size_t TMapKeys::ContentHash() const
{
    size_t Result = Names.size();
    for (const QString& Name : Names)
        Result = Result * 31 + Hash(Name);
    return Result;
}

// Rebuilds the index at twice the number of keys or more, so probes stay short.
void TMapKeys::Rebuild()
{
    size_t Size = 32;
    while (Size < Names.size() * 2)
        Size *= 2;
    Slots.assign(Size, NoEntry);
    for (size_t Index = 0; Index < Names.size(); ++Index)
        Place(quint32(Index));
}

void TMapKeys::Place(quint32 Index)
{
    const size_t Mask = Slots.size() - 1;
    size_t Slot = Hash(Names[Index]) & Mask;
    while (Slots[Slot] != NoEntry)
        Slot = (Slot + 1) & Mask;
    Slots[Slot] = Index;
}

TSharedKeys TKeyPool::Share(const TSharedKeys& Keys)
{
    if (!Keys || Keys->ref.loadRelaxed() > 1)
        return Keys;
    const size_t Hash = Keys->ContentHash();
    for (auto It = Known.constFind(Hash); It != Known.cend() && It.key() == Hash; ++It)
        if (**It == *Keys)
            return *It;
    if (Known.size() >= PoolLimit)
        Known.clear();
    Known.insert(Hash, Keys);
    return Keys;
}
