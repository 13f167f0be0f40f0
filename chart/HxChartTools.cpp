#include "chart/HxChart.h"

#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"

#include <algorithm>
#include <cmath>

namespace {

// Left edges that differ by at most the tolerance count as equal.
bool LeftOf(const THxBandTool* a, const THxBandTool* b)
{
    const double x = a->XLeft, y = b->XLeft;
    const double eps = std::max(1e-4 * std::min(std::fabs(x), std::fabs(y)), 1e-4);
    return x < y && std::fabs(x - y) > eps;
}

// A stable merge sort. The band comparison is not a strict weak order (equality within a
// tolerance is not transitive), so the sort must stay within bounds and terminate whatever the
// comparison answers, which the standard sorts do not promise.
template<class T, class Less> void MergeSort(std::vector<T>& items, Less less)
{
    std::vector<T> buffer(items.size());
    for (std::size_t width = 1; width < items.size(); width *= 2) {
        for (std::size_t lo = 0; lo < items.size(); lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, items.size());
            const std::size_t hi = std::min(lo + 2 * width, items.size());
            std::size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi)
                buffer[k++] = less(items[j], items[i]) ? items[j++] : items[i++];
            while (i < mid)
                buffer[k++] = items[i++];
            while (j < hi)
                buffer[k++] = items[j++];
        }
        items.swap(buffer);
    }
}

template<class ToolClass> std::vector<ToolClass*> ToolsOf(const THxToolList& tools)
{
    std::vector<ToolClass*> found;
    for (THxTool* t : tools)
        if (auto* tool = dynamic_cast<ToolClass*>(t))
            found.push_back(tool);
    return found;
}

} // namespace

void THxChart::AddContour(
    std::span<const float> xv, std::span<const float> yv, void* anObject, TAlphaColor Color)
{
    if (Tools.IndexOfObject(anObject) >= 0)
        return;
    auto* tool = new THxSelectTool(this); // the tool list owns it
    tool->SetColor(Color);
    tool->Sticky = false;
    tool->anObject = anObject;
    tool->AddVertices(xv, yv);
}

void THxChart::RemoveTools()
{
    for (int i = Tools.Count() - 1; i >= 0; --i)
        if (!Tools[i]->Marker && Tools[i]->anObject == nullptr)
            Tools.Delete(i);
    Redraw();
}

THxSelectTool* THxChart::ActiveSelectTool() const
{
    return MouseControls.Empty() ? nullptr : dynamic_cast<THxSelectTool*>(MouseControls.First());
}

// Overlapping neighbours share the span from the first one's left edge to the second one's right
// edge in proportion to their widths, and then touch. One pass; each step uses the previous one's
// result.
void THxChart::NormalizeBandTools()
{
    std::vector<THxBandTool*> bands = ToolsOf<THxBandTool>(Tools);
    MergeSort(bands, LeftOf);
    for (std::size_t i = 0; i + 1 < bands.size(); ++i) {
        THxBandTool& a = *bands[i];
        THxBandTool& b = *bands[i + 1];
        if (!(a.XRight > b.XLeft))
            continue;
        const double aw = static_cast<double>(a.XRight) - a.XLeft;
        const double w = aw + (static_cast<double>(b.XRight) - b.XLeft);
        if (w == 0)
            continue;
        a.XRight = static_cast<float>(a.XLeft + aw / w * (static_cast<double>(b.XRight) - a.XLeft));
        b.XLeft = a.XRight;
    }
}

TSingleVector THxChart::GetHorCursorPositions() const
{
    TSingleVector positions;
    for (const THxHorCursorTool* c : ToolsOf<THxHorCursorTool>(Tools))
        positions.push_back(c->XValue);
    return positions;
}

std::vector<QString> THxChart::GetBandNames() const
{
    std::vector<QString> names;
    for (const THxBandTool* b : ToolsOf<THxBandTool>(Tools))
        names.push_back(b->Caption);
    return names;
}

TSingleVector THxChart::GetBandPositions() const
{
    TSingleVector positions;
    for (const THxBandTool* b : ToolsOf<THxBandTool>(Tools)) {
        positions.push_back(b->XLeft);
        positions.push_back(b->XRight);
    }
    return positions;
}
