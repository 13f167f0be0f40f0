#pragma once

#include <vector>

// Benjamini-Hochberg q values, as R's p.adjust(p, "BH"): for the p values sorted from the largest
// down, the running minimum of p m / rank, at most 1, where m counts the p values that are not
// NaN. A NaN p (a test that did not run) stays NaN and is not counted. At equal p values every one
// gets the same q. Sorting makes it n log n.
std::vector<double> BenjaminiHochberg(const std::vector<double>& P);
