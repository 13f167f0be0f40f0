/*
 * Turns each category whose index lies inside the chart's MinX..MaxX into a shown tick at that
 * index, carrying its name.
 */
#include "chart/axes/HxLabel.h"

#include "chart/HxChart.h"

bool THxLabelList::GetTextLabels(const THxChart& Chart)
{
    if (!Chart.Categorical())
        return false;
    clear();
    for (int i = 0; i < Chart.Categories.Count(); ++i)
        if (Chart.MinX <= i && i <= Chart.MaxX)
            push_back({static_cast<float>(i), 0, true, false, Chart.Categories[i]});
    return true;
}
