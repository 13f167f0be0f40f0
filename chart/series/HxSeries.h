#pragma once

#include "chart/HxCommon.h"

#include <QString>
#include <span>
#include <vector>

using TColorVector = std::vector<TAlphaColor>;
using TSingleVector = std::vector<float>;
using TIntVector = std::vector<int>;

// One data series: parallel arrays of x, y, colour and user object per point, with a cached
// extent. The arrays' lengths are a capacity that grows by 128 points at a time; only the first
// Count() entries are points.
class THxSeries : public THxCommon
{
public:
    explicit THxSeries(THxChart* aChart);

    int FCount = 0;
    int fHighlighted = -1;
    TSingleVector fXValues;
    std::vector<QString> fXLabels;
    TSingleVector fYValues;
    TColorVector fColors;
    TColorVector ShadowColors;
    std::vector<void*> fObjects;
    int PointSize = 0;
    float MinXVal = 0;
    float MaxXVal = 0;
    float MinYVal = 0;
    float MaxYVal = 0;
    // Whether every point's x is still the index of its label among the chart's categories, as
    // the last re-index of the chart left it; any other change of an x value clears it.
    bool fXFollowsLabels = true;

    int Count() const { return FCount; }
    int Highlighted() const { return fHighlighted; }

    void Clear();
    virtual void SetCount(int Value);
    void AddXY(float X, float Y, TAlphaColor aColor);
    void AddXY(float X, float Y);
    void AddXY(float X, float Y, void* anobject);
    void AddY(float Y);
    void AddY(const TSingleVector& Y);
    // Replace all points by the first Size pairs.
    void AddXY(std::span<const float> X, std::span<const float> Y, int Size);
    void AddXY(std::span<const float> X, std::span<const float> Y);
    void AddXYarray(std::span<const double> X, std::span<const double> Y);
    // Replace all points and repaint the chart.
    void AddXY(const TIntVector& X, const TIntVector& Y);
    void AddXY(std::span<const int> Y);

    float GetXValue(int i) const;
    float GetYValue(int i) const;
    void SetXValue(int i, float Value);
    void SetYValue(int i, float Value);
    TAlphaColor GetColors(int i) const;
    // Grows the colour array as needed; a negative index raises "Range check error".
    void SetColors(int i, TAlphaColor Value);
    // Copies the first Count() colours when Size is the point count; raises "Range check error"
    // when aColors is shorter than that.
    void AddColors(std::span<const TAlphaColor> aColors, int Size);
    void AddColors(const TColorVector& aColors);
    void PushColors();
    void PopColors();
    // An index outside the object array raises "Range check error".
    void* GetObjects(int i) const;
    void SetObjects(int i, void* Value);
    void SetHighlighted(int Value);
    // The label of point i; empty for a point that has none.
    QString XLabel(int i) const;

    void SetColor(TAlphaColor Value) override;
    bool MouseIn(float X, float Y) override;

protected:
    void ResizePointArrays(int length);
    void RepaintChart();
};
