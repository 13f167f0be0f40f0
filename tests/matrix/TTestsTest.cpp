/*
 * Compares OneSampleT, WelchT and WelchDegrees with R's t.test to a relative 1e-12. Also checks
 * that the tests refuse to run on samples without two values or without spread. An empty B selects
 * the one-sample test of A.
 */
#include "matrix/stats/TTests.h"

#include <gtest/gtest.h>

// The expected numbers are R's (t.test, options(digits = 17)).
TEST(TTestsTest, GivesRsNumbers)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> A, B; // B empty: the one-sample test of A
        double T, Degrees, P;
    };
    const std::vector<TCase> Cases {
        // t.test(x, y, paired = TRUE) of R's depression scores, as the one-sample t of x - y.
        {"paired", {0.952, -0.147, 1.022, 0.43, 0.62, 0.59, 0.49, -0.08, 0.01}, {}, 3.0353754156485913, 8,
            0.016176627434908095},
        {"two values", {2.5, 3.5}, {}, 6, 1, 0.10513691342250685},
        {"Welch", {0.80, 0.83, 1.89, 1.04, 1.45, 1.38, 1.91, 1.64, 0.73, 1.46},
            {1.15, 0.88, 0.90, 0.74, 1.21}, 2.0413830922100695, 12.970538443257542, 0.062101343781078469},
        {"Welch with ties", {1, 2, 2, 3, 5, 8}, {2, 3, 3, 4, 9, 10, 11}, -1.3949501214609694,
            10.515502817345771, 0.19179471998243469},
        {"Welch with one sample constant", {1, 2, 3}, {5, 5, 5}, -5.196152422706632, 2, 0.035098718645984649},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TTestResult Result = Case.B.empty() ? OneSampleT(Case.A) : WelchT(Case.A, Case.B);
        // The tolerance scales with the expected value: a T of 6 may be off by 6e-12.
        EXPECT_NEAR(Result.Statistic, Case.T, 1e-12 * std::fabs(Case.T));
        EXPECT_NEAR(Result.P, Case.P, 1e-12 * Case.P);
        // Degrees is checked only in two-sample cases.
        if (!Case.B.empty()) {
            EXPECT_NEAR(WelchDegrees(Case.A, Case.B), Case.Degrees, 1e-12 * Case.Degrees);
        }
    }
}

// A test that did not run reports Ran() false and a NaN statistic. Welch needs two values in each
// sample and spread in at least one: {1, 2, 3} against {5, 5, 5} above runs, but two constant
// samples do not.
TEST(TTestsTest, DoesNotRunWithoutTwoValuesOrSpread)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> A, B;
    };
    const std::vector<TCase> Cases {
        {"no value", {}, {}},
        {"one value", {1.5}, {}},
        {"all equal", {0.25, 0.25, 0.25}, {}},
        {"all zero", {0, 0, 0}, {}},
        {"one value in a sample", {1, 2, 3}, {4}},
        {"both samples constant", {2, 2}, {3, 3, 3}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const TTestResult Result = Case.B.empty() ? OneSampleT(Case.A) : WelchT(Case.A, Case.B);
        EXPECT_FALSE(Result.Ran());
        EXPECT_TRUE(std::isnan(Result.Statistic));
    }
}
