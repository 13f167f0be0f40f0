#include "chart/tools/HxHorCursorTool.h"

#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/NumberText.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/tools/ToolLabels.h"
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
    if (!Marker)
        PaintPosition(canvas, x);
    if (!DrawFlag)
        return;
    canvas.Fill().Color = fLeftColor;
    canvas.FillRect({static_cast<float>(Round(x - 5.0)), 0, static_cast<float>(Round(x)), 11});
    canvas.Fill().Color = fRightColor;
    canvas.FillRect({static_cast<float>(Round(x + 1.0)), 0, static_cast<float>(Round(x + 5.0)), 11});
}

// At the foot of the line, in a box framed in the line's colour: the time label nearest to the line
// on a chart of categories (nothing beyond them), else the axis value to the precision of a pixel,
// written as the tick numbers are. The chart's text font, so that it grows with an enlarged copy.
void THxHorCursorTool::PaintPosition(TCanvas& canvas, float x) const
{
    const THxChart& chart = *fChart;
    const THxHorAxes& axis = *chart.XAxes;
    TCanvasStateSaver saver(canvas);
    canvas.Font() = chart.Buffer->Canvas().Font();
    const QString category = chart.Categorical() ? CategoryNear(chart.Categories, XValue) : QString();
    if (chart.Categorical() && category.isEmpty())
        return;
    const auto shown = [&axis](double v) { return axis.Log() ? axis.ValueToLabel(v) : v; };
    const double value = shown(XValue);
    const int digits = PixelDigits(value, shown(chart.XScreenToValueF(chart.XValueToScreenF(XValue) + 1)));
    const TSizeF text
        = chart.Categorical() ? TextExtentF(canvas, category) : MeasureNumber(canvas, value, digits);
    const int w = RoundToInt(text.Width) + 4, boxHeight = RoundToInt(text.Height) + 2;
    const int left
        = RoundToInt(CentredWithin(x, static_cast<float>(w), static_cast<float>(chart.ToolBitmap->Width())));
    const int top = chart.ToolBitmap->Height() - boxHeight;
    DrawLabelBox(canvas, TRect {left, top, left + w, top + boxHeight}.ToRectF(), chart.BackColor(), FColor);
    canvas.Fill().Color = ContrastColor(chart.BackColor());
    if (chart.Categorical())
        TextOutAt(canvas, static_cast<float>(left + 2), static_cast<float>(top + 1), category);
    else
        DrawNumber(canvas, value, digits, static_cast<float>(left + 2), static_cast<float>(top + 1));
}
