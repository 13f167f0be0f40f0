#pragma once

#include <vector>

// One join of average-linkage clustering: two nodes become node Leaves + its position in
// Merges. A node below Leaves is the leaf of that position.
struct TClusterMerge
{
    int Left = 0;
    int Right = 0;
    double Height = 0; // the average distance between the leaves of the two sides
};

struct TClusterTree
{
    int Leaves = 0;
    std::vector<TClusterMerge> Merges;
    std::vector<int> Order; // the leaves as the tree draws them, left to right
};

// The correlation distance 1 - r (Pearson) of two profiles, taken over the positions where both
// have a finite number. With fewer than three such positions, or no spread in either profile
// there, the profiles count as unrelated (distance 1).
double CorrelationDistance(const std::vector<double>& A, const std::vector<double>& B);

// Average-linkage hierarchical clustering of the profiles on the correlation distance. Each step
// joins the two closest clusters; at equal distances the pair whose first leaves come first in
// the given order wins, and the side with the earlier first leaf is drawn on the left, so the
// tree and the order depend on the numbers and the given order alone.
TClusterTree AverageLinkage(const std::vector<std::vector<double>>& Profiles);
