#pragma once

#include "chart/HxTool.h"

#include <cstdint>
#include <functional>

class TCanvas;
class THxHorCursorTool;

// ChartTag is the chart control's Tag, ToolTag the tool's Tag.
using TOnCursorMove = std::function<void(std::int64_t ChartTag, std::int64_t ToolTag, double X, double Y)>;
using TOnCursorMoveEx = std::function<void(THxHorCursorTool* Cursor)>;

// A vertical line at one x value that the user drags sideways, with two small flags at its top and
// its position written at its foot. The horizontal axis uses it for its markers, which write
// nothing.
class THxHorCursorTool : public THxTool
{
public:
    explicit THxHorCursorTool(THxChart* aChart);

    float XValue = 0.5f;
    // Fired on every drag step, with Y = 0.
    TOnCursorMove OnMove;
    // Fired on release; OnEndMoveEx follows OnEndMove.
    TOnCursorMove OnEndMove;
    TOnCursorMoveEx OnEndMoveEx;
    bool DrawFlag = true;

    TAlphaColor LeftColor() const { return fLeftColor; }
    void SetLeftColor(TAlphaColor Value) { fLeftColor = Value; }
    TAlphaColor RightColor() const { return fRightColor; }
    void SetRightColor(TAlphaColor Value) { fRightColor = Value; }

    float MinXVal() override { return XValue; }
    float MaxXVal() override { return XValue; }
    float MinYVal() override { return 0; }
    float MaxYVal() override { return 0; }
    bool MouseIn(float X, float Y) override;
    void MoveBy(float dx, float dy) override;
    void MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void SetColor(TAlphaColor Value) override;
    void Paint() override;

private:
    void PaintPosition(TCanvas& canvas, float x) const;

    TAlphaColor fLeftColor = TAlphaColors::Red;
    TAlphaColor fRightColor = TAlphaColors::Red;
};
