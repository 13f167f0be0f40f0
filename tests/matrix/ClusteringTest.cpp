#include "matrix/Clustering.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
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

// Average linkage as the plain full search does it: at every step the closest pair of open
// clusters, the first one met in the order of their first leaves at equal distance, the earlier
// side on the left.
TClusterTree FullSearch(const TPairDistances& Given)
{
    struct TOpen
    {
        int Node;
        int Size;
        std::vector<int> Leaves;
    };
    const int N = Given.Count;
    std::vector<std::vector<double>> D(std::size_t(N), std::vector<double>(std::size_t(N), 0));
    std::vector<TOpen> Open;
    for (int I = 0; I < N; ++I) {
        Open.push_back({I, 1, {I}});
        for (int J = 0; J < N; ++J)
            if (I != J)
                D[std::size_t(I)][std::size_t(J)] = Given.At(I, J);
    }
    TClusterTree Tree;
    Tree.Leaves = N;
    while (Open.size() > 1) {
        std::size_t A = 0;
        std::size_t B = 1;
        for (std::size_t I = 0; I < Open.size(); ++I)
            for (std::size_t J = I + 1; J < Open.size(); ++J)
                if (D[I][J] < D[A][B]) {
                    A = I;
                    B = J;
                }
        Tree.Merges.push_back({Open[A].Node, Open[B].Node, D[A][B]});
        for (std::size_t K = 0; K < Open.size(); ++K)
            if (K != A && K != B)
                D[A][K] = D[K][A]
                    = (Open[A].Size * D[A][K] + Open[B].Size * D[B][K]) / (Open[A].Size + Open[B].Size);
        Open[A].Node = N + int(Tree.Merges.size()) - 1;
        Open[A].Size += Open[B].Size;
        Open[A].Leaves.insert(Open[A].Leaves.end(), Open[B].Leaves.begin(), Open[B].Leaves.end());
        Open.erase(Open.begin() + std::ptrdiff_t(B));
        D.erase(D.begin() + std::ptrdiff_t(B));
        for (std::vector<double>& Row : D)
            Row.erase(Row.begin() + std::ptrdiff_t(B));
    }
    if (N > 0)
        Tree.Order = Open.front().Leaves;
    return Tree;
}

void ExpectSameTree(const TClusterTree& Found, const TClusterTree& Expected)
{
    EXPECT_EQ(Found.Leaves, Expected.Leaves);
    EXPECT_EQ(Found.Order, Expected.Order);
    ASSERT_EQ(Found.Merges.size(), Expected.Merges.size());
    for (std::size_t K = 0; K < Found.Merges.size(); ++K) {
        SCOPED_TRACE(K);
        EXPECT_EQ(Found.Merges[K].Left, Expected.Merges[K].Left);
        EXPECT_EQ(Found.Merges[K].Right, Expected.Merges[K].Right);
        EXPECT_NEAR(Found.Merges[K].Height, Expected.Merges[K].Height, 1e-12);
    }
}

std::vector<std::vector<double>> RandomProfiles(int Count, int Length, unsigned Seed, double GapShare)
{
    std::mt19937 Random(Seed);
    std::normal_distribution<double> Value(0, 1);
    std::uniform_real_distribution<double> Share(0, 1);
    std::vector<std::vector<double>> Profiles(
        static_cast<std::size_t>(Count), std::vector<double>(static_cast<std::size_t>(Length)));
    for (std::vector<double>& Profile : Profiles)
        for (double& V : Profile)
            V = Share(Random) < GapShare ? Gap : Value(Random);
    return Profiles;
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

// The chain finds the joins in another order than the full search; the tree, its heights, the
// order of its joins and of its leaves must come out the same, ties included.
TEST(ClusteringTest, SameTreeAsTheFullSearch)
{
    const std::vector<double> Up {1, 2, 3, 4};
    const std::vector<double> Down {4, 3, 2, 1};
    const std::vector<double> Zigzag {1, 3, 1, 3};
    const std::vector<double> Flat {2, 2, 2, 2};
    const std::vector<double> Gaps {Gap, 1, Gap, 2};
    struct TCase
    {
        const char* Name;
        std::vector<std::vector<double>> Profiles;
    };
    const std::vector<TCase> Cases {
        {"two", {Up, Down}},
        {"all the same", {Up, Up, Up, Up, Up, Up}},
        {"two shapes interleaved", {Up, Zigzag, Up, Zigzag, Up, Zigzag, Up}},
        {"mirrored pairs", {Down, Up, Down, Up, Zigzag}},
        {"unrelated: flat and gapped", {Flat, Gaps, Flat, Up, Gaps, Flat}},
        {"every tie at once", {Zigzag, Flat, Up, Down, Up, Gaps, Zigzag, Down, Flat, Up}},
        {"random 3", RandomProfiles(3, 6, 1, 0)},
        {"random 17 with gaps", RandomProfiles(17, 8, 2, 0.15)},
        {"random 60", RandomProfiles(60, 12, 3, 0)},
        {"random 150 with gaps", RandomProfiles(150, 20, 4, 0.05)},
        {"random, short profiles tie often", RandomProfiles(40, 3, 5, 0.2)},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ExpectSameTree(AverageLinkage(Case.Profiles), FullSearch(CorrelationDistances(Case.Profiles)));
    }
}

// Distances drawn from a few values make ties at every level, between leaves and between joined
// clusters.
TEST(ClusteringTest, SameTreeAsTheFullSearchOnTiedDistances)
{
    const std::vector<double> Levels {0.25, 0.5, 1, 2};
    for (const int N : {2, 5, 9, 16, 33, 64}) {
        SCOPED_TRACE(N);
        std::mt19937 Random {unsigned(N)};
        std::uniform_int_distribution<std::size_t> Pick(0, Levels.size() - 1);
        TPairDistances Distances(N);
        for (double& D : Distances.Values)
            D = Levels[Pick(Random)];
        ExpectSameTree(AverageLinkageOfDistances(Distances), FullSearch(Distances));
    }
}

TEST(ClusteringTest, DistancesAgreeWithThePairwiseForm)
{
    const std::vector<std::vector<double>> Profiles = RandomProfiles(30, 9, 6, 0.1);
    const TPairDistances Distances = CorrelationDistances(Profiles);
    for (int I = 0; I < 30; ++I)
        for (int J = I + 1; J < 30; ++J)
            EXPECT_NEAR(Distances.At(I, J),
                CorrelationDistance(Profiles[std::size_t(I)], Profiles[std::size_t(J)]), 1e-12);
}

// hclust(as.dist(1 - cor(t(m))), "average") in R 4.2 on these seven profiles.
TEST(ClusteringTest, HeightsAsRGivesThem)
{
    const std::vector<std::vector<double>> Profiles {{1, 2, 3, 4, 5}, {2, 1, 4, 3, 6}, {5, 3, 1, 2, 0},
        {1, 3, 2, 5, 4}, {0, 2, 2, 3, 9}, {4, 4, 1, 0, 2}, {3, 1, 2, 2, 1}};
    const std::vector<double> Heights {0.121724689310054, 0.174838181469579, 0.347561745698740,
        0.423425604270651, 0.663615165834970, 1.612287885196160};
    const TClusterTree Tree = AverageLinkage(Profiles);
    ASSERT_EQ(Tree.Merges.size(), Heights.size());
    for (std::size_t K = 0; K < Heights.size(); ++K)
        EXPECT_NEAR(Tree.Merges[K].Height, Heights[K], 1e-12);
    EXPECT_EQ(Tree.Order, (std::vector<int> {0, 4, 1, 3, 2, 6, 5}));
}
