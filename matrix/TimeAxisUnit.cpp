/*
 * Picks a unit for a scaled time axis from the span it covers, and writes a time in hours as a
 * number of that unit with its short name.
 */
#include "matrix/TimeAxisUnit.h"

#include <cmath>

TTimeAxisUnit TimeAxisUnit(double SpanHours)
{
    // The negated comparison also catches NaN; isfinite catches infinity.
    if (!(SpanHours > 0) || !std::isfinite(SpanHours))
        return {1, QStringLiteral("hours"), QStringLiteral("h")};
    if (SpanHours <= 3)
        return {1.0 / 60, QStringLiteral("minutes"), QStringLiteral("min")};
    if (SpanHours <= 3 * 24)
        return {1, QStringLiteral("hours"), QStringLiteral("h")};
    if (SpanHours <= 10 * 7 * 24)
        return {24, QStringLiteral("days"), QStringLiteral("d")};
    return {7 * 24, QStringLiteral("weeks"), QStringLiteral("wk")};
}

// Six significant digits hide the rounding of a conversion (0.1 d is 2.4 h, not 2.4000000000000004).
QString TimeText(double Hours, const TTimeAxisUnit& Unit)
{
    return QString::number(Hours / Unit.Hours, 'g', 6) + u' ' + Unit.Short;
}
