/*
 * Implements the select polygon, whose vertices hold value coordinates while every mouse step is
 * measured in screen pixels and converted through the chart's transforms. Drawing begins with
 * CreateNew and runs through MouseMove and MouseUp for as long as Sticky holds. After that,
 * MouseDown chooses moving (left button) or rotating (right button), MouseMove applies each step,
 * and MouseUp clears both flags and posts the chart event. Rotate depends on StartRotation having
 * stored the centre and the polar positions first. Hit tests convert the screen point to values
 * and run the even-odd PointInPolygon test.
 */
#include "chart/tools/HxSelectTool.h"

#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "platform/Round.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The smallest (or, with Better = std::greater, the largest) vertex coordinate; 0 without vertices.
template<class Better> float Extreme(const THxVertices& vs, double THxVertex::*Field, Better better)
{
    // With no vertices this returns 0 rather than an infinite or undefined bound.
    if (vs.empty())
        return 0;
    // Seeding with the first vertex keeps the result an actual coordinate; the loop then visits
    // that vertex again, which changes nothing.
    double v = (*vs.front()).*Field;
    for (const auto& vertex : vs)
        if (better((*vertex).*Field, v))
            v = (*vertex).*Field;
    return static_cast<float>(v);
}

} // namespace

void CartesianToPolar(double dx, double dy, double& R, double& Theta)
{
    R = std::sqrt(dx * dx + dy * dy);
    Theta = std::atan2(dy, dx);
    // atan2 returns values in (-pi, pi], so negative angles get 2 pi added: (0, -1) gives 3 pi/2
    // instead of -pi/2.
    if (Theta < 0)
        Theta += 2 * std::numbers::pi;
}

void PolarToCartesian(double R, double Theta, double& x, double& y)
{
    x = R * std::cos(Theta);
    y = R * std::sin(Theta);
}

bool PointInPolygon(TPointF P, const THxVertices& vertices)
{
    if (vertices.empty())
        return false;
    const double px = P.X, py = P.Y;
    bool result = false;
    // j trails i by one and starts at the last vertex, so the pairs (j, i) walk every edge,
    // including the closing edge from last to first.
    std::size_t j = vertices.size() - 1;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const THxVertex& vi = *vertices[i];
        const THxVertex& vj = *vertices[j];
        if (vi.x == px && vi.y == py)
            return true;
        // The half-open comparison counts a vertex shared by two edges only once. It also excludes
        // horizontal edges, so the division below never divides by zero.
        const bool crosses = (vi.y <= py && vj.y > py) || (vj.y <= py && vi.y > py);
        // This is the edge's x at height py; toggling when it lies right of P counts crossings of
        // a ray towards +x. For example, edge (0,0)-(0,10) and P = (-1,5) give x = 0 > -1, so it
        // toggles.
        if (crosses && (vj.x - vi.x) * (py - vi.y) / (vj.y - vi.y) + vi.x > px)
            result = !result;
        j = i;
    }
    return result;
}

THxSelectTool::THxSelectTool(THxChart* aChart)
    : THxTool(aChart)
{
    HasX = true;
    HasY = true;
}

THxSelectTool::~THxSelectTool() = default;

THxSelectTool* THxSelectTool::CreateNew(THxChart* aChart)
{
    // Auto capture and MouseCaptureControl send the following mouse events to this tool, and
    // Sticky keeps it in drawing mode until a right click.
    aChart->ToolCreation = true;
    auto* tool = new THxSelectTool(aChart); // the chart's tool list owns it
    tool->Sticky = true;
    aChart->SetAutoCapture(true);
    aChart->MouseCaptureControl = tool;
    return tool;
}

void THxSelectTool::SetCount(int Value)
{
    // Negative counts clamp to 0. resize keeps existing vertices and drops those past n, and the
    // new slots start empty, so the loop fills only those.
    const auto n = static_cast<std::size_t>(std::max(Value, 0));
    const std::size_t old = vertices.size();
    vertices.resize(n);
    for (std::size_t i = old; i < n; ++i) {
        vertices[i] = std::make_unique<THxVertex>(this);
        vertices[i]->Color = FColor;
    }
}

