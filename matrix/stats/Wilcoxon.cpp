#include "matrix/stats/Wilcoxon.h"

#include <algorithm>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <numeric>

namespace {

const std::size_t ExactBelow = 50;

// The ranks of Values (1 for the smallest), tied values sharing the mean of their ranks, and the
// sum over each run of t tied values of t^3 - t, which the normal approximation's variance needs.
struct TRanks
{
    std::vector<double> Rank;
    double TieTerm = 0;

    bool Ties() const { return TieTerm > 0; }
};

TRanks RankOf(const std::vector<double>& Values)
{
    std::vector<std::size_t> Order(Values.size());
    std::iota(Order.begin(), Order.end(), 0);
    std::stable_sort(
        Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return Values[A] < Values[B]; });
    TRanks Ranks;
    Ranks.Rank.resize(Values.size());
    for (std::size_t First = 0; First < Order.size();) {
        std::size_t End = First + 1;
        while (End < Order.size() && Values[Order[End]] == Values[Order[First]])
            ++End;
        const double Shared = (double(First + 1) + double(End)) / 2;
        for (std::size_t I = First; I < End; ++I)
            Ranks.Rank[Order[I]] = Shared;
        const double T = double(End - First);
        Ranks.TieTerm += T * T * T - T;
        First = End;
    }
    return Ranks;
}

// The number of subsets of the ranks 1..N whose sum is s, for every s from 0 to N (N + 1) / 2: the
// null distribution of V, every sign pattern being equally likely.
std::vector<double> SignedRankCounts(int N)
{
    std::vector<double> Counts(std::size_t(N * (N + 1) / 2 + 1), 0.0);
    Counts[0] = 1;
    for (int Rank = 1; Rank <= N; ++Rank)
        for (std::size_t S = Counts.size() - 1; S >= std::size_t(Rank); --S)
            Counts[S] += Counts[S - std::size_t(Rank)];
    return Counts;
}

// The number of ways of drawing M of M + N ranks whose W (their sum less M (M + 1) / 2) is w, for
// every w from 0 to M N: the null distribution of W. F(m, n) is F(m - 1, n) shifted by n (the
// largest rank drawn) plus F(m, n - 1) (the largest rank left); rows of m are kept two at a time.
std::vector<double> RankSumCounts(int M, int N)
{
    std::vector<std::vector<double>> Previous(std::size_t(N + 1), std::vector<double> {1.0});
    for (int A = 1; A <= M; ++A) {
        std::vector<std::vector<double>> Row(std::size_t(N + 1));
        Row[0] = {1.0};
        for (int B = 1; B <= N; ++B) {
            std::vector<double>& F = Row[std::size_t(B)];
            F.assign(std::size_t(A * B + 1), 0.0);
            const std::vector<double>& Drawn = Previous[std::size_t(B)];
            for (std::size_t W = 0; W < Drawn.size(); ++W)
                F[W + std::size_t(B)] += Drawn[W];
            const std::vector<double>& Left = Row[std::size_t(B - 1)];
            for (std::size_t W = 0; W < Left.size(); ++W)
                F[W] += Left[W];
        }
        Previous = std::move(Row);
    }
    return Previous[std::size_t(N)];
}

// R's two-sided exact p: twice the smaller tail at the statistic, at most 1. Statistic is whole,
// since there are no ties.
double ExactP(const std::vector<double>& Counts, double Statistic)
{
    const double Total = std::accumulate(Counts.begin(), Counts.end(), 0.0);
    const auto At = std::size_t(std::lround(Statistic));
    const double Middle = double(Counts.size() - 1) / 2;
    const double Tail = Statistic > Middle
        ? std::accumulate(Counts.begin() + std::ptrdiff_t(At), Counts.end(), 0.0)
        : std::accumulate(Counts.begin(), Counts.begin() + std::ptrdiff_t(At + 1), 0.0);
    return std::min(1.0, 2 * Tail / Total);
}

// The normal approximation with the continuity correction, two-sided; NaN when the variance is nil.
double NormalP(double Statistic, double Expected, double Variance)
{
    if (!(Variance > 0))
        return std::numeric_limits<double>::quiet_NaN();
    double Z = Statistic - Expected;
    Z = (Z - (Z > 0 ? 0.5 : Z < 0 ? -0.5 : 0.0)) / std::sqrt(Variance);
    const boost::math::normal Normal;
    return std::min(1.0, 2 * boost::math::cdf(boost::math::complement(Normal, std::fabs(Z))));
}

} // namespace

TTestResult SignedRank(const std::vector<double>& D)
{
    if (D.size() < 2)
        return {};
    std::vector<double> NonZero;
    std::copy_if(D.begin(), D.end(), std::back_inserter(NonZero), [](double V) { return V != 0; });
    std::vector<double> Sizes(NonZero.size());
    std::transform(NonZero.begin(), NonZero.end(), Sizes.begin(), [](double V) { return std::fabs(V); });
    const TRanks Ranks = RankOf(Sizes);
    double V = 0;
    for (std::size_t I = 0; I < NonZero.size(); ++I)
        if (NonZero[I] > 0)
            V += Ranks.Rank[I];
    const double N = double(NonZero.size());
    const bool Zeros = NonZero.size() < D.size();
    if (NonZero.size() < ExactBelow && !Ranks.Ties() && !Zeros)
        return {V, ExactP(SignedRankCounts(int(NonZero.size())), V)};
    const double Variance = N * (N + 1) * (2 * N + 1) / 24 - Ranks.TieTerm / 48;
    const double P = NormalP(V, N * (N + 1) / 4, Variance);
    return std::isnan(P) ? TTestResult {} : TTestResult {V, P};
}

TTestResult RankSum(const std::vector<double>& A, const std::vector<double>& B)
{
    if (A.size() < 2 || B.size() < 2)
        return {};
    std::vector<double> Both = A;
    Both.insert(Both.end(), B.begin(), B.end());
    const TRanks Ranks = RankOf(Both);
    const double NA = double(A.size());
    const double NB = double(B.size());
    const double W = std::accumulate(Ranks.Rank.begin(), Ranks.Rank.begin() + std::ptrdiff_t(A.size()), 0.0)
        - NA * (NA + 1) / 2;
    if (A.size() < ExactBelow && B.size() < ExactBelow && !Ranks.Ties())
        return {W, ExactP(RankSumCounts(int(A.size()), int(B.size())), W)};
    const double Variance = NA * NB / 12 * ((NA + NB + 1) - Ranks.TieTerm / ((NA + NB) * (NA + NB - 1)));
    const double P = NormalP(W, NA * NB / 2, Variance);
    return std::isnan(P) ? TTestResult {} : TTestResult {W, P};
}
