// The chart's mouse handling: zoom with the left button, pan with the right one, routing to the
// tool under the mouse or to the object that holds it, clicks on the axes and the corner.

#include "chart/HxChart.h"

#include "chart/CanvasHelpers.h"
#include "chart/CursorService.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"
#include "platform/Round.h"

#include <algorithm>
#include <cmath>

namespace {

// A press that moves the mouse by more than this (|dx| + |dy|, pixels) is a drag.
constexpr float DragThreshold = 3;

// Intersection of two rectangles; an empty one when they do not meet.
TRectF Intersect(const TRectF& a, const TRectF& b)
{
    const TRectF r {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom)};
    return r.IsEmpty() ? TRectF {} : r;
}

// Shifts the range by the values the mouse moved over, and shows the last picture shifted by the
// whole drag, with the axes of the new range, until the repaint draws the chart anew.
void PanStep(THxChart& c, float X, float Y)
{
    const auto dx = static_cast<float>(c.XScreenToValue(X) - c.XScreenToValue(c.LastX));
    c.MinX -= dx;
    c.MaxX -= dx;
    c.LastX = X;
    const auto dy = static_cast<float>(c.YScreenToValue(Y) - c.YScreenToValue(c.LastY));
    c.MinY -= dy;
    c.MaxY -= dy;
    c.LastY = Y;

    const auto ox = static_cast<float>(Round(c.PickupX - c.LastX));
    const auto oy = static_cast<float>(Round(c.PickupY - c.LastY));
    const TRectF whole {
        0, 0, static_cast<float>(c.ToolBitmap->Width()), static_cast<float>(c.ToolBitmap->Height())};
    const TRectF source = Intersect(whole.Offset(ox, oy), whole);
    const TRectF target = Intersect(c.PanelRect().Offset(-ox, -oy), c.PanelRect());
    c.Buffer->Clear(c.BackColor());
    if (!source.IsEmpty() && !target.IsEmpty()) {
        TCanvas& canvas = c.Buffer->Canvas();
        TSceneScope scene(canvas);
        if (scene.Active())
            StretchDrawPart(canvas, target, *c.ToolBitmap, source);
    }
    c.YAxes->CreateLabels();
    c.YAxes->Paint();
    c.XAxes->Paint();
}

// Keeps MouseControls (the tools under the mouse, the most recently entered first and the only
// active one), lets the series report the point under the mouse and the tools set their cursors.
void Hover(THxChart& c, TShiftState Shift, float X, float Y)
{
    THxToolList& under = c.MouseControls;
    for (int i = under.Count() - 1; i >= 0; --i)
        if (!c.Tools.Contains(under[i]))
            under.Delete(i);
    for (int i = 0; i < c.Series.Count(); ++i)
        c.Series[i]->MouseIn(X, Y);
    for (int i = 0; i < c.Tools.Count(); ++i) {
        THxTool* tool = c.Tools[i];
        if (tool->MouseIn(X, Y)) {
            if (!under.Contains(tool)) {
                for (THxTool* other : under)
                    other->SetActive(false);
                under.Insert(0, tool);
                tool->SetActive(true);
            }
            tool->MouseMove(tool, Shift, X, Y);
        } else if (under.Contains(tool)) {
            tool->SetActive(false);
            under.Extract(tool);
            if (!under.Empty())
                under.First()->SetActive(true);
        }
    }
    if (under.Empty())
        SetGlobalCursor(0);
}

// Widens a range that shows its data extent: by a factor of 2 at each end on a log axis (log10(2)
// in stored decades); otherwise by r/2 below and then half of the new width above, so that r
// becomes 2.25 r.
void Widen(float& lo, float& hi, bool log)
{
    if (log) {
        lo = static_cast<float>(lo - std::log10(2.0));
        hi = static_cast<float>(hi + std::log10(2.0));
        return;
    }
    const double r = static_cast<double>(hi) - lo;
    lo = static_cast<float>(lo - r / 2);
    hi = static_cast<float>(hi + (static_cast<double>(hi) - lo) / 2);
}

