#include "chart/HxChart.h"

#include "chart/GammaScale.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "platform/Round.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

THxChart::THxChart(QWidget* AOwner)
    : TPaintBox(AOwner)
    , SerBitmap(std::make_unique<TBitmap>())
    , ToolBitmap(std::make_unique<TBitmap>())
    , Buffer(std::make_unique<TBitmap>())
    , ColorTable(new TGammaScale, [](TGammaScale* scale) { delete scale; })
{
    Categories.SetSorted(true);
    Categories.Duplicates = TDuplicates::dupIgnore;
    Tools.OnBeforeClear = [this](THxToolList* sender) { ToolsBeforeClear(sender); };
    SetXAutoScale(true);
    SetYAutoScale(true);
    MinX = 0;
    MaxX = 1;
    MinY = 0;
    MaxY = 1;
    XAxes = std::make_unique<THxHorAxes>(this);
    YAxes = std::make_unique<THxVertAxes>(this);
    MarkSize = 6;
    SetDotSize(1);
    SetOpaquePainting(AlphaOf(fBackColor) == 0xFF);
}

THxChart::~THxChart()
{
    Tools.Clear();
    Tools.OnBeforeClear = nullptr;
    MouseControls.Clear();
    Series.Clear();
    SerBitmap.reset();
    ToolBitmap.reset();
    Buffer.reset();
    XAxes.reset();
    YAxes.reset();
    ColorTable.reset();
    Categories.Clear();
}

void THxChart::ToolsBeforeClear(THxToolList*)
{
    MouseCaptureControl = nullptr;
    MouseControls.Clear();
}

void THxChart::ForgetObject(THxCommon* object)
{
    if (MouseCaptureControl == object)
        MouseCaptureControl = nullptr;
    for (int i = MouseControls.Count() - 1; i >= 0; --i)
        if (static_cast<THxCommon*>(MouseControls[i]) == object)
            MouseControls.Delete(i);
    for (int i = Series.Count() - 1; i >= 0; --i)
        if (static_cast<THxCommon*>(Series[i]) == object)
            Series.Extract(Series[i]);
    for (int i = Tools.Count() - 1; i >= 0; --i)
        if (static_cast<THxCommon*>(Tools[i]) == object)
            Tools.Extract(Tools[i]);
}

// Value/pixel mapping. x snaps to whole pixels, y does not; MinX maps to pixel 0 and MaxX to
// Width - 1, MaxY to the top row and MinY to the bottom row. Nothing clamps.

float THxChart::XValueToBitmap(double X) const
{
    const double min = MinX, max = MaxX;
    if (min == max)
        return static_cast<float>(SerBitmap->Width() / 2);
    return static_cast<float>(Round((X - min) / (max - min) * (SerBitmap->Width() - 1)));
}

float THxChart::XValueToScreen(double X) const
{
    return static_cast<float>(static_cast<double>(XValueToBitmap(X)) + fPanelRect.Left);
}

double THxChart::XValueToBitmapF(double X) const
{
    const double min = MinX, max = MaxX;
    if (min == max)
        return SerBitmap->Width() / 2;
    return (X - min) / (max - min) * (SerBitmap->Width() - 1);
}

double THxChart::XValueToScreenF(double X) const
{
    return XValueToBitmapF(X) + fPanelRect.Left;
}

double THxChart::XScreenToValue(float X) const
{
    return XScreenToValueF(X);
}

double THxChart::XScreenToValueF(double X) const
{
    const int w = SerBitmap->Width();
    if (w < 2)
        return 0;
    const double min = MinX, max = MaxX;
    return min + (max - min) * (X - fPanelRect.Left) / (w - 1);
}

float THxChart::YValueToBitmap(double Y) const
{
    return static_cast<float>(YValueToBitmapF(Y));
}

float THxChart::YValueToScreen(double Y) const
{
    return static_cast<float>(YValueToBitmapF(Y) + fPanelRect.Top);
}

double THxChart::YValueToBitmapF(double Y) const
{
    const double min = MinY, max = MaxY;
    if (min == max)
        return SerBitmap->Height() / 2.0;
    return (1 - (Y - min) / (max - min)) * (SerBitmap->Height() - 1);
}

double THxChart::YValueToScreenF(double Y) const
{
    return YValueToBitmapF(Y) + fPanelRect.Top;
}