void THxSelectTool::AppendVertex(double x, double y)
{
    // SetCount creates the vertex; MoveTo then converts the screen point into values.
    SetCount(Count() + 1);
    vertices.back()->Color = FColor;
    vertices.back()->MoveTo(x, y);
}

void THxSelectTool::AddVertex(double x, double y)
{
    AppendVertex(x, y);
    fChart->PaintTools();
}

// The values make a round trip through screen coordinates. The tools are repainted once at the
// end rather than after every vertex, which gives the same picture.
void THxSelectTool::AddVertices(std::span<const double> x, std::span<const double> y)
{
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        AppendVertex(fChart->XValueToScreenF(x[i]), fChart->YValueToScreenF(y[i]));
    if (n > 0)
        fChart->PaintTools();
}

void THxSelectTool::AddVertices(std::span<const float> x, std::span<const float> y)
{
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        AppendVertex(fChart->XValueToScreenF(x[i]), fChart->YValueToScreenF(y[i]));
    if (n > 0)
        fChart->PaintTools();
}

TPointF THxSelectTool::Center() const
{
    // This averages the value coordinates before mapping them to the bitmap; with no vertices it
    // gives the bitmap position of the value (0, 0).
    double mx = 0, my = 0;
    for (const auto& v : vertices) {
        mx += v->x;
        my += v->y;
    }
    if (!vertices.empty()) {
        mx /= Count();
        my /= Count();
    }
    return {fChart->XValueToBitmap(mx), fChart->YValueToBitmap(my)};
}

int THxSelectTool::VertexUnderMouse(float x, float y) const
{
    // Where handles overlap, the earlier vertex wins.
    for (int i = 0; i < Count(); ++i)
        if (vertices[static_cast<std::size_t>(i)]->MouseIn(x, y))
            return i;
    return -1;
}

void THxSelectTool::MoveVertexby(int n, float dx, float dy)
{
    // An out-of-range index, including the -1 meaning no vertex, is ignored.
    if (n >= 0 && n < Count())
        vertices[static_cast<std::size_t>(n)]->MoveBy(dx, dy);
}

void THxSelectTool::MoveVertexTo(int n, int x, int y)
{
    if (n >= 0 && n < Count())
        vertices[static_cast<std::size_t>(n)]->MoveTo(x, y);
}

void THxSelectTool::StartRotation(float x, float y)
{
    // Unlike Center, this centre is the mean of screen positions, because Rotate works in screen
    // pixels.
    CenterX = 0;
    CenterY = 0;
    for (const auto& v : vertices) {
        CenterX += v->CalcXPos();
        CenterY += v->CalcYPos();
    }
    if (!vertices.empty()) {
        CenterX /= Count();
        CenterY /= Count();
    }
    // The press point's polar position is the reference, and each vertex keeps its own polar
    // position for Rotate to rebuild from.
    CartesianToPolar(x - CenterX, y - CenterY, R, Theta);
    for (const auto& v : vertices)
        CartesianToPolar(v->CalcXPos() - CenterX, v->CalcYPos() - CenterY, v->R, v->Theta);
}

// Every step recomputes all vertices from their positions at the press, so the polygon turns by
// the angle the mouse has turned about the centre and scales by the ratio of its distances.
void THxSelectTool::Rotate(float x, float y)
{
    double r, t;
    CartesianToPolar(x - CenterX, y - CenterY, r, t);
    // A press exactly at the centre leaves R at 0, so the scale stays 1 instead of dividing by
    // zero.
    const double k = R != 0 ? r / R : 1;
    // For example, a press at angle 0.1 with the mouse now at 0.3 turns every vertex by 0.2
    // radians. A difference near -2 pi after crossing angle 0 gives the same cosine and sine.
    const double dTheta = t - Theta;
    for (int i = 0; i < Count(); ++i) {
        const THxVertex& v = *vertices[static_cast<std::size_t>(i)];
        double px, py;
        PolarToCartesian(v.R * k, v.Theta + dTheta, px, py);
        // Positions round to whole pixels because MoveVertexTo takes ints.
        MoveVertexTo(i, RoundToInt(px + CenterX), RoundToInt(py + CenterY));
    }
}