// Back to the data extent; when the extent was shown already, widen it instead. Repeated drags
// alternate between the two, because the widened range switched automatic scaling off.
void ZoomOut(THxChart& c)
{
    c.SaveRange();
    c.SetXAutoScale(true);
    c.SetYAutoScale(true);
    if (c.RangeChanged())
        return;
    c.SetXAutoScale(false);
    c.SetYAutoScale(false);
    Widen(c.MinX, c.MaxX, c.XAxes->Log());
    Widen(c.MinY, c.MaxY, c.YAxes->Log());
}

// The range becomes the values under the dragged rectangle.
void ZoomIn(THxChart& c, float X, float Y)
{
    c.SetXAutoScale(false);
    c.SetYAutoScale(false);
    c.SetXRangeFromScreen(X, c.PickupX);
    c.SetYRangeFromScreen(Y, c.PickupY);
}

// A release without drag: the first target under the mouse takes the click, whether or not it has
// a handler.
void Click(THxChart& c, TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (c.XAxes->MouseIn(X, Y)) {
        if (c.OnXAxesClick)
            c.OnXAxesClick(&c, Button, Shift, X, Y);
    } else if (c.YAxes->MouseIn(X, Y)) {
        if (c.OnYAxesClick)
            c.OnYAxesClick(&c, Button, Shift, X, Y);
    } else if (c.CornerRect().Contains(X, Y)) {
        if (c.OnXYCornerClick)
            c.OnXYCornerClick(&c, Button, Shift, X, Y);
    } else if (c.PopupMenu != nullptr && c.RightButtonDown) {
        c.PopupAt(X, Y);
    }
}

bool Owns(const THxChart& c, const THxCommon* object)
{
    auto same = [object](const THxCommon* item) { return item == object; };
    return std::any_of(c.Tools.begin(), c.Tools.end(), same)
        || std::any_of(c.Series.begin(), c.Series.end(), same);
}

// Sends the notifications that the captured object C asked for, in their fixed order. A handler
// may delete C, so each one goes out only while C is still the chart's, and a notification for a
// kind of tool only to a tool of that kind.
void SendCaptureEvents(THxChart& c, THxCommon* C, TShiftState Shift, float X, float Y)
{
    const THxEvents events = c.hxEvents;
    auto wants = [&](THxEvent e) { return events.Contains(e) && Owns(c, C); };
    if (wants(THxEvent::hxeEndCapture) && c.OnEndCapture)
        c.OnEndCapture(C);
    if (events.Contains(THxEvent::hxeSelectToolCreate)) {
        c.SetAutoCapture(false);
        c.ToolCreation = false;
    }
    auto* select = dynamic_cast<THxSelectTool*>(Owns(c, C) ? C : nullptr);
    if (wants(THxEvent::hxeSelectToolCreate) && select != nullptr && c.OnSelectToolCreate)
        c.OnSelectToolCreate(select);
    if (wants(THxEvent::hxeSelectToolChange) && select != nullptr && c.OnSelectToolChange)
        c.OnSelectToolChange(select);
    if (wants(THxEvent::hxeSelectToolClick) && select != nullptr && c.OnSelectToolClick)
        c.OnSelectToolClick(select, Shift, X, Y);
    if (wants(THxEvent::hxeCursorToolChange) && c.OnCursorToolChange)
        if (auto* cursor = dynamic_cast<THxHorCursorTool*>(C))
            c.OnCursorToolChange(cursor);
    if (wants(THxEvent::hxeBandToolChange) && c.OnBandToolChange)
        if (auto* band = dynamic_cast<THxBandTool*>(C))
            c.OnBandToolChange(band);
}

} // namespace