double THxChart::YScreenToValue(float Y) const
{
    return YScreenToValueF(Y);
}

double THxChart::YScreenToValueF(double Y) const
{
    const int h = SerBitmap->Height();
    if (h < 2)
        return 0;
    const double min = MinY, max = MaxY;
    return min + (max - min) * (1 - (Y - fPanelRect.Top) / (h - 1));
}

void THxChart::SetXRangeFromScreen(float A, float B)
{
    const double lo = XScreenToValue(std::min(A, B));
    const double hi = XScreenToValue(std::max(A, B));
    MinX = static_cast<float>(lo);
    MaxX = static_cast<float>(hi);
}

// The lower screen position is the smaller value.
void THxChart::SetYRangeFromScreen(float A, float B)
{
    const double lo = YScreenToValue(std::max(A, B));
    const double hi = YScreenToValue(std::min(A, B));
    MinY = static_cast<float>(lo);
    MaxY = static_cast<float>(hi);
}

// The data extent: the series' cached extents and the extents of the tools that take part in
// automatic scaling. With no series the running value starts at 0, so a chart with tools only
// always includes 0. A categorical x axis spans its categories. Values that are not finite (a
// point of NaN or infinity) are left out, so that one bad point cannot blank the whole chart.

namespace {

struct TRange
{
    bool Any = false;
    float Lo = 0;
    float Hi = 0;

    void Add(float v)
    {
        if (!std::isfinite(v))
            return;
        Lo = Any ? std::min(Lo, v) : v;
        Hi = Any ? std::max(Hi, v) : v;
        Any = true;
    }
    void Add(const TRange& r)
    {
        if (r.Any) {
            Add(r.Lo);
            Add(r.Hi);
        }
    }
};

// A series' cached extent when it is finite; otherwise the extent of its finite values, walked
// point by point (a cached extent that met a NaN or an infinity cannot tell the rest).
TRange SeriesRange(const THxSeries& s, bool vertical)
{
    TRange r;
    const float lo = vertical ? s.MinYVal : s.MinXVal;
    const float hi = vertical ? s.MaxYVal : s.MaxXVal;
    if (std::isfinite(lo) && std::isfinite(hi)) {
        r.Add(lo);
        r.Add(hi);
        return r;
    }
    const auto* errors = vertical ? dynamic_cast<const THxErrorSeries*>(&s) : nullptr;
    for (int i = 0; i < s.Count(); ++i) {
        if (!vertical) {
            r.Add(s.GetXValue(i));
            continue;
        }
        const double y = s.GetYValue(i);
        const auto k = static_cast<std::size_t>(i);
        r.Add(static_cast<float>(y));
        if (errors && k < errors->fErrorMin.size() && k < errors->fErrorMax.size()) {
            r.Add(static_cast<float>(y - errors->fErrorMin[k]));
            r.Add(static_cast<float>(y + errors->fErrorMax[k]));
        } else {
            r.Add(static_cast<float>(y));
        }
    }
    return r;
}

} // namespace

std::pair<float, float> THxChart::DataRange(bool vertical) const
{
    TRange r;
    for (const THxSeries* s : Series)
        r.Add(SeriesRange(*s, vertical));
    if (!r.Any)
        r.Add(0);
    for (THxTool* t : Tools)
        if ((vertical ? t->HasY : t->HasX) && t->AutoScale) {
            r.Add(vertical ? t->MinYVal() : t->MinXVal());
            r.Add(vertical ? t->MaxYVal() : t->MaxXVal());
        }
    return {r.Lo, r.Hi};
}

float THxChart::MinXVal() const
{
    return Categorical() ? 0 : DataRange(false).first;
}

float THxChart::MaxXVal() const
{
    return Categorical() ? static_cast<float>(Categories.Count() - 1) : DataRange(false).second;
}

// A marker reaches half its size from its point and an error bar's whisker its full size to
// either side; one pixel more keeps them off the panel's edge.
int THxChart::EdgeRoom(bool vertical) const
{
    int size = 0;
    for (const THxSeries* s : Series)
        size = std::max(size, s->PointSize);
    return (vertical ? (size + 1) / 2 : size) + 1;
}

