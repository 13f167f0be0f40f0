#include "matrix/TimeAxisUnit.h"
#include "tests/matrix/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// The unit whose round numbers suit the range a time axis spans, and a time written in it.
TEST(TimeAxisUnit, SuitsTheRange)
{
    struct TCase
    {
        double SpanHours;
        QString Name;
    };
    const std::vector<TCase> Cases = {
        {0.5, "minutes"}, // 0 to 30 min
        {2, "minutes"},
        {3, "minutes"},
        {3.5, "hours"},
        {24.65, "hours"}, // drug levels over a day
        {72, "hours"},
        {96, "days"},
        {28 * 24, "days"}, // Baseline to Day 28
        {70 * 24, "days"},
        {84 * 24, "weeks"}, // Week 0 to Week 12
        {6 * 30.44 * 24, "weeks"}, // six months
        {0, "hours"}, // one time point
        {-5, "hours"},
        {std::numeric_limits<double>::quiet_NaN(), "hours"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(TimeAxisUnit(Case.SpanHours).Name, Case.Name) << Case.SpanHours;
    EXPECT_EQ(TimeText(336, TimeAxisUnit(28 * 24)), "14 d");
    EXPECT_EQ(TimeText(0.25, TimeAxisUnit(24)), "0.25 h");
    EXPECT_EQ(TimeText(2.4, TimeAxisUnit(28 * 24)), "0.1 d");
    EXPECT_EQ(TimeText(0.5, TimeAxisUnit(2)), "30 min");
    EXPECT_EQ(TimeText(12 * 168, TimeAxisUnit(84 * 24)), "12 wk");
}

} // namespace
