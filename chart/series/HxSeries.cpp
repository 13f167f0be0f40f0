/*
 * Keeps one series' points in parallel x, y, colour and object arrays with a cached extent.
 * Single-point AddXY appends, growing every array by 128 entries when full; the span overloads
 * replace all points, first sizing the arrays to exactly the new count through SetCount. FCount,
 * not the array length, marks the points, and any hand-set x clears fXFollowsLabels.
 */
#include "chart/series/HxSeries.h"

#include "chart/HxChart.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int GrowthStep = 128;

// The whole-array operations read Size elements of their arguments; shorter arrays are refused
// instead of being read past their end.
template<class T> void RequireLength(std::span<const T> values, std::size_t n)
{
    if (values.size() < n)
        throw std::out_of_range("Range check error");
}

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// Single-entry access outside an array is refused with the same error.
void RequireIndex(int i, std::size_t length)
{
    if (i < 0 || Index(i) >= length)
        throw std::out_of_range("Range check error");
}

} // namespace

THxSeries::THxSeries(THxChart* aChart)
    : THxCommon(TKind::Series)
{
    // SetColor runs with a zero count here, so it only records the series colour.
    SetChart(aChart);
    SetColor(TAlphaColors::Red);
    SetHighlighted(-1);
}

void THxSeries::Clear()
{
    // Shrinks every point array to zero; the next append regrows them by 128.
    SetCount(0);
}

void THxSeries::ResizePointArrays(int length)
{
    const std::size_t n = Index(length);
    fXValues.resize(n);
    fYValues.resize(n);
    fColors.resize(n);
    fObjects.resize(n);
}

void THxSeries::SetCount(int Value)
{
    // New entries have no label-derived x, so the series stops following labels.
    if (Value > FCount)
        fXFollowsLabels = false;
    FCount = Value;
    // The arrays end exactly Value long, spare capacity dropped; the extent is kept as it was.
    ResizePointArrays(Value);
}

void THxSeries::AddXY(float X, float Y, TAlphaColor aColor)
{
    // Example: at FCount 128 with arrays 128 long, all four become 256 long.
    if (FCount >= static_cast<int>(fXValues.size()))
        ResizePointArrays(FCount + GrowthStep);
    const std::size_t n = Index(FCount);
    fXValues[n] = X;
    fYValues[n] = Y;
    fColors[n] = aColor;
    // The first point seeds the extent instead of widening a stale one.
    if (FCount == 0) {
        MinXVal = MaxXVal = X;
        MinYVal = MaxYVal = Y;
    } else {
        MinXVal = std::min(MinXVal, X);
        MaxXVal = std::max(MaxXVal, X);
        MinYVal = std::min(MinYVal, Y);
        MaxYVal = std::max(MaxYVal, Y);
    }
    ++FCount;
    fXFollowsLabels = false;
}

void THxSeries::AddXY(float X, float Y)
{
    AddXY(X, Y, FColor);
}

void THxSeries::AddXY(float X, float Y, void* anobject)
{
    AddXY(X, Y);
    // FCount was just incremented, so FCount - 1 is the new point.
    fObjects[Index(FCount - 1)] = anobject;
}

void THxSeries::AddY(float Y)
{
    // The index becomes x: the third point added to an empty series gets x 2.
    AddXY(static_cast<float>(FCount), Y, FColor);
}

void THxSeries::AddY(const TSingleVector& Y)
{
    for (float y : Y)
        AddY(y);
}

void THxSeries::AddXY(std::span<const float> X, std::span<const float> Y, int Size)
{
    // Lengths are checked before SetCount, so a short array throws with the old points intact; a
    // Size of zero or less just empties the series.
    if (Size > 0) {
        RequireLength(X, Index(Size));
        RequireLength(Y, Index(Size));
    }
    SetCount(std::max(Size, 0));
    if (Size <= 0)
        return;
    fXFollowsLabels = false;
    const std::size_t n = Index(Size);
    std::copy_n(X.begin(), n, fXValues.begin());
    std::copy_n(Y.begin(), n, fYValues.begin());
    MinXVal = MaxXVal = X[0];
    MinYVal = MaxYVal = Y[0];
    for (std::size_t i = 0; i < n; ++i) {
        fColors[i] = FColor;
        MinXVal = std::min(MinXVal, X[i]);
        MaxXVal = std::max(MaxXVal, X[i]);
        MinYVal = std::min(MinYVal, Y[i]);
        MaxYVal = std::max(MaxYVal, Y[i]);
    }
}

void THxSeries::AddXY(std::span<const float> X, std::span<const float> Y)
{
    AddXY(X, Y, static_cast<int>(std::min(X.size(), Y.size())));
}

