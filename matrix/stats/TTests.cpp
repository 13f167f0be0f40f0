/*
 * Computes the one-sample and Welch t tests. Describe reduces a sample to its count, mean and n -
 * 1 variance. EssentiallyConstant decides whether the standard error is too small beside the means
 * to give a t. TwoSidedP turns t and its degrees of freedom into a p value through Boost's
 * Student's t distribution. WelchT asks WelchDegrees first, which runs the size and constancy
 * checks, so a NaN there makes WelchT return the empty result.
 */
#include "matrix/stats/TTests.h"

#include <algorithm>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct TSample
{
    double N = 0;
    double Mean = 0;
    double Variance = 0; // with n - 1, the squares taken about the mean
};

TSample Describe(const std::vector<double>& X)
{
    TSample S;
    S.N = double(X.size());
    S.Mean = std::accumulate(X.begin(), X.end(), 0.0) / S.N;
    double Squares = 0;
    for (const double V : X)
        Squares += (V - S.Mean) * (V - S.Mean);
    S.Variance = Squares / (S.N - 1);
    return S;
}

// R's test for data too constant to give a t: a standard error below ten machine epsilons of the
// largest mean; a nil one (or NaN) gives no t either.
bool EssentiallyConstant(double StandardError, double Scale)
{
    // !(StandardError > 0) holds for 0 and NaN alike, so either stops the test. Example: a largest
    // mean of 1e6 gives a threshold of about 2.2e-9.
    return !(StandardError > 0) || StandardError < 10 * std::numeric_limits<double>::epsilon() * Scale;
}

double TwoSidedP(double T, double Degrees)
{
    const boost::math::students_t Distribution(Degrees);
    // complement gives the upper tail directly, which keeps precision for large |t|. At t = 0 the
    // doubled tail is exactly 1.
    return std::min(1.0, 2 * boost::math::cdf(boost::math::complement(Distribution, std::fabs(T))));
}

} // namespace

TTestResult OneSampleT(const std::vector<double>& D)
{
    if (D.size() < 2)
        return {};
    const TSample S = Describe(D);
    const double StandardError = std::sqrt(S.Variance / S.N);
    if (EssentiallyConstant(StandardError, std::fabs(S.Mean)))
        return {};
    const double T = S.Mean / StandardError;
    return {T, TwoSidedP(T, S.N - 1)};
}

double WelchDegrees(const std::vector<double>& A, const std::vector<double>& B)
{
    if (A.size() < 2 || B.size() < 2)
        return NaN;
    const TSample SA = Describe(A);
    const TSample SB = Describe(B);
    const double VA = SA.Variance / SA.N;
    const double VB = SB.Variance / SB.N;
    if (EssentiallyConstant(std::sqrt(VA + VB), std::max(std::fabs(SA.Mean), std::fabs(SB.Mean))))
        return NaN;
    // Welch-Satterthwaite degrees. Example: with VA = VB = V and five values each, 4V^2 / (V^2/4 +
    // V^2/4) gives 8.
    return (VA + VB) * (VA + VB) / (VA * VA / (SA.N - 1) + VB * VB / (SB.N - 1));
}

TTestResult WelchT(const std::vector<double>& A, const std::vector<double>& B)
{
    const double Degrees = WelchDegrees(A, B);
    if (std::isnan(Degrees))
        return {};
    // WelchDegrees has already refused samples under two values, so N - 1 is not zero here.
    const TSample SA = Describe(A);
    const TSample SB = Describe(B);
    const double T = (SA.Mean - SB.Mean) / std::sqrt(SA.Variance / SA.N + SB.Variance / SB.N);
    return {T, TwoSidedP(T, Degrees)};
}
