#pragma once

#include "chart/Forward.h"
#include "platform/AlphaColor.h"

// One corner of a select polygon. Its position is kept in values, so it stays on the same data
// when the chart zooms or pans; the owner's chart supplies the transforms to and from pixels.
class THxVertex
{
public:
    explicit THxVertex(THxTool* aOwner);

    THxTool* Owner;
    TAlphaColor Color = 0;
    double x = 0;
    double y = 0;
    // Polar position about the rotation centre in screen pixels, set when a rotation starts.
    double R = 0;
    double Theta = 0;

    // Side of the square handle in pixels.
    int Size() const { return fSize; }
    void SetSize(int Value) { fSize = Value; }

    // The vertex position in screen coordinates (x snapped to a whole pixel).
    double CalcXPos() const;
    double CalcYPos() const;
    // Is the screen point on the handle? Half-open square of side Size about the vertex.
    bool MouseIn(double ax, double ay) const;
    // Shifts the vertex by screen pixels.
    void MoveBy(double dx, double dy);
    // Puts the vertex at a screen point.
    void MoveTo(double x1, double y1);
    // Fills the handle into the chart's ToolBitmap.
    void Paint() const;

private:
    int fSize = 10;
};
