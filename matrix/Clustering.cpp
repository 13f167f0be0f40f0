#include "matrix/Clustering.h"

#include <algorithm>
#include <cmath>
#include <limits>

double CorrelationDistance(const std::vector<double>& A, const std::vector<double>& B)
{
    const std::size_t Size = std::min(A.size(), B.size());
    double SumA = 0;
    double SumB = 0;
    int N = 0;
    for (std::size_t I = 0; I < Size; ++I)
        if (std::isfinite(A[I]) && std::isfinite(B[I])) {
            SumA += A[I];
            SumB += B[I];
            ++N;
        }
    if (N < 3)
        return 1;
    const double MeanA = SumA / N;
    const double MeanB = SumB / N;
    double Cross = 0;
    double SquaresA = 0;
    double SquaresB = 0;
    for (std::size_t I = 0; I < Size; ++I)
        if (std::isfinite(A[I]) && std::isfinite(B[I])) {
            Cross += (A[I] - MeanA) * (B[I] - MeanB);
            SquaresA += (A[I] - MeanA) * (A[I] - MeanA);
            SquaresB += (B[I] - MeanB) * (B[I] - MeanB);
        }
    if (SquaresA <= 0 || SquaresB <= 0)
        return 1;
    const double R = Cross / std::sqrt(SquaresA * SquaresB);
    return 1 - std::clamp(R, -1.0, 1.0);
}

namespace {

// A cluster still open for joining: its node, size, first leaf (the smallest position among
// its leaves, which decides ties) and leaves in drawing order.
struct TOpenCluster
{
    int Node = 0;
    int Size = 1;
    int First = 0;
    std::vector<int> Leaves;
};

} // namespace

// The distances between open clusters are kept in a full matrix and updated after each join by
// the size-weighted mean of the two joined rows, which is exactly the average linkage; a search
// for the closest pair per step gives n^3 / 6 comparisons, well under a second for a few hundred.
TClusterTree AverageLinkage(const std::vector<std::vector<double>>& Profiles)
{
    const int N = static_cast<int>(Profiles.size());
    TClusterTree Tree;
    Tree.Leaves = N;
    const auto Index
        = [N](int I, int J) { return static_cast<std::size_t>(I) * std::size_t(N) + std::size_t(J); };
    std::vector<double> Distance(static_cast<std::size_t>(N) * std::size_t(N), 0);
    for (int I = 0; I < N; ++I)
        for (int J = I + 1; J < N; ++J)
            Distance[Index(I, J)] = Distance[Index(J, I)]
                = CorrelationDistance(Profiles[std::size_t(I)], Profiles[std::size_t(J)]);
    std::vector<TOpenCluster> Open;
    for (int I = 0; I < N; ++I)
        Open.push_back({I, 1, I, {I}});
    // Slot I of Open keeps row I of Distance; a joined pair lives on in the lower slot.
    std::vector<int> Slots(static_cast<std::size_t>(N));
    for (int I = 0; I < N; ++I)
        Slots[std::size_t(I)] = I;
    while (Slots.size() > 1) {
        double Best = std::numeric_limits<double>::infinity();
        std::size_t BestA = 0;
        std::size_t BestB = 1;
        // Slots stay in the order of their clusters' first leaves, so the first pair found at
        // the smallest distance is the one whose first leaves come first.
        for (std::size_t A = 0; A < Slots.size(); ++A)
            for (std::size_t B = A + 1; B < Slots.size(); ++B) {
                const double D = Distance[Index(Slots[A], Slots[B])];
                if (D < Best) {
                    Best = D;
                    BestA = A;
                    BestB = B;
                }
            }
        const int SA = Slots[BestA];
        const int SB = Slots[BestB];
        TOpenCluster& Left = Open[std::size_t(SA)];
        TOpenCluster& Right = Open[std::size_t(SB)];
        Tree.Merges.push_back({Left.Node, Right.Node, Best});
        for (const int S : Slots) {
            if (S == SA || S == SB)
                continue;
            const double D = (Left.Size * Distance[Index(SA, S)] + Right.Size * Distance[Index(SB, S)])
                / (Left.Size + Right.Size);
            Distance[Index(SA, S)] = Distance[Index(S, SA)] = D;
        }
        Left.Node = N + static_cast<int>(Tree.Merges.size()) - 1;
        Left.Size += Right.Size;
        Left.Leaves.insert(Left.Leaves.end(), Right.Leaves.begin(), Right.Leaves.end());
        Slots.erase(Slots.begin() + std::ptrdiff_t(BestB));
    }
    if (N > 0)
        Tree.Order = Open[std::size_t(Slots.front())].Leaves;
    return Tree;
}
