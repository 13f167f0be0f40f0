#include "chart/HxChart.h"

#include "chart/CanvasHelpers.h"

void THxChart::Paint()
{
    TPaintBox::Paint();
    SetBufferSize(Width(), Height());
    Buffer->Clear(fBackColor);
    DrawBitmapAt(Canvas(), 0, 0, *Buffer);
}

void THxChart::ClearBitmaps()
{
    // The pixels are replaced, not blended, so that a transparent background leaves nothing of
    // the previous picture behind.
    for (TBitmap* b : {Buffer.get(), SerBitmap.get(), ToolBitmap.get()}) {
        b->Canvas().Stroke().Kind = TBrushKind::Solid;
        b->Canvas().Fill().Kind = TBrushKind::Solid;
        b->Canvas().Fill().Color = fBackColor;
        b->Clear(fBackColor);
    }
}
