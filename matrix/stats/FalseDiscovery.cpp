/*
 * Sorts the positions of the p values that are not NaN by p, largest first, then walks them
 * keeping a running minimum that starts at 1, and writes each q back at its p's position.
 */
#include "matrix/stats/FalseDiscovery.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

std::vector<double> BenjaminiHochberg(const std::vector<double>& P)
{
    std::vector<double> Q(P.size(), std::numeric_limits<double>::quiet_NaN());
    std::vector<std::size_t> Order;
    for (std::size_t I = 0; I < P.size(); ++I)
        if (!std::isnan(P[I]))
            Order.push_back(I);
    std::stable_sort(Order.begin(), Order.end(), [&](std::size_t A, std::size_t B) { return P[A] > P[B]; });
    const double M = double(Order.size());
    double Lowest = 1;
    for (std::size_t At = 0; At < Order.size(); ++At) {
        const double Rank = M - double(At);
        // For example, with p values 0.04, 0.03 and 0.01, M is 3. The q values are 0.04, then
        // min(0.04, 0.045) = 0.04, then 0.03.
        Lowest = std::min(Lowest, P[Order[At]] * M / Rank);
        Q[Order[At]] = Lowest;
    }
    return Q;
}
