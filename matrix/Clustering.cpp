#include "matrix/Clustering.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <tuple>

TPairDistances::TPairDistances(int aCount)
    : Count(aCount)
    , Values(std::size_t(aCount) * std::size_t(std::max(aCount - 1, 0)) / 2)
{ }

std::size_t TPairDistances::Index(int I, int J) const
{
    if (I > J)
        std::swap(I, J);
    const std::size_t Row = std::size_t(I);
    return Row * std::size_t(Count) - Row * (Row + 1) / 2 + std::size_t(J - I - 1);
}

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

// A complete profile centred on its mean and scaled to length 1, so that Pearson's r of two of
// them is their dot product. Empty when the profile has a gap, fewer than three numbers or no
// spread: those pairs take the general way.
std::vector<double> Standardised(const std::vector<double>& Profile)
{
    if (Profile.size() < 3
        || !std::all_of(Profile.begin(), Profile.end(), [](double V) { return std::isfinite(V); }))
        return {};
    double Sum = 0;
    for (const double V : Profile)
        Sum += V;
    const double Mean = Sum / double(Profile.size());
    double Squares = 0;
    for (const double V : Profile)
        Squares += (V - Mean) * (V - Mean);
    if (Squares <= 0)
        return {};
    const double Scale = 1 / std::sqrt(Squares);
    std::vector<double> Result(Profile.size());
    for (std::size_t I = 0; I < Profile.size(); ++I)
        Result[I] = (Profile[I] - Mean) * Scale;
    return Result;
}

// Four running sums let the processor overlap the additions.
double Dot(const std::vector<double>& A, const std::vector<double>& B)
{
    double Sums[4] = {0, 0, 0, 0};
    const std::size_t Size = A.size();
    std::size_t I = 0;
    for (; I + 4 <= Size; I += 4)
        for (std::size_t K = 0; K < 4; ++K)
            Sums[K] += A[I + K] * B[I + K];
    for (; I < Size; ++I)
        Sums[0] += A[I] * B[I];
    return (Sums[0] + Sums[1]) + (Sums[2] + Sums[3]);
}

// A join as the nearest-neighbour chain finds it: the slots (first leaves) of its two sides, the
// lower one first, the nodes they were when joined (leaves, then joins in the order found) and the
// height.
struct TFoundJoin
{
    int First = 0;
    int Second = 0;
    int FirstNode = 0;
    int SecondNode = 0;
    double Height = 0;
};

// Average linkage by the nearest-neighbour chain. Clusters are ordered by the key (distance, lower
// first leaf, higher first leaf); every pair has its own key, and average linkage never brings a
// joined cluster closer to a third than the nearer of its two sides was. So the chain, which
// follows each cluster's nearest neighbour under that key until two are each other's nearest,
// joins exactly the pairs the full search joins, in another order. A cluster lives in the slot
// of its first leaf; the rows of a joined pair are merged into the lower slot by the size-weighted
// mean, as the full search does. O(n^2) time, and the pair distances as the only large memory.
std::vector<TFoundJoin> FollowChain(TPairDistances& Distances)
{
    const int N = Distances.Count;
    std::vector<int> Open(static_cast<std::size_t>(N));
    std::vector<int> Size(std::size_t(N), 1);
    std::vector<int> Node(static_cast<std::size_t>(N));
    for (int I = 0; I < N; ++I)
        Open[std::size_t(I)] = Node[std::size_t(I)] = I;
    std::vector<char> InChain(std::size_t(N), 0);
    std::vector<int> Chain;
    std::vector<TFoundJoin> Joins;
    while (Open.size() > 1) {
        if (Chain.empty()) {
            Chain.push_back(Open.front());
            InChain[std::size_t(Open.front())] = 1;
        }
        const int X = Chain.back();
        // Open is in slot order, so at equal distance the first one met has the smaller key.
        int Nearest = -1;
        double Best = 0;
        for (const int S : Open) {
            if (S == X)
                continue;
            const double D = Distances.At(X, S);
            if (Nearest < 0 || D < Best) {
                Nearest = S;
                Best = D;
            }
        }
        const int Previous = Chain.size() > 1 ? Chain[Chain.size() - 2] : -1;
        if (Nearest != Previous) {
            // Rounding can, in the last bit, bring a join closer to a cluster already in the chain
            // than its old neighbour was; the chain then restarts from that cluster.
            if (InChain[std::size_t(Nearest)]) {
                while (Chain.back() != Nearest) {
                    InChain[std::size_t(Chain.back())] = 0;
                    Chain.pop_back();
                }
            } else {
                Chain.push_back(Nearest);
                InChain[std::size_t(Nearest)] = 1;
            }
            continue;
        }
        Chain.resize(Chain.size() - 2);
        InChain[std::size_t(X)] = InChain[std::size_t(Previous)] = 0;
        const int A = std::min(X, Previous);
        const int B = std::max(X, Previous);
        Joins.push_back({A, B, Node[std::size_t(A)], Node[std::size_t(B)], Best});
        const int SizeA = Size[std::size_t(A)];
        const int SizeB = Size[std::size_t(B)];
        for (const int S : Open)
            if (S != A && S != B)
                Distances.At(A, S)
                    = (SizeA * Distances.At(A, S) + SizeB * Distances.At(B, S)) / (SizeA + SizeB);
        Size[std::size_t(A)] += SizeB;
        Node[std::size_t(A)] = N + int(Joins.size()) - 1;
        Open.erase(std::lower_bound(Open.begin(), Open.end(), B));
    }
    return Joins;
}

