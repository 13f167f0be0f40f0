#pragma once

#include "chart/Forward.h"

#include <QString>
#include <vector>

// One tick of an axis.
struct THxLabel
{
    float value = 0; // position in axis (stored) units
    float linvalue = 0; // the displayed value of a log tick
    bool ShowText = false; // carries text and is drawn long
    bool Zero = false;
    QString Text; // the name of a category tick
};

// The ticks of an axis in ascending order. Log: they were made by the logarithmic algorithm, so
// their numbers are drawn from the displayed value rather than the position. Digits are as many as
// it takes for no two ticks to read alike.
class THxLabelList : public std::vector<THxLabel>
{
public:
    bool Log = false;
    // The significant digits the numbers are drawn with.
    int Digits = 3;

    // Category ticks of a categorical chart: one per category inside the x range. Answers false,
    // leaving the list as it is, when the chart is not categorical.
    bool GetTextLabels(const THxChart& Chart);
};
