#pragma once

#include "chart/HxTool.h"
#include "chart/tools/HxVertex.h"
#include "platform/Geometry.h"

#include <memory>
#include <span>
#include <vector>

using THxVertices = std::vector<std::unique_ptr<THxVertex>>;

// A closed polygon over the chart that selects a region of the value plane. The user draws it
// vertex by vertex (CreateNew) or a program builds it from values (AddVertices). A left drag moves
// the polygon, or the vertex under the press; a right drag rotates and scales it about its
// centroid. The vertices are kept in values, so the polygon stays on its data when the chart zooms
// or pans.
class THxSelectTool : public THxTool
{
public:
    explicit THxSelectTool(THxChart* aChart);
    ~THxSelectTool() override;

    // Starts drawing a new polygon with the mouse: the tool holds the mouse (sticky) until a right
    // click ends it; every left click sets a corner at its point, and a further vertex follows the
    // mouse until the next click (the right click adds none).
    static THxSelectTool* CreateNew(THxChart* aChart);

    bool Moving = false;
    bool Rotating = false;
    int MovingVertex = -1;
    double CenterX = 0;
    double CenterY = 0;
    double R = 0;
    double Theta = 0;
    THxVertices vertices;

    int Count() const { return static_cast<int>(vertices.size()); }
    // Grows or shrinks the polygon; new vertices sit at the value (0, 0) in the tool's colour.
    void SetCount(int Value);

    // Adds a vertex at a screen point and repaints the tools.
    void AddVertex(double x, double y);
    // Adds one vertex per value pair (over the shorter of the two arrays) and repaints the tools.
    void AddVertices(std::span<const double> x, std::span<const double> y);
    void AddVertices(std::span<const float> x, std::span<const float> y);

    // Bitmap position of the mean of the vertex values.
    TPointF Center() const;
    // The first vertex whose handle is under the screen point, -1 for none.
    int VertexUnderMouse(float x, float y) const;
    void MoveVertexby(int n, float dx, float dy);
    void MoveVertexTo(int n, int x, int y);
    void StartRotation(float x, float y);
    void Rotate(float x, float y);

    float MinXVal() override;
    float MaxXVal() override;
    float MinYVal() override;
    float MaxYVal() override;
    bool MouseIn(float x, float y) override;
    bool IsValueIn(float x, float y) override;
    bool IsXYIn(float x, float y) override;
    void MoveBy(float dx, float dy) override;
    // The vertices follow the axis into logarithms and back; a vertex at 0 or below, which has no
    // logarithm, goes to the bottom of the data and the other vertices.
    void LogSwitched(bool Vertical, bool Log, double Bottom) override;
    void SetActive(bool Value) override;
    void SetColor(TAlphaColor Value) override;
    void Paint() override;
    void MouseDown(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y) override;
    void MouseMove(void* Sender, TShiftState Shift, float X, float Y) override;
    void MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y) override;

private:
    void AppendVertex(double x, double y);
};

// Polar form of (dx, dy): R >= 0 and Theta in [0, 2 pi).
void CartesianToPolar(double dx, double dy, double& R, double& Theta);
void PolarToCartesian(double R, double Theta, double& x, double& y);
// Even-odd test of a value point against the closed polygon. A point on a vertex is inside; on an
// edge it is inside or outside as the crossings give (horizontal edges never count).
bool PointInPolygon(TPointF P, const THxVertices& vertices);