void THxSeries::AddXYarray(std::span<const double> X, std::span<const double> Y)
{
    // Y must be at least as long as X; surplus Y values are ignored.
    RequireLength(Y, X.size());
    TSingleVector xs(X.size()), ys(X.size());
    for (std::size_t i = 0; i < X.size(); ++i) {
        xs[i] = static_cast<float>(X[i]);
        ys[i] = static_cast<float>(Y[i]);
    }
    AddXY(xs, ys, static_cast<int>(xs.size()));
}

void THxSeries::AddXY(const TIntVector& X, const TIntVector& Y)
{
    RequireLength(std::span<const int>(Y), X.size());
    TSingleVector xs(X.size()), ys(X.size());
    for (std::size_t i = 0; i < X.size(); ++i) {
        xs[i] = static_cast<float>(X[i]);
        ys[i] = static_cast<float>(Y[i]);
    }
    AddXY(std::span<const float>(xs), std::span<const float>(ys));
    RepaintChart();
}

void THxSeries::AddXY(std::span<const int> Y)
{
    TSingleVector xs(Y.size()), ys(Y.size());
    for (std::size_t i = 0; i < Y.size(); ++i) {
        xs[i] = static_cast<float>(i);
        ys[i] = static_cast<float>(Y[i]);
    }
    AddXY(std::span<const float>(xs), std::span<const float>(ys));
    RepaintChart();
}

void THxSeries::RepaintChart()
{
    if (fChart != nullptr)
        fChart->Redraw();
}

float THxSeries::GetXValue(int i) const
{
    return i < 0 || i > FCount - 1 ? 0.0f : fXValues[Index(i)];
}

float THxSeries::GetYValue(int i) const
{
    return i < 0 || i > FCount - 1 ? 0.0f : fYValues[Index(i)];
}

void THxSeries::SetXValue(int i, float Value)
{
    if (i < 0 || i > FCount - 1)
        return;
    fXValues[Index(i)] = Value;
    fXFollowsLabels = false;
    // The extent only widens: lowering the largest value leaves the old maximum in place.
    MinXVal = std::min(MinXVal, Value);
    MaxXVal = std::max(MaxXVal, Value);
}

void THxSeries::SetYValue(int i, float Value)
{
    if (i < 0 || i > FCount - 1)
        return;
    fYValues[Index(i)] = Value;
    MinYVal = std::min(MinYVal, Value);
    MaxYVal = std::max(MaxYVal, Value);
}

TAlphaColor THxSeries::GetColors(int i) const
{
    // Bounded by the shorter of the colour array and the count, since SetColors can make the
    // colours longer than the points.
    if (i < 0 || i > std::min(static_cast<int>(fColors.size()), FCount) - 1)
        return FColor;
    return fColors[Index(i)];
}

void THxSeries::SetColors(int i, TAlphaColor Value)
{
    if (i < 0)
        throw std::out_of_range("Range check error");
    // Grows to i + 128 entries, which can leave the colours longer than the other point arrays.
    if (i >= static_cast<int>(fColors.size()))
        fColors.resize(Index(i + GrowthStep));
    fColors[Index(i)] = Value;
}

void THxSeries::SetColor(TAlphaColor Value)
{
    FColor = Value;
    for (int i = 0; i < FCount; ++i)
        SetColors(i, Value);
}

void THxSeries::AddColors(std::span<const TAlphaColor> aColors, int Size)
{
    // A Size other than the current count is ignored without error.
    if (Size != FCount || FCount == 0)
        return;
    RequireLength(aColors, Index(FCount));
    std::copy_n(aColors.begin(), Index(FCount), fColors.begin());
}

void THxSeries::AddColors(const TColorVector& aColors)
{
    AddColors(aColors, static_cast<int>(aColors.size()));
}

void THxSeries::PushColors()
{
    ShadowColor = FColor;
    ShadowColors = fColors;
}

void THxSeries::PopColors()
{
    FColor = ShadowColor;
    // Colours come back only if their length still matches the pushed copy; the series colour is
    // restored either way.
    if (ShadowColors.size() == fColors.size())
        fColors = ShadowColors;
}

void* THxSeries::GetObjects(int i) const
{
    // Checked against the object array's length, not the count, so spare capacity slots are
    // reachable.
    RequireIndex(i, fObjects.size());
    return fObjects[Index(i)];
}

void THxSeries::SetObjects(int i, void* Value)
{
    RequireIndex(i, fObjects.size());
    fObjects[Index(i)] = Value;
}

void THxSeries::SetHighlighted(int Value)
{
    fHighlighted = Value;
}

QString THxSeries::XLabel(int i) const
{
    return i >= 0 && i < static_cast<int>(fXLabels.size()) ? fXLabels[Index(i)] : QString();
}

bool THxSeries::MouseIn(float, float)
{
    return false;
}
