#pragma once

#include "chart/tools/HxHorCursorTool.h"

class THxBandTool;

using TOnBandMoveEx = std::function<void(THxBandTool* Cursor)>;

// An x interval drawn as two vertical edges with a coloured bar across the top. The user drags an
// edge or the whole band, and names it (or marks it for deletion) with a right click on the bar; a
// right click elsewhere on the band, without a drag, asks the chart for the tool's menu. The name
// is written below the bar where it hides no data.
//
// Hit zones (CursorInd): 0 the left edge, 1 the body below the bar, 2 the right edge, 3 the bar.
class THxBandTool : public THxTool
{
public:
    explicit THxBandTool(THxChart* aChart);

    float XLeft = 0.25f;
    float XRight = 0.75f;
    // Declared for the user of the chart; the band itself does not fire them.
    TOnCursorMove OnMove;
    TOnCursorMove OnEndMove;
    TOnBandMoveEx OnEndMoveEx;

    TAlphaColor TopColor() const { return fTopColor; }
    void SetTopColor(TAlphaColor Value);
    // Swaps the edges when the left one lies right of the right one.
    void OrderEdges();
    // Asks the chart's OnGetCaption for a name, offering the current one, and repaints. The exact
    // answer "delete" marks the band for deletion instead. Nothing happens without OnGetCaption.
    void AskName();

    float MinXVal() override { return XLeft; }
    float MaxXVal() override { return XRight; }
    float MinYVal() override { return 0; }
    float MaxYVal() override { return 0; }
    bool MouseIn(float X, float Y) override;
    void MouseMove(void* Sender, TShiftState Shift, float X, float Y) override;
    void MoveBy(float dx, float dy) override;
    void MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void SetColor(TAlphaColor Value) override;
    void Paint() override;

private:
    // Is screen row Y on the top bar (the panel's top row down to 11 rows below it)?
    bool OnTopBar(float Y) const;
    float MovedEdge(float value, float dx) const;
    void PaintCaption(TCanvas& canvas, float l, float r) const;

    TAlphaColor fTopColor = TAlphaColors::Red;
};