// The data range widened so that every marker and whisker is whole inside the panel: by
// Fraction of the range at each end, and by more where that leaves fewer than EdgeRoom pixels of
// the panel free (a small chart). A range without width is left to the caller.
std::pair<float, float> THxChart::Padded(float lo, float hi, double fraction, bool vertical) const
{
    const double width = static_cast<double>(hi) - lo;
    if (!(width > 0) || !std::isfinite(width))
        return {lo, hi};
    const double room = EdgeRoom(vertical);
    const double pixels = (vertical ? fPanelRect.Height() : fPanelRect.Width()) - 1.0;
    const double usable = pixels - 2 * room;
    double pad = width * fraction;
    if (pixels > 0)
        pad = std::max(pad, usable > 0 ? width * room / usable : width);
    return {static_cast<float>(lo - pad), static_cast<float>(hi + pad)};
}

float THxChart::MinYVal() const
{
    return DataRange(true).first;
}

float THxChart::MaxYVal() const
{
    return DataRange(true).second;
}

// The automatic range keeps the data off the panel's edges: 4 % of the range at each end, and half
// a category step on a categorical axis, so the first and last categories stand inside the plot.
// Only automatic ends are widened; a bound a program set (MinXMan and the like) is kept as it is.
// A degenerate range is widened by 1 on each side.
void THxChart::SetXAutoScale(bool Value)
{
    fXAutoscale = Value;
    if (Value || !(MinX < MaxX)) {
        const bool extent = XExtent && !Categorical();
        MinX = XMinMan ? MinXMan : extent ? XExtent->first : MinXVal();
        MaxX = XMaxMan ? MaxXMan : extent ? XExtent->second : MaxXVal();
        auto [lo, hi] = Padded(MinX, MaxX, Categorical() ? 0 : AutoScaleMargin, false);
        if (Categorical()) {
            lo = std::min(lo, MinX - 0.5f);
            hi = std::max(hi, MaxX + 0.5f);
        }
        MinX = XMinMan ? MinX : lo;
        MaxX = XMaxMan ? MaxX : hi;
    }
    if (MinX == MaxX) {
        MinX = MinX - 1;
        MaxX = MaxX + 1;
    }
}

// Unlike x, an inverted y range is kept; only an empty one is recomputed. A shared extent
// (YExtent) stands in for the data's own and is widened as the data would be.
void THxChart::SetYAutoScale(bool Value)
{
    fYAutoscale = Value;
    if (Value || MinY == MaxY) {
        MinY = YMinMan ? MinYMan : YExtent ? YExtent->first : MinYVal();
        MaxY = YMaxMan ? MaxYMan : YExtent ? YExtent->second : MaxYVal();
        const auto [lo, hi] = Padded(MinY, MaxY, AutoScaleMargin, true);
        MinY = YMinMan ? MinY : lo;
        MaxY = YMaxMan ? MaxY : hi;
    }
    if (MinY == MaxY) {
        MinY = MinY - 1;
        MaxY = MaxY + 1;
    }
}

void THxChart::LogSwitched(bool vertical, bool log)
{
    TRange series;
    for (const THxSeries* s : Series)
        series.Add(SeriesRange(*s, vertical));
    const double bottom = series.Any ? series.Lo : std::numeric_limits<double>::quiet_NaN();
    for (THxTool* t : Tools)
        t->LogSwitched(vertical, log, bottom);
    if (vertical)
        SetYAutoScale(true);
    else
        SetXAutoScale(true);
}

void THxChart::Reset()
{
    MinX = MinXVal();
    MaxX = MaxXVal();
    if (MinX == MaxX) {
        if (MaxX > 0) {
            MinX = 0;
        } else if (MinX < 0) {
            MaxX = 0;
        } else {
            MinX = 0.1f;
            MaxX = 1;
        }
    }
    MinY = MinYVal();
    MaxY = MaxYVal();
    if (MinY == MaxY) {
        if (MaxY > 0) {
            MinY = 0;
        } else if (MinY < 0) {
            MaxY = 0;
        } else {
            MinY = 0;
            MaxY = 1;
        }
    }
}

TRectF THxChart::CornerRect() const
{
    return {0, fPanelRect.Bottom, fPanelRect.Left, Height()};
}

// Categories.

