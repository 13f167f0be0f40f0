#include "chart/axes/HxHorAxes.h"

#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/NumberText.h"
#include "chart/axes/Ticks.h"
#include "platform/Round.h"

THxHorAxes::THxHorAxes(THxChart* aChart)
    : THxAxes(aChart)
{ }

TRectF THxHorAxes::ClientRect() const
{
    const TRectF p = fChart->PanelRect();
    return {p.Left, p.Bottom, p.Right, static_cast<float>(fChart->Buffer->Height())};
}

TRectF THxHorAxes::ClearRect() const
{
    const TRectF p = fChart->PanelRect();
    return {0, p.Bottom, p.Right, static_cast<float>(fChart->Buffer->Height())};
}

float THxHorAxes::GetHeight()
{
    if (!Visible)
        return 0;
    const float h = fChart->Buffer->Canvas().TextHeight(QStringLiteral("0"));
    return (FTitle.isEmpty() ? 1.5f * h : 3 * h) + static_cast<float>(fChart->MarkSize);
}

int THxHorAxes::CreateLabels(TCanvas& canvas)
{
    const THxChart& c = *fChart;
    const int digits = HorizontalDigits(c.MinX, c.MaxX, [this](double v) { return LabelToValue(v); });
    if (labels.GetTextLabels(c) || CreateLogLabels(canvas))
        return digits;
    labels = HorizontalLinearTicks(c.MinX, c.MaxX, c.PanelRect().Width(),
        [&canvas, digits](double v) { return MeasureNumber(canvas, v, digits).Width; });
    return digits;
}

void THxHorAxes::Paint()
{
    THxAxes::Paint();
    if (!Visible)
        return;
    TCanvas& canvas = fChart->Buffer->Canvas();
    const int digits = CreateLabels(canvas);
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    UseAxisColour(canvas);
    const TRectF p = fChart->PanelRect();
    const float mark = static_cast<float>(fChart->MarkSize);
    for (const THxLabel& l : labels) {
        const float x = fChart->XValueToScreen(l.value);
        if (l.ShowText) {
            if (fChart->Categorical())
                TextOutAligned(canvas, RoundToInt(x), RoundToInt(p.Bottom + mark), 1, 0, l.Text);
            else
                DrawNumberAligned(canvas, x, p.Bottom + mark, 1, 0, TickNumber(l), digits);
            canvas.DrawLine({x, p.Bottom + mark}, {x, p.Bottom});
        } else {
            canvas.DrawLine({x, p.Bottom + mark / 2}, {x, p.Bottom});
        }
    }
    canvas.DrawLine({p.Left, p.Bottom}, {p.Right, p.Bottom});
    if (!FTitle.isEmpty()) {
        const float h = canvas.TextHeight(QStringLiteral("0"));
        TextOutAligned(canvas, RoundToInt((p.Left + p.Right) / 2),
            RoundToInt(fChart->Buffer->Height() - h / 2), 1, 2, FTitle);
    }
}
