#pragma once

#include "matrix/stats/TestResult.h"

#include <vector>

// Wilcoxon's rank tests as R's wilcox.test computes them, two-sided. The p value is exact when
// there are fewer than 50 values (in each sample, for the rank-sum) and no ties (and, for the
// signed rank, no zeros); otherwise it comes from the normal approximation with the tie correction
// of the variance and a continuity correction of one half. The exact distributions are counted:
// the signed rank's in n^3 / 4 additions, the rank-sum's in about (n A n B)^2 / 4.

// The signed-rank test of D against 0 (paired, when D holds differences). V is the sum of the
// ranks of |d| (ties averaged) of the positive values; zeros are dropped first. It does not run
// with fewer than two values or when the variance of V is nil (every value zero).
TTestResult SignedRank(const std::vector<double>& D);

// The rank-sum test of A against B. W is the sum of the ranks of A in both samples together
// (ties averaged) less n A (n A + 1) / 2. It does not run when a sample has fewer than two
// values or when the variance of W is nil (every value equal).
TTestResult RankSum(const std::vector<double>& A, const std::vector<double>& B);
