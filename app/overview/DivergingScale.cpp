/*
 * Maps values onto a blue-white-red colour scale about a chosen centre, and makes the labelled
 * ticks of its colour bar. TDivergingScale splits the range at the centre between two gamma
 * scales; SetRange resets both, and Color picks one by the value's side. The tick functions stand
 * apart from the scale and take only the limit, and also the centre for log10 values. They label
 * log2 changes as factors, log10 values as the numbers they stand for, and plain values as they
 * are.
 */
#include "app/overview/DivergingScale.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr TAlphaColor FullBlue = 0xFF2166AC;
constexpr TAlphaColor BlueWhite = 0xFFFDFEFF; // hue 210 as the blue, saturation 2/255
constexpr TAlphaColor FullRed = 0xFFC62828;
constexpr TAlphaColor RedWhite = 0xFFFFFEFE; // hue 0 as the red, saturation 1/255

QString Number(double Value)
{
    return QString::number(Value, 'g', 3);
}

// Enough digits to write a power of ten up to a million in full.
QString PowerOfTen(double Exponent)
{
    // Digits are the exponent's whole part plus one, held within 3 to 7: exponent 5 gets 6 digits
    // and prints "100000", not "1e+05"; exponent -2 gets 3 and prints "0.01".
    const int Digits = std::clamp(int(std::floor(Exponent)) + 1, 3, 7);
    return QString::number(std::pow(10.0, Exponent), 'g', Digits);
}

QString Factor(int Power)
{
    if (Power >= 0)
        return QStringLiteral("×%1").arg(std::ldexp(1.0, Power), 0, 'g', 12);
    if (Power == -1)
        return QStringLiteral("×½");
    if (Power == -2)
        return QStringLiteral("×¼");
    // Power -3 gives "×1/8".
    return QStringLiteral("×1/%1").arg(std::ldexp(1.0, -Power), 0, 'g', 12);
}

// Whole steps from -Limit to Limit, doubled until there are at most nine.
std::vector<int> WholeSteps(double Limit)
{
    // The tolerance keeps a limit a hair under a whole number from losing it through rounding:
    // 2.9999999999 counts as 2.
    const int Last = static_cast<int>(std::floor(Limit + 1e-9));
    int Step = 1;
    // Doubles the step until at most nine ticks remain: Last 6 at step 1 gives 13 ticks, at step 2
    // it gives 7 (-6, -4, ..., 6).
    while (2 * (Last / Step) + 1 > 9)
        Step *= 2;
    std::vector<int> Steps;
    // Starts on a multiple of Step so that 0 is always a tick.
    for (int K = -(Last / Step) * Step; K <= Last; K += Step)
        Steps.push_back(K);
    return Steps;
}

} // namespace

TDivergingScale::TDivergingScale()
{
    fBelow.SetMinMaxColors(FullBlue, BlueWhite);
    fAbove.SetMinMaxColors(RedWhite, FullRed);
    SetRange(0, 1);
}

void TDivergingScale::SetRange(double Centre, double Limit)
{
    fCentre = Centre;
    // A limit of zero or below becomes 1, so neither half gets a range of zero width.
    fLimit = Limit > 0 ? Limit : 1;
    fBelow.SetMinMax(fCentre - fLimit, fCentre);
    fAbove.SetMinMax(fCentre, fCentre + fLimit);
}

TAlphaColor TDivergingScale::Color(double Value) const
{
    // The centre itself goes to the upper scale, at its white end.
    return Value < fCentre ? fBelow.GetColor(Value) : fAbove.GetColor(Value);
}

std::vector<TScaleTick> FactorTicks(double Limit)
{
    if (Limit < 1)
        return {{-Limit, QStringLiteral("×%1").arg(Number(std::exp2(-Limit)))}, {0, Factor(0)},
            {Limit, QStringLiteral("×%1").arg(Number(std::exp2(Limit)))}};
    std::vector<TScaleTick> Ticks;
    for (const int K : WholeSteps(Limit))
        Ticks.push_back({double(K), Factor(K)});
    return Ticks;
}

std::vector<TScaleTick> PowerOfTenTicks(double Centre, double Limit)
{
    std::vector<TScaleTick> Ticks;
    // Whole exponents within the range: centre 2.3 and limit 0.4 give only K = 2, one tick, so the
    // fallback below is taken.
    for (double K = std::ceil(Centre - Limit); K <= Centre + Limit; ++K)
        Ticks.push_back({K, PowerOfTen(K)});
    if (Ticks.size() >= 2)
        return Ticks;
    return {{Centre - Limit, PowerOfTen(Centre - Limit)}, {Centre, PowerOfTen(Centre)},
        {Centre + Limit, PowerOfTen(Centre + Limit)}};
}

std::vector<TScaleTick> PlainTicks(double Limit)
{
    if (Limit < 1)
        return {{-Limit, Number(-Limit)}, {0, QStringLiteral("0")}, {Limit, Number(Limit)}};
    std::vector<TScaleTick> Ticks;
    for (const int K : WholeSteps(Limit))
        Ticks.push_back({double(K), QString::number(K)});
    return Ticks;
}
