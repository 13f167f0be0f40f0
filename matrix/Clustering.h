#pragma once

#include <cstddef>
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

// The distances between every two of Count items, kept once per pair: row I holds the pairs
// (I, J) with J > I, one row after the other, so n items take n (n - 1) / 2 numbers.
struct TPairDistances
{
    int Count = 0;
    std::vector<double> Values;

    explicit TPairDistances(int aCount = 0);
    double& At(int I, int J) { return Values[Index(I, J)]; }
    double At(int I, int J) const { return Values[Index(I, J)]; }

private:
    std::size_t Index(int I, int J) const;
};

// The correlation distance 1 - r (Pearson) of two profiles, taken over the positions where both
// have a finite number. With fewer than three such positions, or no spread in either profile
// there, the profiles count as unrelated (distance 1).
double CorrelationDistance(const std::vector<double>& A, const std::vector<double>& B);

// CorrelationDistance between every two profiles. Two complete profiles of one length go through
// their standardised forms (one product per pair), which agrees with CorrelationDistance to
// rounding; any other pair is worked out by CorrelationDistance itself.
TPairDistances CorrelationDistances(const std::vector<std::vector<double>>& Profiles);

// Average-linkage hierarchical clustering. Each step joins the two closest clusters; at equal
// distances the pair whose first leaves come first in the given order wins, and the side with the
// earlier first leaf is drawn on the left, so the tree and the order depend on the numbers and the
// given order alone. The joins are listed by height, ties in that same pair order.
TClusterTree AverageLinkageOfDistances(TPairDistances Distances);
// The same on the correlation distances of the profiles.
TClusterTree AverageLinkage(const std::vector<std::vector<double>>& Profiles);
