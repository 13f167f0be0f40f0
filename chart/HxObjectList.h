#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// A list of chart objects that either owns them (a deleted or cleared object is freed) or only
// refers to them, as chosen when it is made.
template<class T> class THxObjectList
{
public:
    explicit THxObjectList(bool ownsObjects = true)
        : fOwnsObjects(ownsObjects)
    { }
    virtual ~THxObjectList() { FreeAll(); }
    THxObjectList(const THxObjectList&) = delete;
    THxObjectList& operator=(const THxObjectList&) = delete;

    bool OwnsObjects() const { return fOwnsObjects; }
    int Count() const { return static_cast<int>(fItems.size()); }
    bool Empty() const { return fItems.empty(); }
    T* operator[](int i) const { return fItems[static_cast<std::size_t>(i)]; }
    T* First() const { return fItems.front(); }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }

    int Add(T* item)
    {
        fItems.push_back(item);
        return Count() - 1;
    }
    void Insert(int index, T* item) { fItems.insert(fItems.begin() + index, item); }
    int IndexOf(const T* item) const
    {
        auto it = std::find(fItems.begin(), fItems.end(), item);
        return it == fItems.end() ? -1 : static_cast<int>(it - fItems.begin());
    }
    bool Contains(const T* item) const { return IndexOf(item) >= 0; }
    // Takes the object out of the list first and frees it afterwards, so that whatever its
    // destructor does never sees it still listed.
    void Delete(int index)
    {
        T* item = fItems[static_cast<std::size_t>(index)];
        fItems.erase(fItems.begin() + index);
        if (fOwnsObjects)
            delete item;
    }
    // Removes the object without freeing it; answers its former index or -1.
    int Extract(const T* item)
    {
        const int i = IndexOf(item);
        if (i >= 0)
            fItems.erase(fItems.begin() + i);
        return i;
    }
    virtual void Clear() { FreeAll(); }

private:
    void FreeAll()
    {
        while (!fItems.empty()) {
            T* item = fItems.back();
            fItems.pop_back();
            if (fOwnsObjects)
                delete item;
        }
    }

    bool fOwnsObjects;
    std::vector<T*> fItems;
};
