/*
 * Case-insensitive name list: a sorted list places and finds names through Find's binary search,
 * while an unsorted one appends and scans from the start.
 */
#include "chart/CategoryList.h"

#include <algorithm>

namespace {

int Compare(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

void TCategoryList::SetSorted(bool value)
{
    // A stable sort keeps names that differ only in case in their adding order, and duplicates
    // added while unsorted stay even under dupIgnore.
    if (value && !fSorted)
        std::stable_sort(fItems.begin(), fItems.end(),
            [](const QString& a, const QString& b) { return Compare(a, b) < 0; });
    fSorted = value;
}

int TCategoryList::Add(const QString& value)
{
    if (!fSorted) {
        fItems.push_back(value);
        return Count() - 1;
    }
    int index = 0;
    // With dupAccept a repeat goes before its equals, at the first match: adding "b" to {"a", "B"}
    // inserts it at index 1.
    if (Find(value, index) && Duplicates == TDuplicates::dupIgnore)
        return index;
    fItems.insert(fItems.begin() + index, value);
    return index;
}

int TCategoryList::IndexOf(const QString& value) const
{
    if (fSorted) {
        int index = 0;
        return Find(value, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(fItems[static_cast<std::size_t>(i)], value) == 0)
            return i;
    return -1;
}

bool TCategoryList::Find(const QString& value, int& index) const
{
    auto it = std::lower_bound(fItems.begin(), fItems.end(), value,
        [](const QString& a, const QString& b) { return Compare(a, b) < 0; });
    index = static_cast<int>(it - fItems.begin());
    return it != fItems.end() && Compare(*it, value) == 0;
}
