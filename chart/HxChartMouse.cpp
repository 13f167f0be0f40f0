#include "chart/HxChart.h"

#include <algorithm>
#include <cmath>

void THxChart::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    TPaintBox::MouseDown(Button, Shift, X, Y);
}

void THxChart::MouseMove(TShiftState Shift, float X, float Y)
{
    TPaintBox::MouseMove(Shift, X, Y);
}

void THxChart::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    TPaintBox::MouseUp(Button, Shift, X, Y);
}

void THxChart::DblClick()
{
    TPaintBox::DblClick();
}

void THxChart::DoMouseLeave()
{
    TPaintBox::DoMouseLeave();
}

void THxChart::SaveRange()
{
    MinXBefore = MinX;
    MaxXBefore = MaxX;
    MinYBefore = MinY;
    MaxYBefore = MaxY;
}

bool THxChart::RangeChanged() const
{
    auto same = [](float a, float b) {
        const double eps = std::max(1e-4 * std::min(std::fabs(a), std::fabs(b)), 1e-4);
        return std::fabs(static_cast<double>(a) - b) <= eps;
    };
    return !(
        same(MinX, MinXBefore) && same(MaxX, MaxXBefore) && same(MinY, MinYBefore) && same(MaxY, MaxYBefore));
}
