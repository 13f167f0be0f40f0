#include "matrix/ErrorBars.h"
#include "matrix/DataPoint.h"
#include "matrix/PlotValue.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The quantiles R gives with qt(0.975, df): every entry of the table, and the expansion just past
// it and far beyond.
TEST(ErrorBars, StudentQuantileAsRGivesIt)
{
    const std::vector<std::pair<double, double>> Cases = {{1, 12.706204736}, {2, 4.302652730},
        {3, 3.182446305}, {4, 2.776445105}, {5, 2.570581836}, {6, 2.446911851}, {7, 2.364624252},
        {8, 2.306004135}, {9, 2.262157163}, {10, 2.228138852}, {11, 2.200985160}, {12, 2.178812830},
        {13, 2.160368656}, {14, 2.144786688}, {15, 2.131449546}, {16, 2.119905299}, {17, 2.109815578},
        {18, 2.100922040}, {19, 2.093024054}, {20, 2.085963447}, {21, 2.079613845}, {22, 2.073873068},
        {23, 2.068657610}, {24, 2.063898562}, {25, 2.059538553}, {26, 2.055529439}, {27, 2.051830516},
        {28, 2.048407142}, {29, 2.045229642}, {30, 2.042272456}, {31, 2.039513446}, {40, 2.021075390},
        {60, 2.000297822}, {100, 1.983971519}, {1000, 1.962339081}, {1e6, 1.959966357}};
    for (const auto& [Df, Quantile] : Cases)
        EXPECT_NEAR(StudentT975(Df), Quantile, 2e-7) << "df " << Df;
}

TEST(ErrorBars, HalfWidthsOfEachKind)
{
    struct TCase
    {
        TDataPoint Point;
        TErrorBars Bars;
        std::optional<double> Half;
    };
    const double Sqrt4 = 2;
    const std::vector<TCase> Cases = {
        {{10, 2, 4}, TErrorBars::SD, 2.0}, {{10, -2, 4}, TErrorBars::SD, 2.0}, // a spread is a size
        {{10, 2, 1}, TErrorBars::SD, 2.0}, {{10, 2, 4}, TErrorBars::SEM, 2 / Sqrt4},
        {{10, 2, 1}, TErrorBars::SEM, 2.0},
        {{10, 2, -3}, TErrorBars::SEM, std::nullopt}, // no count to divide by
        {{10, 2, 4}, TErrorBars::CI95, 3.182446305 * 2 / Sqrt4},
        {{10, 2, 2}, TErrorBars::CI95, 12.706204736 * 2 / std::sqrt(2.0)},
        {{10, 2, 1}, TErrorBars::CI95, std::nullopt}, // one reading: no interval
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(
            testing::Message() << BarsName(Case.Bars).toStdString() << " count " << Case.Point.Count);
        const std::optional<double> Half = BarHalfWidth(Case.Point, Case.Bars);
        ASSERT_EQ(Half.has_value(), Case.Half.has_value());
        if (Half) {
            EXPECT_NEAR(*Half, *Case.Half, 1e-9);
        }
    }
}

// A point without a bar is still drawn; its ends are its value, on either scale.
TEST(ErrorBars, PointsWithoutABarKeepTheirValue)
{
    for (const TValueScale Scale : {TValueScale::Linear, TValueScale::Log}) {
        const std::optional<TPlotValue> Value = PlotValue({100, 5, 1}, Scale, TErrorBars::CI95);
        ASSERT_TRUE(Value);
        EXPECT_FALSE(Value->HasBar());
        EXPECT_EQ(Value->Y, Scale == TValueScale::Log ? 2.0f : 100.0f);
        EXPECT_EQ(Value->Low(), Value->Y);
        EXPECT_EQ(Value->High(), Value->Y);
    }
    // The log scale transforms the ends of the SEM bar as it does those of the SD bar.
    const std::optional<TPlotValue> Sem = PlotValue({100, 80, 4}, TValueScale::Log, TErrorBars::SEM);
    ASSERT_TRUE(Sem && Sem->HasBar());
    EXPECT_NEAR(Sem->High(), std::log10(140.0), 1e-6);
    EXPECT_NEAR(Sem->Low(), std::log10(60.0), 1e-6);
}

TEST(ErrorBars, NamesAndCaptions)
{
    for (const TErrorBars Bars : {TErrorBars::SD, TErrorBars::SEM, TErrorBars::CI95})
        EXPECT_EQ(ParseBars(BarsName(Bars)), Bars);
    EXPECT_FALSE(ParseBars("SD"));
    EXPECT_EQ(BarsCaption(TErrorBars::SD), QStringLiteral("bars \u00b1SD"));
    EXPECT_EQ(BarsCaption(TErrorBars::SEM), QStringLiteral("bars \u00b1SEM"));
    EXPECT_EQ(BarsCaption(TErrorBars::CI95), QStringLiteral("bars 95 % CI"));
}

} // namespace
