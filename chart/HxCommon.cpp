#include "chart/HxCommon.h"

#include "chart/CursorService.h"
#include "chart/HxChart.h"

THxCommon::THxCommon(TKind kind)
    : fKind(kind)
{
    Cursor = {0};
    CursorInd = 0;
    THxCommon::SetColor(TAlphaColors::Black);
}

THxCommon::~THxCommon()
{
    // However an object goes, the chart must not keep it as the holder of the mouse or among the
    // objects under the mouse.
    if (fChart != nullptr)
        fChart->ForgetObject(this);
}

// An object joins the list of its kind on its first chart. Moving it to another chart takes it
// out of the old chart's list without freeing it.
void THxCommon::SetChart(THxChart* Value)
{
    if (Value == fChart)
        return;
    if (fChart != nullptr)
        fChart->ForgetObject(this);
    if (Value != nullptr) {
        if (fKind == TKind::Series) {
            auto* series = static_cast<THxSeries*>(this);
            if (!Value->Series.Contains(series))
                Value->Series.Add(series);
        } else if (fKind == TKind::Tool) {
            auto* tool = static_cast<THxTool*>(this);
            if (!Value->Tools.Contains(tool))
                Value->Tools.Add(tool);
        }
    }
    fChart = Value;
}

void THxCommon::CaptureMouse()
{
    if (fChart != nullptr)
        fChart->MouseCaptureControl = this;
}

void THxCommon::SetColor(TAlphaColor Value)
{
    FColor = Value;
}

void THxCommon::SetActive(bool Value)
{
    fActive = Value;
}

void THxCommon::MouseDown(void*, TMouseButton, TShiftState, float X, float Y)
{
    MouseIsDown = true;
    LastX = X;
    DownX = X;
    LastY = Y;
    DownY = Y;
}

void THxCommon::MouseMove(void*, TShiftState, float X, float Y)
{
    if (CursorInd >= 0 && CursorInd < static_cast<int>(Cursor.size()))
        SetGlobalCursor(Cursor[static_cast<std::size_t>(CursorInd)]);
    if (MouseIsDown) {
        MoveBy(static_cast<float>(static_cast<double>(X) - LastX),
            static_cast<float>(static_cast<double>(Y) - LastY));
        LastX = X;
        LastY = Y;
    }
}

void THxCommon::MouseUp(void*, TMouseButton, TShiftState, float, float)
{
    MouseIsDown = false;
}

void THxCommon::MoveBy(float, float)
{ }
