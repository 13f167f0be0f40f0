#include "chart/tools/HxBandTool.h"

#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/tools/ToolLabels.h"
#include "platform/Round.h"

#include <cmath>
#include <utility>

namespace {

constexpr int LeftEdge = 0;
constexpr int Body = 1;
constexpr int RightEdge = 2;
constexpr int TopBar = 3;
// The bar fills rows 0 to 10; a press there is on it down to row 11.
constexpr int BarHeight = 11;
// A release this far (|dx| + |dy|, pixels) from its press is a click, not a drag.
constexpr float ClickSlack = 3;

} // namespace

THxBandTool::THxBandTool(THxChart* aChart)
    : THxTool(aChart)
{
    HasX = true;
    Cursor = {-6, -22, -8, -21};
}

void THxBandTool::SetTopColor(TAlphaColor Value)
{
    fTopColor = Value;
    fChart->PaintTools();
}

void THxBandTool::SetColor(TAlphaColor Value)
{
    FColor = Value;
    fChart->PaintTools();
}

void THxBandTool::OrderEdges()
{
    if (XLeft > XRight)
        std::swap(XLeft, XRight);
}

bool THxBandTool::OnTopBar(float Y) const
{
    const float top = fChart->PanelRect().Top;
    return top <= Y && Y <= top + BarHeight;
}

// The later tests win: on a band narrower than 10 pixels the right edge takes precedence.
bool THxBandTool::MouseIn(float X, float Y)
{
    const double top = fChart->PanelRect().Top;
    if (Y < top || Y > top + fChart->ToolBitmap->Height())
        return false;
    const double l = fChart->XValueToScreen(XLeft), r = fChart->XValueToScreen(XRight);
    bool hit = false;
    if (std::fabs(X - l) <= 5) {
        CursorInd = LeftEdge;
        hit = true;
    }
    if (l + 5 <= X && X <= r - 5) {
        CursorInd = OnTopBar(Y) ? TopBar : Body;
        hit = true;
    }
    if (std::fabs(X - r) <= 5) {
        CursorInd = RightEdge;
        return true;
    }
    return hit;
}

// While a drag runs, the zone of the press stays in force.
void THxBandTool::MouseMove(void* Sender, TShiftState Shift, float X, float Y)
{
    if (!MouseIsDown)
        MouseIn(X, Y);
    THxTool::MouseMove(Sender, Shift, X, Y);
}

float THxBandTool::MovedEdge(float value, float dx) const
{
    return static_cast<float>(fChart->XScreenToValue(fChart->XValueToScreen(value) + dx));
}

// After an edge has been dragged over the other one the edges swap, and the rest of the drag goes
// on moving the field the zone names, which now holds the other edge.
void THxBandTool::MoveBy(float dx, float)
{
    switch (CursorInd) {
    case LeftEdge:
        XLeft = MovedEdge(XLeft, dx);
        OrderEdges();
        break;
    case RightEdge:
        XRight = MovedEdge(XRight, dx);
        OrderEdges();
        break;
    default:
        XLeft = MovedEdge(XLeft, dx);
        XRight = MovedEdge(XRight, dx);
        break;
    }
    fChart->PaintTools();
}

void THxBandTool::AskName()
{
    if (!fChart->OnGetCaption)
        return;
    const QString answer
        = fChart->OnGetCaption(QStringLiteral("Peak name"), QStringLiteral("Pick a name"), Caption);
    // Only the exact lower-case answer marks the band; the application deletes marked objects.
    if (answer == QLatin1String("delete"))
        BlackMarked = true;
    else
        Caption = answer;
    fChart->Redraw();
}

void THxBandTool::MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)
{
    THxTool::MouseUp(Sender, Button, Shift, X, Y);
    const bool click = std::fabs(X - DownX) + std::fabs(Y - DownY) <= ClickSlack;
    if (Button == TMouseButton::mbRight && OnTopBar(Y))
        AskName();
    else if (Button == TMouseButton::mbRight && click && fChart->OnToolPopup)
        fChart->OnToolPopup(this, X, Y);
    if (OnEndMoveEx)
        OnEndMoveEx(this);
    fChart->hxEvents = {THxEvent::hxeBandToolChange};
}

void THxBandTool::Paint()
{
    const THxChart& chart = *fChart;
    TCanvas& canvas = chart.ToolBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    const float l = chart.XValueToBitmap(XLeft), r = chart.XValueToBitmap(XRight);
    const auto h = static_cast<float>(chart.ToolBitmap->Height());
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = FColor;
    canvas.Stroke().Thickness = 1;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.DrawLine({l, 0}, {l, h});
    canvas.DrawLine({r, 0}, {r, h});
    canvas.Fill().Color = fTopColor;
    canvas.FillRect({static_cast<float>(Round(l)), 0, static_cast<float>(Round(r)), BarHeight});
    if (!Caption.isEmpty())
        PaintCaption(canvas, l, r);
}

// Centred on the band below its bar, at the highest place where the name hides the fewest data
// pixels, in the chart's text font so that it grows with an enlarged copy. A vector output draws
// the series elsewhere, but SerBitmap still holds the pixels of the last raster draw of the same
// layout, so the name lands where the screen shows it.
void THxBandTool::PaintCaption(TCanvas& canvas, float l, float r) const
{
    const THxChart& chart = *fChart;
    TCanvasStateSaver saver(canvas);
    canvas.Font() = chart.Buffer->Canvas().Font();
    const TTextExtentI e = TextExtentRounded(canvas, Caption);
    const int w = e.Width + 4;
    const auto left = RoundToInt(
        CentredWithin((l + r) / 2, static_cast<float>(w), static_cast<float>(chart.ToolBitmap->Width())));
    const int top = FreeRowFor(*chart.SerBitmap, chart.BackColor(), left, left + w, e.Height, BarHeight + 1);
    const TRectF box {static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + w),
        static_cast<float>(top + e.Height)};
    canvas.Fill().Color = chart.BackColor();
    canvas.FillRect(box);
    canvas.Fill().Color = ContrastColor(chart.BackColor());
    canvas.FillText(box, Caption, false, 1, TTextAlign::Center, TTextAlign::Center);
}