void THxChart::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    TPaintBox::MouseDown(Button, Shift, X, Y);
    if (DblClicked) {
        // The press that belongs to a double click does nothing else.
        DblClicked = false;
        return;
    }
    SetAutoCapture(true);
    if (MouseCaptureControl != nullptr) {
        MouseCaptureControl->MouseDown(this, Button, Shift, X, Y);
        return;
    }
    LeftButtonDown = Button == TMouseButton::mbLeft;
    RightButtonDown = Button == TMouseButton::mbRight;
    // Shift starts a pan or zoom even over a tool.
    if (!MouseControls.Empty() && !Shift.Contains(TShiftState::ssShift)) {
        MouseCaptureControl = MouseControls.First();
        MouseCaptureControl->MouseDown(this, Button, Shift, X, Y);
        return;
    }
    if (LeftButtonDown || RightButtonDown) {
        Draggin = true;
        PickupX = LastX = X;
        PickupY = LastY = Y;
    }
}

void THxChart::MouseMove(TShiftState Shift, float X, float Y)
{
    TPaintBox::MouseMove(Shift, X, Y);
    if (MouseCaptureControl != nullptr) {
        MouseCaptureControl->MouseMove(this, Shift, X, Y);
        Redraw();
        return;
    }
    if (Draggin && std::fabs(PickupX - X) + std::fabs(PickupY - Y) > DragThreshold) {
        Moving = RightButtonDown;
        Zooming = LeftButtonDown;
        Draggin = false;
        if (Moving || Zooming) {
            SetXAutoScale(false);
            SetYAutoScale(false);
        }
    }
    if (Moving) {
        PanStep(*this, X, Y);
        Redraw();
    } else if (Zooming) {
        Zoomrect = {std::min(PickupX, X), std::min(PickupY, Y), std::max(PickupX, X), std::max(PickupY, Y)};
        Redraw();
    } else {
        Hover(*this, Shift, X, Y);
    }
}

void THxChart::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    // The pointer stays captured only for an object that keeps the mouse between presses (a
    // polygon being drawn); otherwise the capture of the press ends with it, so that the chart
    // never keeps the mouse of the whole application.
    SetAutoCapture(MouseCaptureControl != nullptr && MouseCaptureControl->Sticky);
    Draggin = false;
    TPaintBox::MouseUp(Button, Shift, X, Y);
    if (THxCommon* captured = MouseCaptureControl) {
        captured->MouseUp(this, Button, Shift, X, Y);
        if (MouseCaptureControl != nullptr && !MouseCaptureControl->Sticky)
            MouseCaptureControl = nullptr;
        SendCaptureEvents(*this, captured, Shift, X, Y);
    } else if (Moving) {
        Redraw();
    } else if (Zooming) {
        Zooming = false;
        if (PickupX > X && Y > PickupY)
            ZoomOut(*this);
        else
            ZoomIn(*this, X, Y);
        Redraw();
    } else {
        Click(*this, Button, Shift, X, Y);
    }
    Moving = false;
    Zooming = false;
    LeftButtonDown = false;
    RightButtonDown = false;
}

void THxChart::DblClick()
{
    DblClicked = true;
    Draggin = false;
    Moving = false;
    Zooming = false;
    LeftButtonDown = false;
    RightButtonDown = false;
    TPaintBox::DblClick();
}

void THxChart::DoMouseLeave()
{
    SetGlobalCursor(0);
    TPaintBox::DoMouseLeave();
}

void THxChart::SaveRange()
{
    MinXBefore = MinX;
    MaxXBefore = MaxX;
    MinYBefore = MinY;
    MaxYBefore = MaxY;
}

// Two range values count as equal when they differ by at most 1e-4 relative (at least 1e-4).
bool THxChart::RangeChanged() const
{
    auto same = [](float a, float b) {
        const double eps = std::max(1e-4 * std::min(std::fabs(a), std::fabs(b)), 1e-4);
        return std::fabs(static_cast<double>(a) - b) <= eps;
    };
    return !(
        same(MinX, MinXBefore) && same(MaxX, MaxXBefore) && same(MinY, MinYBefore) && same(MaxY, MaxYBefore));
}
