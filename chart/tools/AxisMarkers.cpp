// The markers of the horizontal axis: one green cursor line per marker value, flagged Marker so
// that the axis can find its own tools among the chart's.

#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/tools/HxHorCursorTool.h"

namespace {

THxHorCursorTool* AsMarker(THxTool* tool)
{
    auto* cursor = dynamic_cast<THxHorCursorTool*>(tool);
    return cursor != nullptr && cursor->Marker ? cursor : nullptr;
}

std::vector<THxHorCursorTool*> MarkersOf(const THxToolList& tools)
{
    std::vector<THxHorCursorTool*> markers;
    for (THxTool* t : tools)
        if (THxHorCursorTool* marker = AsMarker(t))
            markers.push_back(marker);
    return markers;
}

} // namespace

// Keeps one marker per value: the same number of values moves the existing markers, any other
// number replaces them. Nothing is repainted.
void THxHorAxes::SetMarkers(const std::vector<double>* List)
{
    THxAxes::SetMarkers(List);
    if (const auto markers = MarkersOf(fChart->Tools); Markers && Markers->size() == markers.size()) {
        for (std::size_t i = 0; i < markers.size(); ++i)
            markers[i]->XValue = static_cast<float>(LabelToValue((*Markers)[i]));
        return;
    }
    THxToolList& tools = fChart->Tools;
    for (int i = tools.Count() - 1; i >= 0; --i)
        if (AsMarker(tools[i]) != nullptr)
            tools.Delete(i);
    if (!Markers)
        return;
    for (double value : *Markers) {
        auto* marker = new THxHorCursorTool(fChart); // the chart's tool list owns it
        marker->AutoScale = false;
        marker->DrawFlag = false;
        marker->Marker = true;
        marker->SetColor(TAlphaColors::Green);
        marker->XValue = static_cast<float>(LabelToValue(value));
    }
}

const std::vector<double>& THxHorAxes::GetMarkers()
{
    if (!Markers)
        Markers = std::make_unique<std::vector<double>>();
    Markers->clear();
    for (const THxHorCursorTool* marker : MarkersOf(fChart->Tools))
        Markers->push_back(ValueToLabel(marker->XValue));
    return *Markers;
}

int THxHorAxes::MarkerCount() const
{
    return static_cast<int>(MarkersOf(fChart->Tools).size());
}

THxHorCursorTool* THxHorAxes::MarkerTool(int i) const
{
    const auto markers = MarkersOf(fChart->Tools);
    return i >= 0 && i < static_cast<int>(markers.size()) ? markers[static_cast<std::size_t>(i)] : nullptr;
}
