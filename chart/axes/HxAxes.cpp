#include "chart/axes/HxAxes.h"

#include "chart/HxChart.h"

#include <cmath>

THxAxes::THxAxes(THxChart* aChart)
    : THxCommon(TKind::Axes)
{
    SetChart(aChart);
}

THxAxes::~THxAxes() = default;

double THxAxes::ValueToLabel(double v) const
{
    if (OnValueToLabel)
        return OnValueToLabel(v);
    return fLog ? std::pow(10.0, v) : v;
}

double THxAxes::LabelToValue(double v) const
{
    if (OnLabelToValue)
        return OnLabelToValue(v);
    return fLog ? std::log10(v) : v;
}

bool THxAxes::MouseIn(float X, float Y)
{
    return ClientRect().Contains(X, Y);
}

// The common part of painting: the axis area is cleared to the background.
void THxAxes::Paint()
{
    if (!Visible || fChart == nullptr)
        return;
    TCanvas& canvas = fChart->Buffer->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = fChart->BackColor();
    canvas.FillRect(ClearRect());
}

void THxAxes::SetLog(bool Value)
{
    fLog = Value;
}

void THxAxes::SetMarkers(const std::vector<double>* List)
{
    if (List == nullptr) {
        Markers.reset();
        return;
    }
    if (!Markers)
        Markers = std::make_unique<std::vector<double>>();
    *Markers = *List;
}
