#pragma once

#include "matrix/stats/TestResult.h"

#include <vector>

// Student's t tests as R's t.test computes them, two-sided. A test does not run (NaN) when a
// sample has fewer than two values or when the standard error is nil beside the means, which R
// refuses as "data are essentially constant".

// One-sample t of D against 0 (the paired t when D holds differences): t = mean / (sd / sqrt n)
// on n - 1 degrees of freedom.
TTestResult OneSampleT(const std::vector<double>& D);

// Welch's t of A against B, without assuming equal variances: t = (mean A - mean B) /
// sqrt(var A / n A + var B / n B), on the Welch-Satterthwaite degrees of freedom.
TTestResult WelchT(const std::vector<double>& A, const std::vector<double>& B);

// The degrees of freedom WelchT uses, for the same samples; NaN where it does not run.
double WelchDegrees(const std::vector<double>& A, const std::vector<double>& B);
