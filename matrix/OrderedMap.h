#pragma once

#include "matrix/Errors.h"
#include <QHashFunctions>
#include <QString>
#include <utility>
#include <vector>

// A map from string keys to owned values that enumerates in insertion order, so every list and
// every written file follows the order of the file it came from. Entries live in one vector in the
// order they were added; a small map finds a key by scanning that vector, a larger one keeps an
// open-addressing index of entry positions beside it. Keys compare code unit by code unit.
template<class V> class TOrderedMap
{
public:
    struct TEntry
    {
        QString Key;
        V Value;
    };
    using iterator = typename std::vector<TEntry>::iterator;
    using const_iterator = typename std::vector<TEntry>::const_iterator;

    qsizetype Count() const { return qsizetype(Entries.size()); }
    bool IsEmpty() const { return Entries.empty(); }

    iterator begin() { return Entries.begin(); }
    iterator end() { return Entries.end(); }
    const_iterator begin() const { return Entries.begin(); }
    const_iterator end() const { return Entries.end(); }

    // Adds Key with Value at the end; a key the map already holds raises "Duplicates not allowed".
    V& Add(const QString& Key, V Value)
    {
        if (IndexOf(Key) >= 0)
            throw EListError(MatrixMessage::Duplicates);
        return Append(Key, std::move(Value));
    }

    V& FindOrAdd(const QString& Key)
    {
        const qsizetype Index = IndexOf(Key);
        return Index >= 0 ? Entries[Index].Value : Append(Key, V());
    }

    const V* Find(const QString& Key) const
    {
        const qsizetype Index = IndexOf(Key);
        return Index >= 0 ? &Entries[Index].Value : nullptr;
    }

    V* Find(const QString& Key)
    {
        const qsizetype Index = IndexOf(Key);
        return Index >= 0 ? &Entries[Index].Value : nullptr;
    }

    bool Contains(const QString& Key) const { return IndexOf(Key) >= 0; }

    // The value under Key; a missing key raises "Item not found".
    const V& At(const QString& Key) const
    {
        const V* Value = Find(Key);
        if (!Value)
            throw EListError(MatrixMessage::ItemNotFound);
        return *Value;
    }

    // Destroys every entry and everything below it.
    void Clear()
    {
        Entries = {};
        Slots = {};
    }

    // Gives back the spare capacity that growing left behind, once a map is complete.
    void Squeeze() { Entries.shrink_to_fit(); }

private:
    static constexpr size_t ScanLimit = 8;
    static constexpr quint32 NoEntry = ~quint32(0);

    qsizetype IndexOf(const QString& Key) const
    {
        if (Slots.empty()) {
            for (size_t Index = 0; Index < Entries.size(); ++Index) {
                if (Entries[Index].Key == Key)
                    return qsizetype(Index);
            }
            return -1;
        }
        const size_t Mask = Slots.size() - 1;
        for (size_t Slot = Hash(Key) & Mask; Slots[Slot] != NoEntry; Slot = (Slot + 1) & Mask) {
            if (Entries[Slots[Slot]].Key == Key)
                return Slots[Slot];
        }
        return -1;
    }

    V& Append(const QString& Key, V&& Value)
    {
        Entries.push_back(TEntry {Key, std::move(Value)});
        if (!Slots.empty() && Entries.size() * 2 <= Slots.size())
            Place(quint32(Entries.size() - 1));
        else if (Entries.size() > ScanLimit)
            Rebuild();
        return Entries.back().Value;
    }

    // Rebuilds the index at twice the number of entries or more, so probes stay short.
    void Rebuild()
    {
        size_t Size = 32;
        while (Size < Entries.size() * 2)
            Size *= 2;
        Slots.assign(Size, NoEntry);
        for (size_t Index = 0; Index < Entries.size(); ++Index)
            Place(quint32(Index));
    }

    void Place(quint32 Index)
    {
        const size_t Mask = Slots.size() - 1;
        size_t Slot = Hash(Entries[Index].Key) & Mask;
        while (Slots[Slot] != NoEntry)
            Slot = (Slot + 1) & Mask;
        Slots[Slot] = Index;
    }

    // The process's random seed keeps a file full of colliding names from slowing every look-up.
    static size_t Hash(const QString& Key) { return qHash(Key, QHashSeed::globalSeed()); }

    std::vector<TEntry> Entries;
    std::vector<quint32> Slots;
};
