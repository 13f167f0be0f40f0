/*
 * Computes the half-width of an error bar from a stored point's spread and reading count, and
 * converts the bar kind to and from its short name and its caption text. The 95 % interval uses a
 * Student t quantile, looked up in a table for whole degrees of freedom from 1 to 30 and computed
 * by a series in 1/Df otherwise.
 */
#include "matrix/ErrorBars.h"

#include "matrix/DataPoint.h"

#include <array>
#include <cmath>

double StudentT975(double Df)
{
    // Exact to nine figures for the small samples assays have; beyond them the Cornish-Fisher
    // expansion around the normal quantile, which is within 1e-7 from 30 degrees of freedom on.
    static constexpr std::array<double, 30> Table = {12.706204736, 4.302652730, 3.182446305, 2.776445105,
        2.570581836, 2.446911851, 2.364624252, 2.306004135, 2.262157163, 2.228138852, 2.200985160,
        2.178812830, 2.160368656, 2.144786688, 2.131449546, 2.119905299, 2.109815578, 2.100922040,
        2.093024054, 2.085963447, 2.079613845, 2.073873068, 2.068657610, 2.063898562, 2.059538553,
        2.055529439, 2.051830516, 2.048407142, 2.045229642, 2.042272456};
    // A fractional Df, or one outside 1 to 30, goes to the series; for example, Df 3 gives
    // Table[2], 3.182446305.
    if (Df >= 1 && Df <= 30 && Df == std::floor(Df))
        return Table[static_cast<std::size_t>(Df) - 1];
    // The two-sided 95 % normal quantile, the limit as Df grows.
    const double z = 1.959963984540054;
    const double z2 = z * z;
    const double g1 = (z2 + 1) * z / 4;
    const double g2 = ((5 * z2 + 16) * z2 + 3) * z / 96;
    const double g3 = (((3 * z2 + 19) * z2 + 17) * z2 - 15) * z / 384;
    const double g4 = ((((79 * z2 + 776) * z2 + 1482) * z2 - 1920) * z2 - 945) * z / 92160;
    // The expansion z + g1/Df + g2/Df^2 + g3/Df^3 + g4/Df^4, written in nested form.
    return z + (g1 + (g2 + (g3 + g4 / Df) / Df) / Df) / Df;
}

std::optional<double> BarHalfWidth(const TDataPoint& Point, TErrorBars Bars)
{
    // The absolute value makes a negative stored Sigma give the same bar as a positive one.
    const double spread = std::fabs(static_cast<double>(Point.Sigma));
    switch (Bars) {
    case TErrorBars::SD:
        return spread;
    case TErrorBars::SEM:
        // Without this check, a Count of 0 would divide by zero.
        if (Point.Count < 1)
            return std::nullopt;
        return spread / std::sqrt(static_cast<double>(Point.Count));
    case TErrorBars::CI95:
        // One reading has no spread to estimate the interval from.
        if (Point.Count < 2)
            return std::nullopt;
        // For example, Count 4 gives Df 3 and a half-width of 3.182446305 * spread / 2.
        return StudentT975(Point.Count - 1.0) * spread / std::sqrt(static_cast<double>(Point.Count));
    }
    // Reached only for a value outside the enumerators.
    return spread;
}

QString BarsName(TErrorBars Bars)
{
    switch (Bars) {
    case TErrorBars::SEM:
        return QStringLiteral("sem");
    case TErrorBars::CI95:
        return QStringLiteral("ci95");
    case TErrorBars::SD:
        break;
    }
    return QStringLiteral("sd");
}

std::optional<TErrorBars> ParseBars(const QString& Name)
{
    // The inverse of BarsName: an exact, case-sensitive match, and nothing for any other text.
    for (const TErrorBars Bars : {TErrorBars::SD, TErrorBars::SEM, TErrorBars::CI95})
        if (Name == BarsName(Bars))
            return Bars;
    return std::nullopt;
}

QString BarsText(TErrorBars Bars)
{
    switch (Bars) {
    case TErrorBars::SEM:
        return QStringLiteral("\u00b1SEM");
    case TErrorBars::CI95:
        return QStringLiteral("95 % CI");
    case TErrorBars::SD:
        break;
    }
    return QStringLiteral("\u00b1SD");
}

QString BarsCaption(TErrorBars Bars)
{
    return QStringLiteral("bars ") + BarsText(Bars);
}