float THxSelectTool::MinXVal()
{
    return Extreme(vertices, &THxVertex::x, std::less<double>());
}

float THxSelectTool::MaxXVal()
{
    return Extreme(vertices, &THxVertex::x, std::greater<double>());
}

float THxSelectTool::MinYVal()
{
    return Extreme(vertices, &THxVertex::y, std::less<double>());
}

float THxSelectTool::MaxYVal()
{
    return Extreme(vertices, &THxVertex::y, std::greater<double>());
}

bool THxSelectTool::MouseIn(float x, float y)
{
    // A handle can reach outside the polygon, so the handles are tested before the area.
    return VertexUnderMouse(x, y) >= 0 || IsXYIn(x, y);
}

bool THxSelectTool::IsValueIn(float x, float y)
{
    // Here the point is already in values, unlike in IsXYIn.
    return !vertices.empty() && PointInPolygon({x, y}, vertices);
}

bool THxSelectTool::IsXYIn(float x, float y)
{
    if (vertices.empty())
        return false;
    // The screen point is converted to values to match the vertices' stored coordinates.
    const TPointF value {
        static_cast<float>(fChart->XScreenToValue(x)), static_cast<float>(fChart->YScreenToValue(y))};
    return PointInPolygon(value, vertices);
}

void THxSelectTool::MoveBy(float dx, float dy)
{
    for (const auto& v : vertices)
        v->MoveBy(dx, dy);
}

// The vertex handles show only while the tool is active, so a change needs a repaint.
void THxSelectTool::SetActive(bool Value)
{
    // This skips a full chart redraw when nothing changes.
    if (Value == fActive)
        return;
    fActive = Value;
    fChart->Redraw();
}

void THxSelectTool::SetColor(TAlphaColor Value)
{
    FColor = Value;
    for (const auto& v : vertices)
        v->Color = Value;
}

void THxSelectTool::Paint()
{
    // An empty polygon draws nothing, not even its caption.
    if (vertices.empty())
        return;
    const THxChart& chart = *fChart;
    TCanvas& canvas = chart.ToolBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = FColor;
    canvas.Stroke().Thickness = 1;
    auto at = [&chart](const THxVertex& v) {
        return TPointF {chart.XValueToBitmap(v.x), chart.YValueToBitmap(v.y)};
    };
    // The closing edge is drawn first, then the chain; with a single vertex this is a zero-length
    // line.
    canvas.DrawLine(at(*vertices.back()), at(*vertices.front()));
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
        canvas.DrawLine(at(*vertices[i]), at(*vertices[i + 1]));
    if (!Caption.isEmpty()) {
        const TPointF c = Center();
        TextInBox(canvas, c.X, c.Y, Caption, 0, 0, ContrastColor(chart.BackColor()), chart.BackColor());
    }
    // Sticky also shows the handles while the polygon is being drawn.
    if (fActive || Sticky)
        for (const auto& v : vertices)
            v->Paint();
}

void THxSelectTool::MouseDown(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)
{
    THxTool::MouseDown(Sender, Button, Shift, X, Y);
    // While drawing, a press does nothing more here; corners are set on release in MouseUp.
    if (Sticky)
        return;
    if (Button == TMouseButton::mbLeft) {
        // Autoscale is switched off before the polygon changes, so the axes keep their range while
        // it moves or turns.
        fChart->SetXAutoScale(false);
        fChart->SetYAutoScale(false);
        Moving = true;
        // A result of -1 means the whole polygon moves rather than one vertex.
        MovingVertex = VertexUnderMouse(X, Y);
    } else if (Button == TMouseButton::mbRight) {
        fChart->SetXAutoScale(false);
        fChart->SetYAutoScale(false);
        StartRotation(X, Y);
        Rotating = true;
    }
}

