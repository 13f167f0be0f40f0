/*
 * Converts one vertex between its stored values and screen pixels through the owner's chart, for
 * hit tests, moves and painting. Every method reaches the chart through Owner, so a vertex needs
 * an owner with a chart; only MouseIn checks for one.
 */
#include "chart/tools/HxVertex.h"

#include "chart/HxChart.h"
#include "chart/HxTool.h"
#include "platform/Dialogs.h"
#include "platform/Round.h"

THxVertex::THxVertex(THxTool* aOwner)
    : Owner(aOwner)
{ }

double THxVertex::CalcXPos() const
{
    return Owner->Chart()->XValueToScreen(x);
}

double THxVertex::CalcYPos() const
{
    return Owner->Chart()->YValueToScreen(y);
}

bool THxVertex::MouseIn(double ax, double ay) const
{
    if (Owner == nullptr || Owner->Chart() == nullptr) {
        DialogService().ShowMessage(QStringLiteral("EOB"));
        return false;
    }
    // Integer halving: a size of 10 gives h = 5, so the handle spans from cx - 5 up to but not
    // including cx + 5. A size of 11 also gives 5, which makes the tested square 10 wide.
    const int h = fSize / 2;
    const double cx = CalcXPos(), cy = CalcYPos();
    return cx - h <= ax && ax < cx + h && cy - h <= ay && ay < cy + h;
}

void THxVertex::MoveBy(double dx, double dy)
{
    const THxChart& chart = *Owner->Chart();
    // The position goes from value to screen, takes the pixel step, and goes back to value, so a
    // step covers the same number of pixels at any zoom.
    x = chart.XScreenToValueF(chart.XValueToScreenF(x) + dx);
    y = chart.YScreenToValueF(chart.YValueToScreenF(y) + dy);
}

void THxVertex::MoveTo(double x1, double y1)
{
    const THxChart& chart = *Owner->Chart();
    x = chart.XScreenToValueF(x1);
    y = chart.YScreenToValueF(y1);
}

void THxVertex::Paint() const
{
    const THxChart& chart = *Owner->Chart();
    TCanvas& canvas = chart.ToolBitmap->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = Color;
    canvas.Stroke().Thickness = 1;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = Color;
    // Painting halves the size exactly, unlike MouseIn's integer halving, and places the handle in
    // bitmap rather than screen coordinates.
    const double h = fSize / 2.0;
    const double cx = chart.XValueToBitmap(x), cy = chart.YValueToBitmap(y);
    canvas.FillRect({static_cast<float>(Round(cx - h)), static_cast<float>(Round(cy - h)),
        static_cast<float>(Round(cx + h)), static_cast<float>(Round(cy + h))});
}