bool THxChart::InsertCategory(const QString& Value, bool CategoriesSorted)
{
    const int before = Categories.Count();
    const bool resorts = CategoriesSorted && !Categories.Sorted();
    if (CategoriesSorted) {
        Categories.SetSorted(true);
        Categories.Duplicates = TDuplicates::dupIgnore;
        Categories.Add(Value);
    } else {
        Categories.SetSorted(false);
        Categories.Duplicates = TDuplicates::dupAccept;
        if (Categories.IndexOf(Value) < 0)
            Categories.Add(Value);
    }
    return resorts || Categories.Count() != before;
}

void THxChart::ReindexCategories()
{
    for (THxSeries* s : Series)
        for (int i = 0; i < s->FCount; ++i)
            s->SetXValue(i, static_cast<float>(Categories.IndexOf(s->XLabel(i))));
}

void THxChart::AddCategory(const QString& Value, bool CategoriesSorted)
{
    InsertCategory(Value, CategoriesSorted);
    ReindexCategories();
}

void THxChart::AddCategoryOfPoint(const QString& Value, bool CategoriesSorted, THxSeries* series, int point)
{
    if (InsertCategory(Value, CategoriesSorted))
        ReindexCategories();
    else
        series->SetXValue(point, static_cast<float>(Categories.IndexOf(Value)));
}

void THxChart::SeriesClear()
{
    Series.Clear();
    Categories.Clear();
}

// Tools.

void THxChart::DeleteTool(THxTool* Tool)
{
    const int i = Tools.IndexOf(Tool);
    if (i < 0)
        return;
    Tools.Delete(i);
    Redraw();
}

void THxChart::DeleteToolByObject(const void* anObject)
{
    for (int i = Tools.Count() - 1; i >= 0; --i)
        if (Tools[i]->anObject == anObject)
            Tools.Delete(i);
}

void THxChart::DeleteBlackMarked()
{
    for (int i = Series.Count() - 1; i >= 0; --i)
        if (Series[i]->BlackMarked)
            Series.Delete(i);
    for (int i = Tools.Count() - 1; i >= 0; --i)
        if (Tools[i]->BlackMarked)
            Tools.Delete(i);
}

// Appearance.

void THxChart::SetFontColor(TAlphaColor Value)
{
    // Stored for the owner; no painting reads it, so nothing needs repainting.
    fFontColor = Value;
}

void THxChart::SetBackColor(TAlphaColor Value)
{
    fBackColor = Value;
    // Only an opaque background covers every pixel of the control.
    SetOpaquePainting(AlphaOf(fBackColor) == 0xFF);
    if (fBackColor == fTitleColor)
        fTitleColor = ContrastColor(fBackColor);
    if (Buffer)
        Redraw();
}

void THxChart::SetTitleColor(TAlphaColor Value)
{
    fTitleColor = Value;
    Redraw();
}

// Odd sizes only, so that a dot has a centre pixel.
void THxChart::SetDotSize(int Value)
{
    if (Value > 0)
        fDotSize = Value | 1;
}

// Sizing.

void THxChart::SetPanelRect(const TRectF& Value)
{
    fPanelRect = Value.Normalized();
    SerBitmap->SetSize(RoundToInt(fPanelRect.Width()), RoundToInt(fPanelRect.Height()));
    ToolBitmap->SetSize(SerBitmap->Width(), SerBitmap->Height());
    ClearBitmaps();
}

void THxChart::SetBufferSize(float W, float H)
{
    if (!(W > 0) || !(H > 0))
        return;
    if (Buffer->Width() == W && Buffer->Height() == H)
        return;
    Buffer->SetSize(RoundToInt(W), RoundToInt(H));
}

void THxChart::Resize()
{
    if (Buffer && (Buffer->Width() != Width() || Buffer->Height() != Height()))
        SetBufferSize(std::fabs(Width()), std::fabs(Height()));
    TPaintBox::Resize();
}

void THxChart::SetSize(int aWidth, int aHeight)
{
    resize(aWidth, height());
    resize(width(), aHeight);
}

// Repainting. A chart that is not shown is not painted at all.

void THxChart::Redraw()
{
    update();
}

void THxChart::BeginUpdate()
{
    ++fUpdating;
}

void THxChart::EndUpdate()
{
    Redraw();
    if (fUpdating > 0)
        --fUpdating;
}
