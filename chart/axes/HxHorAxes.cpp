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

void THxHorAxes::CreateLabels(TCanvas& canvas)
{
    const THxChart& c = *fChart;
    int digits = HorizontalDigits(c.MinX, c.MaxX, [this](double v) { return LabelToValue(v); });
    const auto number = [this](const THxLabel& l) { return TickNumber(l); };
    if (labels.GetTextLabels(c))
        return;
    if (CreateLogLabels(canvas)) {
        labels.Digits = DistinctDigits(labels, digits, number);
        return;
    }
    // More digits make wider numbers and so may leave fewer ticks; the digits only grow, so this
    // ends.
    for (;;) {
        labels = HorizontalLinearTicks(c.MinX, c.MaxX, c.PanelRect().Width(),
            [&canvas, digits](double v) { return MeasureNumber(canvas, v, digits).Width; });
        const int distinct = DistinctDigits(labels, digits, number);
        labels.Digits = digits;
        if (distinct == digits)
            return;
        digits = distinct;
    }
}

// Category names that do not fit beside each other are thinned out, and those at the ends are
// moved inwards so that none is cut by the picture's edge.
void THxHorAxes::DrawCategoryLabels(TCanvas& canvas, float top)
{
    fLefts.clear();
    fWidths.clear();
    for (const THxLabel& l : labels) {
        const int w = TextExtentRounded(canvas, l.Text).Width;
        fWidths.push_back(w);
        fLefts.push_back(RoundToInt(fChart->XValueToScreen(l.value)) - w / 2);
    }
    const int gap = TextExtentRounded(canvas, QStringLiteral("0")).Width;
    const std::vector<bool> shown = ThinCategoryLabels(fLefts, fWidths, fChart->Buffer->Width(), gap);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i].ShowText = shown[i];
        if (labels[i].ShowText)
            TextOutAligned(canvas, fLefts[i], RoundToInt(top), 0, 0, labels[i].Text);
    }
}

void THxHorAxes::Paint()
{
    THxAxes::Paint();
    if (!Visible)
        return;
    TCanvas& canvas = fChart->Buffer->Canvas();
    CreateLabels(canvas);
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    UseAxisColour(canvas);
    const TRectF p = fChart->PanelRect();
    const float mark = static_cast<float>(fChart->MarkSize);
    if (fChart->Categorical())
        DrawCategoryLabels(canvas, p.Bottom + mark);
    for (const THxLabel& l : labels) {
        const float x = fChart->XValueToScreen(l.value);
        if (l.ShowText) {
            if (!fChart->Categorical())
                DrawNumberAligned(canvas, x, p.Bottom + mark, 1, 0, TickNumber(l), labels.Digits);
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
