#include "chart/HxChart.h"

#include "chart/CanvasHelpers.h"
#include "platform/Clipboard.h"
#include "platform/Round.h"
#include "platform/VectorDocument.h"

#include <QPainter>
#include <QScopeGuard>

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
    if (const auto format = VectorFormatOf(FileName)) {
        TVectorDocument document(FileName, *format, {RenderWidth(), RenderHeight()}, fTitle);
        DrawTo(document.Painter(), QTransform());
        document.Finish();
        return;
    }
    Draw();
    Buffer->SaveToFile(FileName);
}

// The three canvases draw straight into the target in the order a paint composes the bitmaps, so
// the file gets the same picture with lines, shapes and text of their own.
void THxChart::DrawTo(QPainter& Target, const QTransform& Place)
{
    const bool hadPicture = !Buffer->IsEmpty();
    fVectorTarget = &Target;
    fVectorPlace = Place;
    const auto done = qScopeGuard([this, hadPicture] {
        fVectorTarget = nullptr;
        for (TBitmap* b : {Buffer.get(), SerBitmap.get(), ToolBitmap.get()})
            b->Canvas().EndRedirect();
        if (hadPicture)
            Draw();
    });
    SetBufferSize(RenderWidth(), RenderHeight());
    Buffer->Canvas().RedirectTo(&Target, Place,
        Place.mapRect(
            QRectF(0, 0, static_cast<double>(Buffer->Width()), static_cast<double>(Buffer->Height()))));
    Draw();
}

void THxChart::AimPanelAtTarget()
{
    if (!fVectorTarget)
        return;
    const QTransform place = QTransform::fromTranslate(fPanelRect.Left, fPanelRect.Top) * fVectorPlace;
    const QRectF clip = place.mapRect(
        QRectF(0, 0, static_cast<double>(SerBitmap->Width()), static_cast<double>(SerBitmap->Height())));
    SerBitmap->Canvas().RedirectTo(fVectorTarget, place, clip);
    ToolBitmap->Canvas().RedirectTo(fVectorTarget, place, clip);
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
    fOutputScale = Scale > 0 ? Scale : 1;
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
    fOutputScale = 1;
    DrawAtSize(0, 0);
}
