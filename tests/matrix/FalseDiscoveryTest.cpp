/*
 * Checks BenjaminiHochberg against R's p.adjust with "BH" on six cases: ties, a value capped at 1,
 * a single p, an empty input, and NaN p values, which stay NaN in place and are not counted among
 * the tests.
 */
#include "matrix/stats/FalseDiscovery.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

const double NA = std::numeric_limits<double>::quiet_NaN();

} // namespace

// The expected q values are R's p.adjust(p, "BH") (options(digits = 17)).
TEST(FalseDiscoveryTest, GivesRsNumbers)
{
    struct TCase
    {
        const char* Name;
        std::vector<double> P, Q;
    };
    // In the first case nine p values count. The smallest, 0.001, ranks 1: 0.001 * 9 / 1 = 0.009.
    // Next, 0.01 ranks 2: 0.01 * 9 / 2 = 0.045. For "capped at 1", 0.9 * 2 / 1 = 1.8 is lowered to
    // the 0.95 after it.
    const std::vector<TCase> Cases {
        {"ties and a NA, which is not counted", {0.01, 0.04, 0.04, 0.03, NA, 0.5, 0.02, 0.001, 0.04, 0.9},
            {0.044999999999999998, 0.051428571428571435, 0.051428571428571435, 0.051428571428571435, NA,
                0.5625, 0.051428571428571435, 0.0090000000000000011, 0.051428571428571435,
                0.90000000000000002}},
        {"all tied", {0.3, 0.3, 0.3}, {0.3, 0.3, 0.3}},
        {"capped at 1", {0.9, 0.95}, {0.95, 0.95}},
        {"one", {0.2}, {0.2}},
        {"none", {}, {}},
        {"only NA", {NA, NA}, {NA, NA}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const std::vector<double> Q = BenjaminiHochberg(Case.P);
        ASSERT_EQ(Q.size(), Case.Q.size());
        for (std::size_t I = 0; I < Q.size(); ++I) {
            // NaN never compares equal, so expected NaNs are checked with isnan.
            if (std::isnan(Case.Q[I]))
                EXPECT_TRUE(std::isnan(Q[I])) << I;
            else
                EXPECT_NEAR(Q[I], Case.Q[I], 1e-15) << I;
        }
    }
}
