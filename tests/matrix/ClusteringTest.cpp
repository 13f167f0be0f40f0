#include "matrix/Clustering.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <tuple>

namespace {

const double Gap = std::numeric_limits<double>::quiet_NaN();

// Whether the positions of Members in Order form one unbroken run.
bool Together(const std::vector<int>& Order, const std::set<int>& Members)
{
    std::vector<std::size_t> At;
    for (std::size_t I = 0; I < Order.size(); ++I)
        if (Members.count(Order[I]))
            At.push_back(I);
    return At.size() == Members.size() && At.back() - At.front() + 1 == At.size();
}

} // namespace

TEST(ClusteringTest, CorrelationDistanceLeavesOutMissingPairs)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> A, B;
        double Expected;
    };
    const std::vector<TCase> Cases {
        {"same shape", {1, 2, 3, 4}, {10, 20, 30, 40}, 0},
        {"mirrored", {1, 2, 3, 4}, {4, 3, 2, 1}, 2},
        {"a gap on each side is left out", {1, Gap, 3, 4, 8}, {2, 5, Gap, 8, 16}, 0},
        {"fewer than three pairs", {1, 2, Gap}, {Gap, 2, 3}, 1},
        {"no spread", {1, 1, 1}, {1, 2, 3}, 1},
        {"uncorrelated", {1, -1, 1, -1}, {1, 1, -1, -1}, 1},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_NEAR(CorrelationDistance(Case.A, Case.B), Case.Expected, 1e-12);
    }
}

// Six analytes in two planted groups, interleaved by name: 0, 2 and 4 follow one pattern over ten
// subjects, 1, 3 and 5 another that is unrelated to it; each with its own scale, offset and a
// little noise, and one with missing cells.
TEST(ClusteringTest, PlantedGroupsComeOutTogether)
{
    const std::vector<double> P {0, 1, 0, 2, 0, 1, 3, 0, 1, 0};
    const std::vector<double> Q {1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    const std::vector<double> Noise {0.05, -0.03, 0.02, -0.04, 0.01, 0.03, -0.02, 0.04, -0.01, 0};
    std::vector<std::vector<double>> Profiles;
    for (int I = 0; I < 6; ++I) {
        std::vector<double> Row;
        for (std::size_t J = 0; J < P.size(); ++J) {
            const double Base = I % 2 ? Q[J] : P[J];
            Row.push_back((1 + I) * Base + I + Noise[(J + std::size_t(I)) % Noise.size()]);
        }
        Profiles.push_back(Row);
    }
    Profiles[3][2] = Gap;
    Profiles[3][7] = Gap;
    const TClusterTree Tree = AverageLinkage(Profiles);
    ASSERT_EQ(Tree.Order.size(), 6u);
    EXPECT_TRUE(Together(Tree.Order, {0, 2, 4}));
    EXPECT_TRUE(Together(Tree.Order, {1, 3, 5}));
    ASSERT_EQ(Tree.Merges.size(), 5u);
    // The last join is between the groups and far higher than the joins within them.
    EXPECT_GT(Tree.Merges.back().Height, 0.5);
    EXPECT_LT(Tree.Merges[3].Height, 0.05);
    for (std::size_t I = 1; I < Tree.Merges.size(); ++I)
        EXPECT_LE(Tree.Merges[I - 1].Height, Tree.Merges[I].Height);
}

// Four rankings of five values, whose distances 1 - r are sums of squared rank differences / 20:
// d(A,B) = 0.1, d(A,C) = 0.2, d(B,C) = 0.4, d(D,A) = 1.8, d(D,B) = 1.6, d(D,C) = 2.0. A and B join
// first, C joins them at (0.2 + 0.4) / 2 = 0.3, and D joins the three at the mean over all its
// pairs, (1.8 + 1.6 + 2.0) / 3 = 1.8, as R's hclust(d, "average") gives; weighting the two sides
// of the earlier join alike would give ((1.8 + 1.6) / 2 + 2.0) / 2 = 1.85.
TEST(ClusteringTest, AJoinIsTheMeanOverAllPairsOfLeaves)
{
    const TClusterTree Tree
        = AverageLinkage({{1, 2, 3, 4, 5}, {2, 1, 3, 4, 5}, {1, 3, 2, 5, 4}, {5, 3, 4, 1, 2}});
    ASSERT_EQ(Tree.Merges.size(), 3u);
    const std::vector<std::tuple<int, int, double>> Expected = {{0, 1, 0.1}, {4, 2, 0.3}, {5, 3, 1.8}};
    for (std::size_t I = 0; I < Expected.size(); ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Tree.Merges[I].Left, std::get<0>(Expected[I]));
        EXPECT_EQ(Tree.Merges[I].Right, std::get<1>(Expected[I]));
        EXPECT_NEAR(Tree.Merges[I].Height, std::get<2>(Expected[I]), 1e-12);
    }
    EXPECT_EQ(Tree.Order, (std::vector<int> {0, 1, 2, 3}));
}

TEST(ClusteringTest, TiesGoToTheGivenOrder)
{
    const std::vector<double> Same {1, 2, 3};
    const TClusterTree Tree = AverageLinkage({Same, Same, Same, Same});
    EXPECT_EQ(Tree.Order, (std::vector<int> {0, 1, 2, 3}));
    ASSERT_EQ(Tree.Merges.size(), 3u);
    EXPECT_EQ(Tree.Merges[0].Left, 0);
    EXPECT_EQ(Tree.Merges[0].Right, 1);
    EXPECT_EQ(Tree.Merges[1].Left, 4);
    EXPECT_EQ(Tree.Merges[1].Right, 2);
    // Unrelated profiles (distance 1 everywhere) are joined in the given order as well.
    const TClusterTree Flat = AverageLinkage({{1, 2, 3}, {1, 1, 1}, {Gap, Gap, Gap}});
    EXPECT_EQ(Flat.Order, (std::vector<int> {0, 1, 2}));
    EXPECT_TRUE(AverageLinkage({}).Order.empty());
    EXPECT_EQ(AverageLinkage({{1.0}}).Order, (std::vector<int> {0}));
}
