/*
 * Registers each tool with its chart; by default no point is inside and log switches do nothing.
 */
#include "chart/HxTool.h"

THxTool::THxTool(THxChart* aChart)
    : THxCommon(TKind::Tool)
{
    SetChart(aChart);
}

bool THxTool::IsValueIn(float, float)
{
    return false;
}

bool THxTool::IsXYIn(float, float)
{
    return false;
}

void THxTool::LogSwitched(bool, bool, double)
{ }
