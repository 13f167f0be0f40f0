#include "chart/HxChart.h"

#include "chart/CanvasHelpers.h"
#include "platform/Clipboard.h"
#include "platform/Round.h"

// Image output renders through Draw into Buffer and takes the picture from there. Output at
// another size lays the chart out for that size and renders once more at the control's size
// afterwards, so the control's own picture is unchanged.

void THxChart::DrawAtSize(float W, float H)
{
    fOutputSize = W > 0 && H > 0 ? TSizeF {W, H} : TSizeF {};
    SetBufferSize(RenderWidth(), RenderHeight());
    Draw();
}

void THxChart::SaveToFile(const QString& FileName)
{
    Draw();
    Buffer->SaveToFile(FileName);
}

void THxChart::CopyToBitmap(TBitmap& bmap)
{
    DrawAtSize(static_cast<float>(bmap.Width()), static_cast<float>(bmap.Height()));
    bmap.Assign(*Buffer);
    DrawAtSize(0, 0);
}

void THxChart::CopyToClipboard(float Scale, bool Stretch)
{
    TCanvas& canvas = Buffer->Canvas();
    const float fontSize = canvas.Font().Size;
    const float thickness = canvas.Stroke().Thickness;
    const int markSize = MarkSize;
    // The on-screen panel, series and tools included, as the last paint left it.
    std::unique_ptr<TBitmap> panel;
    if (Stretch) {
        panel = std::make_unique<TBitmap>(ToolBitmap->Width(), ToolBitmap->Height());
        DrawBitmapAt(panel->Canvas(), 0, 0, *ToolBitmap);
    }
    MarkSize = RoundToInt(Scale * markSize);
    canvas.Font().Size = static_cast<float>(Round(Scale * fontSize));
    canvas.Stroke().Thickness = static_cast<float>(Round(Scale * thickness));
    DrawAtSize(static_cast<float>(Round(Width() * Scale)), static_cast<float>(Round(Height() * Scale)));
    if (panel) {
        TSceneScope scene(canvas);
        if (scene.Active())
            StretchDrawBitmap(canvas, fPanelRect, *panel);
    }
    // Without a clipboard the picture is rendered and dropped, as the platform allows.
    CopyBitmapToClipboard(*Buffer);
    canvas.Font().Size = fontSize;
    canvas.Stroke().Thickness = thickness;
    MarkSize = markSize;
    DrawAtSize(0, 0);
}
