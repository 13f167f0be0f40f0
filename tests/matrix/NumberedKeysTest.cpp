#include "matrix/NumberedKeys.h"
#include "matrix/Errors.h"
#include "tests/matrix/QtPrinters.h"
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

int Sign(int Value)
{
    return (Value > 0) - (Value < 0);
}

TEST(NumberedKeys, Compare)
{
    struct TCase
    {
        QString A, B;
        int Expected;
    };
    const std::vector<TCase> Cases = {
        {"Day 2", "Day 10", -1},
        {"S10", "S2", 1},
        {"S01", "S1", 0}, // only the numbers count
        {"T1.5", "T1", 0},
        {"-3", "3", 0},
        {"x7y", "a7", 0},
        {"Baseline", "Day 2", -1}, // no digits on one side: by text
        {"Day 2", "Baseline", 1},
        {"10", "Baseline", -1}, // digits before letters
        {"baseline", "BASELINE", 0},
        {"a", "B", -1},
        {"_", "a", 1}, // 'a' folds to 'A' (0x41), below '_' (0x5F)
        {"", "", 0},
        {"", "a", -1},
        {"ab", "a", 1},
        {"\u00e9", "\u00c9", 1}, // only ASCII letters fold
        {"0000000000002147483647", "S2147483647", 0},
    };
    for (const TCase& Case : Cases) {
        EXPECT_EQ(Sign(CompareNumberedKeys(Case.A, Case.B)), Case.Expected)
            << Case.A.toStdString() << " vs " << Case.B.toStdString();
    }
}

TEST(NumberedKeys, OverflowIsAConversionError)
{
    const std::vector<std::pair<QString, std::string>> Cases = {
        {"S99999999999", "'99999999999' is not a valid integer value"},
        {"2147483648", "'2147483648' is not a valid integer value"},
        {"T-00002147483648x1", "'00002147483648' is not a valid integer value"},
    };
    for (const auto& [Name, Message] : Cases) {
        try {
            CompareNumberedKeys(Name, "S1");
            ADD_FAILURE() << Name.toStdString();
        } catch (const EConvertError& Error) {
            EXPECT_EQ(Error.what(), Message);
        }
    }
    // B is only parsed when A has a number.
    EXPECT_LT(CompareNumberedKeys("Baseline", "S99999999999"), 0);
    EXPECT_THROW(CompareNumberedKeys("S1", "S99999999999"), EConvertError);
}

TEST(NumberedKeys, Sort)
{
    const std::vector<std::pair<QStringList, QStringList>> Cases = {
        {{"S10", "S2", "S1"}, {"S1", "S2", "S10"}}, {{"10", "2", "Baseline"}, {"2", "10", "Baseline"}},
        {{"Day 28", "Baseline", "Day 1", "Day 14", "Day 3", "Day 7"},
            {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28"}},
        {{}, {}}, {{"only"}, {"only"}},
        {{"S99999999999"}, {"S99999999999"}}, // a single name is never compared
    };
    for (auto [Input, Expected] : Cases) {
        SortNumberedKeys(Input);
        EXPECT_EQ(Input, Expected);
    }
}

// z1 < 5 < a < z1: no order satisfies this set. The sort must end, stay in bounds and keep every
// name exactly once, however the names are arranged and however many copies there are.
TEST(NumberedKeys, InconsistentComparisonKeepsEveryName)
{
    ASSERT_LT(CompareNumberedKeys("z1", "5"), 0);
    ASSERT_LT(CompareNumberedKeys("5", "a"), 0);
    ASSERT_LT(CompareNumberedKeys("a", "z1"), 0);
    QRandomGenerator Random(7);
    const QStringList Pool {"z1", "5", "a", "B", "10", "Day 2", "x", "", "z0"};
    for (int Round = 0; Round < 200; ++Round) {
        QStringList Names;
        const int Size = Random.bounded(1, 60);
        for (int Index = 0; Index < Size; ++Index)
            Names.append(Pool[Random.bounded(int(Pool.size()))]);
        QStringList Sorted = Names;
        SortNumberedKeys(Sorted);
        Names.sort();
        Sorted.sort();
        ASSERT_EQ(Sorted, Names);
    }
}

TEST(NumberedKeys, SortRaisesBeforeChangingTheList)
{
    QStringList List {"S3", "S1", "S99999999999"};
    EXPECT_THROW(SortNumberedKeys(List), EConvertError);
    EXPECT_EQ(List, QStringList({"S3", "S1", "S99999999999"}));
}

} // namespace
