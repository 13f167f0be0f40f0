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
            ASSERT_THROW(Map.Add(Keys[Index], -1), EListError) << Size;
        }
        EXPECT_FALSE(Map.Contains("K1"));
        EXPECT_FALSE(Map.Contains(""));
        EXPECT_EQ(Map.Count(), Size);
    }
}

TEST(OrderedMap, AtFindOrAddAndClear)
{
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
        Map.Add("a", {});
        ADD_FAILURE();
    } catch (const EListError& Error) {
        EXPECT_STREQ(Error.what(), "Duplicates not allowed");
    }
    Map.Clear();
    EXPECT_TRUE(Map.IsEmpty());
    EXPECT_FALSE(Map.Contains("a"));
}

TEST(UniqueList, KeepsFirstOccurrencesExactly)
{
    TUniqueList List;
    for (const char* Name : {"b", "a", "B", "b", "", "a", ""})
        List.Add(Name);
    EXPECT_EQ(List.Items(), QStringList({"b", "a", "B", ""}));
}

} // namespace
