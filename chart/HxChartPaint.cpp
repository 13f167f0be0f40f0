#include "chart/HxChart.h"

#include "chart/CanvasHelpers.h"
#include "chart/CornerIcon.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "platform/Round.h"

#include <QScopeGuard>
#include <algorithm>

// The rubber band of a zoom is drawn on the control only, never into Buffer, so that it never
// reaches image output.
void THxChart::Paint()
{
    TPaintBox::Paint();
    Draw();
    TCanvas& canvas = Canvas();
    DrawBitmapAt(canvas, 0, 0, *Buffer);
    if (Zooming) {
        TSceneScope scene(canvas);
        if (!scene.Active())
            return;
        canvas.Stroke().Kind = TBrushKind::Solid;
        canvas.Stroke().Color = ContrastColor(fBackColor);
        FrameRectF(canvas, Zoomrect);
    }
}

// A labelled picture draws all its text larger as it grows, and may name the value axis
// differently; both are put back afterwards.
void THxChart::Draw()
{
    if (!fShowLabels) {
        DrawPicture();
        return;
    }
    TCanvas& canvas = Buffer->Canvas();
    const float fontSize = canvas.Font().Size;
    const QString axisTitle = YAxes->Title();
    const QString timeTitle = XAxes->Title();
    const auto restore = qScopeGuard([&] {
        canvas.Font().Size = fontSize;
        YAxes->SetTitle(axisTitle);
        XAxes->SetTitle(timeTitle);
    });
    canvas.Font().Size = fontSize * LabelScale();
    if (!fLabels.AxisTitle.isEmpty())
        YAxes->SetTitle(fLabels.AxisTitle);
    if (!fLabels.TimeAxisTitle.isEmpty())
        XAxes->SetTitle(fLabels.TimeAxisTitle);
    DrawPicture();
}

void THxChart::DrawPicture()
{
    // CalcLayout scales the range and ends by setting PanelRect, which clears all three bitmaps.
    fLegendReserve = 0;
    fLegendAbove = 0;
    CalcLayout();
    const bool seriesDrawn = PlaceLegend();
    AimPanelAtTarget();
    if (!seriesDrawn || fVectorTarget)
        PaintSeries();
    TSceneScope scene(Buffer->Canvas());
    PaintTools();
    DrawTitle();
    YAxes->Paint();
    XAxes->Paint();
    DrawLegend();
    if (OnXYCornerClick)
        DrawBitmapAt(Buffer->Canvas(), 0, Buffer->Height() - CornerIcon().Height(), CornerIcon());
}

// One scene for all series, so the painter is opened once per draw (the series' own scenes nest
// in it).
void THxChart::PaintSeries()
{
    TSceneScope scene(SerBitmap->Canvas());
    for (THxSeries* s : Series)
        s->Paint();
}

void THxChart::CalcLayout()
{
    SetBufferSize(RenderWidth(), RenderHeight());
    TCanvas& canvas = Buffer->Canvas();
    const float top = fShowLabels ? LabelsHeight() + fLegendAbove
        : fTitle.isEmpty()        ? 0.0f
                                  : static_cast<float>(Round(2.0 * TextExtentRounded(canvas, fTitle).Height));
    // The automatic value range keeps pixels free at the panel's edges, so it follows the panel's
    // height; the vertical ticks follow the range, the panel's left edge their width, and the
    // automatic x range the panel's width. With automatic scaling the range follows the data at
    // every draw; without it an empty range is still widened. Category names that crowd side by
    // side on a labelled picture are laid out once more, rotated.
    XAxes->SetRotatedLabels(false);
    for (;;) {
        const float bottom = std::max(top + 10, Buffer->Height() - XAxes->GetHeight());
        fPanelRect.Top = top;
        fPanelRect.Bottom = bottom;
        SetYAutoScale(fYAutoscale);
        YAxes->CreateLabels();
        const float left = YAxes->GetWidth();
        const float right = std::max(left + 10, Buffer->Width() - 5.0f - fLegendReserve);
        fPanelRect.Left = left;
        fPanelRect.Right = right;
        SetXAutoScale(fXAutoscale);
        SetPanelRect({left, top, right, bottom});
        if (!XAxes->WantsRotatedLabels())
            break;
        XAxes->SetRotatedLabels(true);
    }
}

// The pixels are replaced, not blended, so that a transparent background leaves nothing of the
// previous picture behind.
void THxChart::ClearBitmaps()
{
    for (TBitmap* b : {Buffer.get(), SerBitmap.get(), ToolBitmap.get()}) {
        TCanvas& canvas = b->Canvas();
        canvas.Stroke().Kind = TBrushKind::Solid;
        canvas.Fill().Kind = TBrushKind::Solid;
        canvas.Fill().Color = fBackColor;
        b->Clear(fBackColor);
    }
}

// Tools draw on a fresh copy of the series picture, so they never disturb it.
void THxChart::PaintTools()
{
    ToolBitmap->CopyPixels(*SerBitmap);
    if (!Tools.Empty()) {
        TCanvas& canvas = ToolBitmap->Canvas();
        TSceneScope scene(canvas);
        if (scene.Active())
            for (THxTool* t : Tools)
                t->Paint();
    }
    TCanvas& canvas = Buffer->Canvas();
    TSceneScope scene(canvas);
    if (scene.Active())
        DrawBitmapAtF(canvas, fPanelRect.Left, fPanelRect.Top, *ToolBitmap);
}

void THxChart::DrawTitle()
{
    if (fShowLabels) {
        DrawLabels();
        return;
    }
    if (fTitle.isEmpty())
        return;
    TCanvas& canvas = Buffer->Canvas();
    const TTextExtentI e = TextExtentRounded(canvas, fTitle);
    canvas.Fill().Kind = TBrushKind::Solid;
    if (fBackColor == fTitleColor)
        fTitleColor = ContrastColor(fBackColor);
    canvas.Fill().Color = fTitleColor;
    TSceneScope scene(canvas);
    if (scene.Active())
        TextOutAt(canvas, (Buffer->Width() - e.Width) / 2.0f, fPanelRect.Top / 4, fTitle);
}