// Lists the joins as the full search makes them: always the lowest key among the joins whose
// sides are already formed. Keys grow along the full search, so this is the order by key, and a
// join whose rounded height came out a bit below a part's still follows that part.
TClusterTree InSearchOrder(int N, const std::vector<TFoundJoin>& Joins)
{
    TClusterTree Tree;
    Tree.Leaves = N;
    const std::size_t JoinCount = Joins.size();
    std::vector<int> Parent(JoinCount, -1);
    std::vector<int> Waiting(JoinCount, 0);
    for (std::size_t K = 0; K < JoinCount; ++K)
        for (const int Side : {Joins[K].FirstNode, Joins[K].SecondNode})
            if (Side >= N) {
                Parent[std::size_t(Side - N)] = int(K);
                ++Waiting[K];
            }
    using TKey = std::tuple<double, int, int, int>;
    std::priority_queue<TKey, std::vector<TKey>, std::greater<>> Ready;
    for (std::size_t K = 0; K < JoinCount; ++K)
        if (Waiting[K] == 0)
            Ready.emplace(Joins[K].Height, Joins[K].First, Joins[K].Second, int(K));
    std::vector<int> Renamed(JoinCount);
    const auto Final = [&](int Found) { return Found < N ? Found : Renamed[std::size_t(Found - N)]; };
    while (!Ready.empty()) {
        const int K = std::get<3>(Ready.top());
        Ready.pop();
        const TFoundJoin& Join = Joins[std::size_t(K)];
        Tree.Merges.push_back({Final(Join.FirstNode), Final(Join.SecondNode), Join.Height});
        Renamed[std::size_t(K)] = N + int(Tree.Merges.size()) - 1;
        const int Up = Parent[std::size_t(K)];
        if (Up >= 0 && --Waiting[std::size_t(Up)] == 0)
            Ready.emplace(Joins[std::size_t(Up)].Height, Joins[std::size_t(Up)].First,
                Joins[std::size_t(Up)].Second, Up);
    }
    return Tree;
}

// The leaves from left to right: each join draws its left side first.
std::vector<int> LeafOrder(const TClusterTree& Tree)
{
    std::vector<int> Order;
    if (Tree.Leaves == 0)
        return Order;
    std::vector<int> Pending {Tree.Leaves + int(Tree.Merges.size()) - 1};
    while (!Pending.empty()) {
        const int Node = Pending.back();
        Pending.pop_back();
        if (Node < Tree.Leaves) {
            Order.push_back(Node);
            continue;
        }
        const TClusterMerge& Merge = Tree.Merges[std::size_t(Node - Tree.Leaves)];
        Pending.push_back(Merge.Right);
        Pending.push_back(Merge.Left);
    }
    return Order;
}

} // namespace

TPairDistances CorrelationDistances(const std::vector<std::vector<double>>& Profiles)
{
    const int N = int(Profiles.size());
    TPairDistances Distances(N);
    std::vector<std::vector<double>> Standard;
    Standard.reserve(Profiles.size());
    for (const std::vector<double>& Profile : Profiles)
        Standard.push_back(Standardised(Profile));
    for (int I = 0; I < N; ++I) {
        const std::vector<double>& A = Standard[std::size_t(I)];
        for (int J = I + 1; J < N; ++J) {
            const std::vector<double>& B = Standard[std::size_t(J)];
            Distances.At(I, J) = !A.empty() && A.size() == B.size()
                ? 1 - std::clamp(Dot(A, B), -1.0, 1.0)
                : CorrelationDistance(Profiles[std::size_t(I)], Profiles[std::size_t(J)]);
        }
    }
    return Distances;
}

TClusterTree AverageLinkageOfDistances(TPairDistances Distances)
{
    const int N = Distances.Count;
    TClusterTree Tree = InSearchOrder(N, FollowChain(Distances));
    Tree.Order = LeafOrder(Tree);
    return Tree;
}

TClusterTree AverageLinkage(const std::vector<std::vector<double>>& Profiles)
{
    return AverageLinkageOfDistances(CorrelationDistances(Profiles));
}
