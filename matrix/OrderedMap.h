#pragma once

#include "matrix/Errors.h"
#include "matrix/MapKeys.h"
#include <QString>
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

// A map from string keys to owned values that enumerates in insertion order, so every list and
// every written file follows the order of the file it came from. The values lie in one vector in
// that order; the keys are the first Count() keys of a TMapKeys set, which maps with the same keys
// may share (ShareKeys). A map started like another (StartLike) takes keys that follow that
// map's without copying them; any other key makes the set its own first. Keys compare code unit
// by code unit.
template<class V> class TOrderedMap
{
public:
    // One entry as enumeration hands it out: the key and a reference to the value.
    template<class TValue> struct TEntryRef
    {
        const QString& Key;
        TValue& Value;
    };

    template<bool Const> class TIterator
    {
    public:
        using Map = std::conditional_t<Const, const TOrderedMap, TOrderedMap>;
        using value_type = TEntryRef<std::conditional_t<Const, const V, V>>;
        using reference = value_type;
        using pointer = void;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::input_iterator_tag;

        TIterator(Map* aMap, qsizetype aIndex)
            : fMap(aMap)
            , fIndex(aIndex)
        { }
        reference operator*() const { return {fMap->Keys->At(fIndex), fMap->Values[size_t(fIndex)]}; }
        TIterator& operator++()
        {
            ++fIndex;
            return *this;
        }
        TIterator operator+(difference_type Step) const { return {fMap, fIndex + Step}; }
        TIterator operator-(difference_type Step) const { return {fMap, fIndex - Step}; }
        difference_type operator-(const TIterator& Other) const { return fIndex - Other.fIndex; }
        bool operator==(const TIterator& Other) const { return fIndex == Other.fIndex; }

    private:
        Map* fMap;
        qsizetype fIndex;
    };
    using iterator = TIterator<false>;
    using const_iterator = TIterator<true>;

    qsizetype Count() const { return qsizetype(Values.size()); }
    bool IsEmpty() const { return Values.empty(); }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, Count()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, Count()}; }

    // Adds Key with Value at the end; a key the map already holds raises "Duplicates not allowed".
    V& Add(const QString& Key, V Value)
    {
        if (!FollowsKeys(Key) && IndexOf(Key) >= 0)
            throw EListError(MatrixMessage::Duplicates);
        return Append(Key, std::move(Value));
    }

    V& FindOrAdd(const QString& Key)
    {
        const qsizetype Index = IndexOf(Key);
        return Index >= 0 ? Values[size_t(Index)] : Append(Key, V());
    }

    const V* Find(const QString& Key) const
    {
        const qsizetype Index = IndexOf(Key);
        return Index >= 0 ? &Values[size_t(Index)] : nullptr;
    }

    V* Find(const QString& Key)
    {
        const qsizetype Index = IndexOf(Key);
        return Index >= 0 ? &Values[size_t(Index)] : nullptr;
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
        Values = {};
        Keys.reset();
    }

    // Gives back the spare capacity that growing left behind, once a map is complete.
    void Squeeze()
    {
        Values.shrink_to_fit();
        if (Keys && Keys->ref.loadRelaxed() == 1 && Keys->Count() == Count())
            Keys->Squeeze();
    }

    // Takes the pool's set for this map's keys, so that maps with the same keys keep them once.
    void ShareKeys(TKeyPool& Pool)
    {
        if (Keys && Keys->Count() != Count())
            OwnKeys();
        Keys = Pool.Share(Keys);
    }

    // Starts an empty map on the keys of another, expecting up to Expected entries: keys added in
    // the same order are then taken from that map's set.
    void StartLike(const TSharedKeys& Like, qint32 Expected)
    {
        Keys = Like;
        if (Like)
            Values.reserve(size_t(std::clamp<qsizetype>(Expected, 0, Like->Count())));
    }

    // The key that would follow the map's keys in the set it was started like, or none.
    const QString* NextKeyLike() const
    {
        return Keys && Count() < Keys->Count() ? &Keys->At(Count()) : nullptr;
    }

    const TSharedKeys& SharedKeys() const { return Keys; }

private:
    qsizetype IndexOf(const QString& Key) const
    {
        const qsizetype Index = Keys ? Keys->IndexOf(Key) : -1;
        return Index < Count() ? Index : -1;
    }

    // Whether Key is the next key of the set: then the map does not hold it yet, as the set's
    // keys are distinct.
    bool FollowsKeys(const QString& Key) const
    {
        const QString* Next = NextKeyLike();
        return Next && *Next == Key;
    }

    // Makes the set this map's own and exactly its keys, before a key is added to it.
    void OwnKeys()
    {
        if (!Keys)
            Keys = TSharedKeys(new TMapKeys);
        else if (Keys->ref.loadRelaxed() != 1 || Keys->Count() != Count())
            Keys = TSharedKeys(new TMapKeys(*Keys, Count()));
    }

    // The key goes first: a value that then fails to be stored leaves one key past Count(),
    // which the map does not count as its own.
    V& Append(const QString& Key, V&& Value)
    {
        if (!FollowsKeys(Key)) {
            OwnKeys();
            Keys->Append(Key);
        }
        Values.push_back(std::move(Value));
        return Values.back();
    }

    TSharedKeys Keys;
    std::vector<V> Values;
};
