/*
 * Checks that the ordered map lists entries in the order they were added, finds every key and
 * throws EListError on duplicate or missing keys. It also checks that maps sharing one key set
 * through a pool copy it before a change, and that the unique list keeps first occurrences.
 */
#include "matrix/OrderedMap.h"
#include "matrix/Errors.h"
#include "matrix/UniqueList.h"
#include "tests/matrix/QtPrinters.h"
#include <gtest/gtest.h>

namespace {

// Sizes below and well above the point where the map starts to keep an index.
TEST(OrderedMap, EnumeratesInInsertionOrderAndFindsEveryKey)
{
    for (int Size : {0, 1, 8, 9, 100, 5000}) {
        TOrderedMap<int> Map;
        QStringList Keys;
        for (int Index = 0; Index < Size; ++Index) {
            // 7919 and the prime 10007 share no factor, so the first 5000 keys are distinct and
            // arrive in no sorted order (Index 2 gives k5831); the loop below must follow
            // insertion order, not key order.
            Keys.append(QString("k%1").arg((Index * 7919) % 10007));
            Map.Add(Keys.back(), Index);
        }
        ASSERT_EQ(Map.Count(), Size);
        int Expected = 0;
        for (const auto& [Key, Value] : Map) {
            ASSERT_EQ(Key, Keys[Expected]);
            ASSERT_EQ(Value, Expected++);
        }
        for (int Index = 0; Index < Size; ++Index) {
            ASSERT_TRUE(Map.Find(Keys[Index]));
            ASSERT_EQ(*Map.Find(Keys[Index]), Index);
            // Every key already present makes Add throw, whatever the new value, and the count
            // stays at Size.
            ASSERT_THROW(Map.Add(Keys[Index], -1), EListError) << Size;
        }
        EXPECT_FALSE(Map.Contains("K1"));
        EXPECT_FALSE(Map.Contains(""));
        EXPECT_EQ(Map.Count(), Size);
    }
}

TEST(OrderedMap, AtFindOrAddAndClear)
{
    // FindOrAdd returns the stored inner map, so both Adds on "a" land in one inner map of two
    // entries.
    TOrderedMap<TOrderedMap<int>> Map;
    Map.FindOrAdd("a").Add("x", 1);
    Map.FindOrAdd("a").Add("y", 2);
    EXPECT_EQ(Map.Count(), 1);
    EXPECT_EQ(Map.At("a").Count(), 2);
    try {
        Map.At("b");
        ADD_FAILURE();
    } catch (const EListError& Error) {
        EXPECT_STREQ(Error.what(), "Item not found");
    }
    try {
        // A duplicate key is refused even when the new value is an empty map.
        Map.Add("a", {});
        ADD_FAILURE();
    } catch (const EListError& Error) {
        EXPECT_STREQ(Error.what(), "Duplicates not allowed");
    }
    Map.Clear();
    EXPECT_TRUE(Map.IsEmpty());
    EXPECT_FALSE(Map.Contains("a"));
}

// Maps with the same keys keep one set of them; adding to one of them, or to a map started like
// another, changes that map alone.
TEST(OrderedMap, SharedKeysAreCopiedBeforeAChange)
{
    for (int Size : {2, 20}) {
        TKeyPool Pool;
        std::vector<TOrderedMap<int>> Maps(3);
        for (TOrderedMap<int>& Map : Maps) {
            for (int Index = 0; Index < Size; ++Index)
                Map.Add(QString("k%1").arg(Index), Index);
            Map.ShareKeys(Pool);
        }
        // Maps filled with the same keys and shared through one pool hold the same key set.
        EXPECT_EQ(Maps[0].SharedKeys(), Maps[2].SharedKeys());
        Maps[1].Add("new", -1);
        ASSERT_THROW(Maps[1].Add("k1", 0), EListError);
        EXPECT_TRUE(Maps[1].Contains("new"));
        EXPECT_FALSE(Maps[0].Contains("new"));
        EXPECT_FALSE(Maps[2].Contains("new"));
        EXPECT_EQ(Maps[0].Count(), Size);

        TOrderedMap<int> Started;
        Started.StartLike(Maps[0].SharedKeys(), 3);
        Started.Add("k0", 10);
        EXPECT_FALSE(Started.Contains("k1")) << "a key of the set past the map's own";
        EXPECT_EQ(Started.Find("k1"), nullptr);
        // A key outside the shared set can still be added, and Maps[0] does not gain it.
        Started.Add("other", 11);
        QStringList Keys;
        for (const auto& [Key, Value] : Started)
            Keys << QString("%1=%2").arg(Key).arg(Value);
        EXPECT_EQ(Keys, QStringList({"k0=10", "other=11"}));
        EXPECT_EQ(Maps[0].Count(), Size);
        EXPECT_FALSE(Maps[0].Contains("other"));
    }
}

TEST(UniqueList, KeepsFirstOccurrencesExactly)
{
    TUniqueList List;
    // Matching is exact: "b" and "B" are both kept, and the empty string is kept once.
    for (const char* Name : {"b", "a", "B", "b", "", "a", ""})
        List.Add(Name);
    EXPECT_EQ(List.Items(), QStringList({"b", "a", "B", ""}));
}

} // namespace
