#include "chart/tools/HxHorCursorTool.h"

#include "chart/HxChart.h"
#include "platform/Round.h"

#include <cmath>

THxHorCursorTool::THxHorCursorTool(THxChart* aChart)
    : THxTool(aChart)
{
    HasX = true;
    Cursor = {-14};
}

// The line is hit anywhere within 5 pixels of it, from row 0 to the tool bitmap's height.
bool THxHorCursorTool::MouseIn(float X, float Y)
{
    return Y >= 0 && Y <= static_cast<float>(fChart->ToolBitmap->Height())
        && std::fabs(static_cast<double>(X) - fChart->XValueToScreen(XValue)) <= 5;
}

void THxHorCursorTool::MoveBy(float dx, float)
{
    XValue = static_cast<float>(fChart->XScreenToValue(fChart->XValueToScreen(XValue) + dx));
    if (OnMove)
        OnMove(fChart->Tag, Tag, XValue, 0);
    fChart->PaintTools();
}

void THxHorCursorTool::MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)
{
    THxTool::MouseUp(Sender, Button, Shift, X, Y);
    if (OnEndMove)
        OnEndMove(fChart->Tag, Tag, XValue, 0);
    if (OnEndMoveEx)
        OnEndMoveEx(this);
    fChart->hxEvents = {THxEvent::hxeCursorToolChange};
}

void THxHorCursorTool::SetColor(TAlphaColor Value)
{
    FColor = Value;
    fChart->PaintTools();
}

void THxHorCursorTool::Paint()
{
    TCanvas& canvas = fChart->ToolBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    const float x = fChart->XValueToBitmap(XValue);
    const auto h = static_cast<float>(fChart->ToolBitmap->Height());
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = FColor;
    canvas.Stroke().Thickness = 1;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.DrawLine({x, 0}, {x, h});
    if (!DrawFlag)
        return;
    canvas.Fill().Color = fLeftColor;
    canvas.FillRect({static_cast<float>(Round(x - 5.0)), 0, static_cast<float>(Round(x)), 11});
    canvas.Fill().Color = fRightColor;
    canvas.FillRect({static_cast<float>(Round(x + 1.0)), 0, static_cast<float>(Round(x + 5.0)), 11});
}
