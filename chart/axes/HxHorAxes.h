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

    // A labelled picture of 256 pixels and more names every category: side by side where they
    // fit, else rotated to read upwards, below the panel in the height they need. The layout asks
    // whether the labels side by side would crowd on its panel and then lays out again rotated.
    bool NamesEveryCategory() const;
    bool RotatedLabels() const { return fRotated; }
    void SetRotatedLabels(bool Value) { fRotated = Value; }
    bool WantsRotatedLabels();
    // Whether the labels as laid out now name every category: true also where the axis does not
    // promise to (no categories, no labelled picture, a small one).
    bool NamesAllCategories();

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
    void DrawRotatedLabels(TCanvas& canvas, float top);
    // The category names' places and widths side by side (fLefts, fWidths); answers which show.
    std::vector<bool> PlaceCategoryLabels(TCanvas& canvas);
    // The same for rotated names, a text height across each.
    std::vector<bool> PlaceRotatedLabels(TCanvas& canvas);
    // The longest a rotated label may be: its share of the picture's height.
    float RotatedRoom() const;

    // Where the category labels go and how wide they are; kept between paints.
    std::vector<int> fLefts;
    std::vector<int> fWidths;
    bool fRotated = false;
};
