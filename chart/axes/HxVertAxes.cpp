#include "chart/axes/HxVertAxes.h"

#include "chart/HxChart.h"

THxVertAxes::THxVertAxes(THxChart* aChart)
    : THxAxes(aChart)
{
    VertAxes = true;
}

TRectF THxVertAxes::ClientRect() const
{
    const TRectF p = fChart->PanelRect();
    return {0, p.Top, p.Left, p.Bottom};
}

TRectF THxVertAxes::ClearRect() const
{
    const TRectF p = fChart->PanelRect();
    return {0, p.Top, p.Left, static_cast<float>(fChart->Buffer->Height())};
}
