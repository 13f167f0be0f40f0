#include "matrix/stats/Wilcoxon.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// 1..N, every third one negative: no ties, no zeros.
std::vector<double> Alternating(int N)
{
    std::vector<double> D;
    for (int I = 1; I <= N; ++I)
        D.push_back(I % 3 == 0 ? -I : I);
    return D;
}

std::vector<double> Evens(int From, int To, double Offset = 0)
{
    std::vector<double> V;
    for (int I = From; I <= To; ++I)
        V.push_back(2 * I + Offset);
    return V;
}

} // namespace

// The expected numbers are R's wilcox.test with its defaults (options(digits = 17)); the cases
// cross each of its rules between the exact and the normal p.
TEST(WilcoxonTest, GivesRsNumbers)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> A, B; // B empty: the signed rank of A
        double Statistic, P;
    };
    const std::vector<TCase> Cases {
        {"signed rank, exact", {0.952, -0.147, 1.022, 0.43, 0.62, 0.59, 0.49, -0.08, 0.01}, {}, 40,
            0.0390625},
        {"signed rank, all negative", {-1, -2, -3, -4, -5}, {}, 0, 0.0625},
        {"signed rank, three values", {0.3, -0.1, 0.7}, {}, 5, 0.50000000000000011},
        {"signed rank with ties: normal", {1.5, -0.5, 2, 2, 3, -1, 4, 0.5, 2.5}, {}, 40.5,
            0.037813753008406475},
        {"signed rank with zeros: normal", {1.5, 0, 2, -0.5, 3, 4, 0}, {}, 14, 0.10564542920187692},
        {"signed rank, all equal: ties", {2, 2, 2}, {}, 6, 0.14891467317876567},
        {"signed rank, 49 values: exact", Alternating(49), {}, 817, 0.041703854232423516},
        {"signed rank, 50 values: normal", Alternating(50), {}, 867, 0.027063492176047903},
        {"rank sum, exact", {0.80, 0.83, 1.89, 1.04, 1.45, 1.38, 1.91, 1.64, 0.73, 1.46},
            {1.15, 0.88, 0.90, 0.74, 1.21}, 35, 0.2544122544122544},
        {"rank sum, exact, samples swapped", {1.15, 0.88, 0.90, 0.74, 1.21},
            {0.80, 0.83, 1.89, 1.04, 1.45, 1.38, 1.91, 1.64, 0.73, 1.46}, 15, 0.2544122544122544},
        {"rank sum with ties: normal", {1, 2, 2, 3, 5, 8}, {2, 3, 3, 4, 9, 10, 11}, 11, 0.1699679076022759},
        {"rank sum, 50 in a sample: normal", Evens(1, 50), Evens(1, 3, 1), 144, 0.0083749849614148091},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TTestResult Result = Case.B.empty() ? SignedRank(Case.A) : RankSum(Case.A, Case.B);
        EXPECT_DOUBLE_EQ(Result.Statistic, Case.Statistic);
        EXPECT_NEAR(Result.P, Case.P, 1e-12 * Case.P);
    }
}

TEST(WilcoxonTest, DoesNotRunWithoutTwoValuesOrSpread)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> A, B;
    };
    const std::vector<TCase> Cases {
        {"no value", {}, {}},
        {"one value", {0.7}, {}},
        {"all zero", {0, 0, 0, 0}, {}},
        {"one value in a sample", {1, 2, 3}, {4}},
        {"every value equal", {2, 2, 2}, {2, 2}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TTestResult Result = Case.B.empty() ? SignedRank(Case.A) : RankSum(Case.A, Case.B);
        EXPECT_FALSE(Result.Ran());
        EXPECT_TRUE(std::isnan(Result.Statistic));
    }
}

// The counted distributions hold up at the largest samples they serve: the p of the most extreme W
// for 49 against 49 is 2 / C(98, 49), and one near the middle is R's.
TEST(WilcoxonTest, ExactRankSumAtItsLargestSamples)
{
    const std::vector<double> Low = Evens(1, 49);
    const std::vector<double> High = Evens(50, 98);
    const TTestResult Extreme = RankSum(Low, High);
    EXPECT_EQ(Extreme.Statistic, 0);
    double Choose = 1; // C(98, 49)
    for (int K = 1; K <= 49; ++K)
        Choose = Choose * (49 + K) / K;
    EXPECT_NEAR(Extreme.P, 2 / Choose, 1e-9 * 2 / Choose);
    const TTestResult Middle = RankSum(Evens(1, 49), Evens(1, 49, 1));
    EXPECT_EQ(Middle.Statistic, 1176);
    EXPECT_NEAR(Middle.P, 0.86521035715281525, 1e-12);
}
