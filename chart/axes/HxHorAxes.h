#pragma once

#include "chart/axes/HxAxes.h"

// The horizontal axis, below the plot panel. Its ticks are made while it paints, once the panel
// width is known: category names on a categorical chart, else log or linear ticks.
class THxHorAxes : public THxAxes
{
public:
    explicit THxHorAxes(THxChart* aChart);

    // The room needed below the panel.
    float GetHeight();

    TRectF ClientRect() const override;
    void Paint() override;

    // The markers are cursor tools of the chart flagged Marker, one per marker value.
    void SetMarkers(const std::vector<double>* List) override;
    // Refills Markers from the marker tools' positions and returns it.
    const std::vector<double>& GetMarkers();
    int MarkerCount() const;
    // The i-th marker tool in tool-list order, or none.
    THxHorCursorTool* MarkerTool(int i) const;

protected:
    TRectF ClearRect() const override;

private:
    // Makes the ticks (category, log or linear) and the digits of their numbers.
    void CreateLabels(TCanvas& canvas);
    void DrawCategoryLabels(TCanvas& canvas, float top);

    // Where the category labels go and how wide they are; kept between paints.
    std::vector<int> fLefts;
    std::vector<int> fWidths;
};
