#pragma once

#include <algorithm>
#include <utility>
#include <vector>

// Sorts Items with Less by merging runs of doubling width. It compares only elements inside the
// vector and moves every element exactly once per pass, so a comparison that is not a strict weak
// order (CompareNumberedKeys is not, for some sets of names) still ends with every element present
// exactly once, in some order, and never reads out of bounds. The sort is stable.
template<class T, class LessFn> void MergeSort(std::vector<T>& Items, LessFn Less)
{
    const size_t Size = Items.size();
    std::vector<T> Merged(Size);
    for (size_t Width = 1; Width < Size; Width *= 2) {
        for (size_t Low = 0; Low < Size; Low += 2 * Width) {
            const size_t Middle = std::min(Low + Width, Size);
            const size_t High = std::min(Low + 2 * Width, Size);
            size_t Left = Low, Right = Middle, Out = Low;
            while (Left < Middle && Right < High)
                Merged[Out++]
                    = Less(Items[Right], Items[Left]) ? std::move(Items[Right++]) : std::move(Items[Left++]);
            while (Left < Middle)
                Merged[Out++] = std::move(Items[Left++]);
            while (Right < High)
                Merged[Out++] = std::move(Items[Right++]);
        }
        Items.swap(Merged);
    }
}
