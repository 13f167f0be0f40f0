#include "chart/axes/HxHorAxes.h"

#include "chart/HxChart.h"

THxHorAxes::THxHorAxes(THxChart* aChart)
    : THxAxes(aChart)
{ }

TRectF THxHorAxes::ClientRect() const
{
    const TRectF p = fChart->PanelRect();
    return {p.Left, p.Bottom, p.Right, static_cast<float>(fChart->Buffer->Height())};
}

TRectF THxHorAxes::ClearRect() const
{
    const TRectF p = fChart->PanelRect();
    return {0, p.Bottom, p.Right, static_cast<float>(fChart->Buffer->Height())};
}
