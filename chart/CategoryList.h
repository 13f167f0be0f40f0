#pragma once

#include <QString>
#include <vector>

enum class TDuplicates {
    dupIgnore,
    dupAccept
};

// The category names of a chart: a case-insensitive string list that is either sorted (with a
// binary search; duplicates as Duplicates says) or kept in the order of adding.
class TCategoryList
{
public:
    TDuplicates Duplicates = TDuplicates::dupIgnore;

    bool Sorted() const { return fSorted; }
    // Switching sorting on sorts the names.
    void SetSorted(bool value);

    int Count() const { return static_cast<int>(fItems.size()); }
    const QString& operator[](int i) const { return fItems[static_cast<std::size_t>(i)]; }
    // Adds the name and answers its index; a sorted list that ignores duplicates answers the
    // index of the name it already holds instead.
    int Add(const QString& value);
    int IndexOf(const QString& value) const;
    void Clear() { fItems.clear(); }

private:
    // Binary search of a sorted list: true when found, index is the first match or the place
    // where the name belongs.
    bool Find(const QString& value, int& index) const;

    bool fSorted = false;
    std::vector<QString> fItems;
};
