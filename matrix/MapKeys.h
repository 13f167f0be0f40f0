#pragma once

#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QSharedData>
#include <QString>
#include <vector>

// The keys of one map in the order they were added. A small set finds a key by scanning, a
// larger one keeps an open-addressing index of positions beside it. Maps that have the same keys
// in the same order (every subject's analytes, every copy's time points) can share one set, so a
// study keeps each such list once instead of once per branch.
class TMapKeys : public QSharedData
{
public:
    TMapKeys() = default;
    // The first Count keys of Other.
    TMapKeys(const TMapKeys& Other, qsizetype Count);

    qsizetype Count() const { return qsizetype(Names.size()); }
    const QString& At(qsizetype Index) const { return Names[size_t(Index)]; }
    qsizetype IndexOf(const QString& Key) const;
    // Adds a key the set does not hold yet.
    void Append(const QString& Key);
    void Squeeze() { Names.shrink_to_fit(); }
    size_t ContentHash() const;
    bool operator==(const TMapKeys& Other) const { return Names == Other.Names; }

private:
    void Rebuild();
    void Place(quint32 Index);

    std::vector<QString> Names;
    std::vector<quint32> Slots;
};

using TSharedKeys = QExplicitlySharedDataPointer<TMapKeys>;

// Hands out one shared set for each list of keys it has seen. Used while a study is read; the
// sets live on in the maps after the pool is gone.
class TKeyPool
{
public:
    // The pool's set with the same keys as Keys, which becomes that set when it is new. A set
    // that is shared already is taken as it is: it came from the pool.
    TSharedKeys Share(const TSharedKeys& Keys);

private:
    QMultiHash<size_t, TSharedKeys> Known;
};
