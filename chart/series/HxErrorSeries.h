#pragma once

#include "chart/series/HxLineSeries.h"

// A line series with a vertical error bar and two whiskers per point, filled point by point with
// labelled values whose labels become the chart's categories, or with values on a numeric axis.
class THxErrorSeries : public THxLineSeries
{
public:
    explicit THxErrorSeries(THxChart* aChart);

    TSingleVector fErrorMax;
    TSingleVector fErrorMin;

    // Appends the point (category of Lab, Y) with an error bar of E below and above.
    void AddLYE(const QString& Lab, float Y, float E, bool CategoriesSorted);
    // Appends the point (category of Lab, Y) with an error bar reaching Below under it and Above
    // over it. An infinite length is a bar that runs to that edge of the plot, without a whisker.
    void AddLYE(const QString& Lab, float Y, float Below, float Above, bool CategoriesSorted);
    // Appends the point (X, Y) of a numeric horizontal axis with an error bar reaching Below under
    // it and Above over it; Lab names the point and makes no category.
    void AddXYE(float X, float Y, float Below, float Above, const QString& Lab);
    void Paint() override;

private:
    // The error bar and label of the point just appended, and the extent they widen.
    void StoreBar(float Y, float Below, float Above, const QString& Lab);
    void RegisterCategory(const QString& Lab, bool CategoriesSorted, bool FollowedLabels);
};