// While the polygon is being drawn its last vertex follows the mouse (a rubber band). The tool
// keeps the default cursor, so the base behaviour is not used.
void THxSelectTool::MouseMove(void*, TShiftState, float X, float Y)
{
    if (Sticky) {
        fChart->SetXAutoScale(false);
        fChart->SetYAutoScale(false);
        if (!vertices.empty())
            vertices.back()->MoveTo(X, Y);
        fChart->PaintTools();
    } else if (Rotating) {
        Rotate(X, Y);
    } else if (Moving) {
        // The step is measured from LastX/LastY, which are then set to the current point for the
        // next step.
        const float dx = X - LastX, dy = Y - LastY;
        LastX = X;
        LastY = Y;
        if (MovingVertex < 0)
            MoveBy(dx, dy);
        else
            MoveVertexby(MovingVertex, dx, dy);
    }
}

void THxSelectTool::MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)
{
    THxTool::MouseUp(Sender, Button, Shift, X, Y);
    fChart->hxEvents = {};
    if (Sticky) {
        // Every left click sets a corner where it happened; the vertex after it follows the mouse
        // until the next click, and the right click that ends the drawing drops it.
        if (Button == TMouseButton::mbLeft) {
            // The first click needs a vertex to place. Each later click fixes the rubber-band
            // vertex at the click point, and AddVertex then adds a new vertex there to follow the
            // mouse.
            if (vertices.empty())
                AppendVertex(X, Y);
            else
                vertices.back()->MoveTo(X, Y);
            AddVertex(X, Y);
        } else if (Button == TMouseButton::mbRight) {
            // This drops the rubber-band vertex that was following the mouse.
            if (!vertices.empty())
                vertices.pop_back();
            fChart->PaintTools();
            Sticky = false;
            fChart->MouseCaptureControl = nullptr;
            fChart->hxEvents = {THxEvent::hxeSelectToolCreate, THxEvent::hxeEndCapture};
        }
    } else {
        fChart->MouseCaptureControl = nullptr;
        // A release exactly at the press point counts as a click, not as a change.
        if (X == DownX && Y == DownY)
            fChart->hxEvents = {THxEvent::hxeSelectToolClick};
        else if (Moving || Rotating)
            fChart->hxEvents = {THxEvent::hxeSelectToolChange};
    }
    Moving = false;
    Rotating = false;
}

void THxSelectTool::LogSwitched(bool Vertical, bool Log, double Bottom)
{
    // A pointer to member picks the coordinate for the switched axis, so the same loops serve both
    // axes.
    double THxVertex::*field = Vertical ? &THxVertex::y : &THxVertex::x;
    if (!Log) {
        // When leaving log scale, the stored values are logarithms, so raising 10 to each of them
        // restores the original values.
        for (auto& v : vertices)
            (*v).*field = std::pow(10.0, (*v).*field);
        return;
    }
    // The floor starts at Bottom when that is finite, else at infinity, and then takes the
    // smallest logarithm of any positive vertex. For example, with Bottom NaN and vertices at 100
    // and -5, the floor becomes 2, so -5 maps to 2.
    double floor = std::isfinite(Bottom) ? Bottom : std::numeric_limits<double>::infinity();
    for (const auto& v : vertices)
        if ((*v).*field > 0)
            floor = std::min(floor, std::log10((*v).*field));
    // With no finite Bottom and no positive vertex the floor stays infinite, so 0 is used instead.
    if (!std::isfinite(floor))
        floor = 0;
    for (auto& v : vertices)
        (*v).*field = (*v).*field > 0 ? std::log10((*v).*field) : floor;
}
