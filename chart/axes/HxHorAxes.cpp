#include "chart/axes/HxHorAxes.h"

#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/JournalNumbers.h"
#include "chart/NumberText.h"
#include "chart/axes/Ticks.h"
#include "platform/Round.h"

#include <algorithm>
#include <cmath>

THxHorAxes::THxHorAxes(THxChart* aChart)
    : THxAxes(aChart)
{ }

TRectF THxHorAxes::ClientRect() const
{
    const TRectF p = fChart->PanelRect();
    return {p.Left, p.Bottom, p.Right, static_cast<float>(fChart->Buffer->Height())};
}

// On a labelled picture the area left of the panel is the vertical axis's: its lowest number,
// centred on the panel's bottom edge, reaches below it and stays whole.
TRectF THxHorAxes::ClearRect() const
{
    const TRectF p = fChart->PanelRect();
    return {JournalNumbers() ? p.Left : 0, p.Bottom, p.Right, static_cast<float>(fChart->Buffer->Height())};
}

namespace {

// The smallest side of a picture whose time axis names every category.
constexpr float NameEverySide = 256;
// The share of the picture's height rotated labels may take; longer names are cut.
constexpr float RotatedShare = 0.35f;

} // namespace

float THxHorAxes::GetHeight()
{
    if (!Visible)
        return 0;
    TCanvas& canvas = fChart->Buffer->Canvas();
    const float h = canvas.TextHeight(QStringLiteral("0"));
    float names = h;
    if (fRotated) {
        names = 0;
        for (int i = 0; i < fChart->Categories.Count(); ++i)
            names = std::max(names, canvas.TextWidth(fChart->Categories[i]));
        names = std::ceil(std::min(names, RotatedRoom()));
    }
    return names + (FTitle.isEmpty() ? 0.5f * h : 2 * h) + static_cast<float>(fChart->MarkSize);
}

bool THxHorAxes::NamesEveryCategory() const
{
    return Visible && JournalNumbers() && fChart->Categorical() && fChart->PictureSide() >= NameEverySide;
}

bool THxHorAxes::WantsRotatedLabels()
{
    if (fRotated || !NamesEveryCategory() || !labels.GetTextLabels(*fChart))
        return false;
    const std::vector<bool> shown = PlaceCategoryLabels(fChart->Buffer->Canvas());
    return std::find(shown.begin(), shown.end(), false) != shown.end();
}

bool THxHorAxes::NamesAllCategories()
{
    if (!NamesEveryCategory() || !labels.GetTextLabels(*fChart))
        return true;
    TCanvas& canvas = fChart->Buffer->Canvas();
    const std::vector<bool> shown = fRotated ? PlaceRotatedLabels(canvas) : PlaceCategoryLabels(canvas);
    return std::find(shown.begin(), shown.end(), false) == shown.end();
}

float THxHorAxes::RotatedRoom() const
{
    return RotatedShare * static_cast<float>(fChart->Buffer->Height());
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
    } else if (JournalNumbers()) {
        labels = HorizontalLinearTicks(c.MinX, c.MaxX, c.PanelRect().Width(),
            [&canvas](double v) { return canvas.TextWidth(JournalTickTexts({v}).front()); });
    } else {
        // More digits make wider numbers and so may leave fewer ticks; the digits only grow, so
        // this ends.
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
    if (JournalNumbers())
        WriteJournalTexts();
}

std::vector<bool> THxHorAxes::PlaceCategoryLabels(TCanvas& canvas)
{
    fLefts.clear();
    fWidths.clear();
    for (const THxLabel& l : labels) {
        const int w = TextExtentRounded(canvas, l.Text).Width;
        fWidths.push_back(w);
        fLefts.push_back(RoundToInt(fChart->XValueToScreen(l.value)) - w / 2);
    }
    const int gap = TextExtentRounded(canvas, QStringLiteral("0")).Width;
    return ThinCategoryLabels(fLefts, fWidths, fChart->Buffer->Width(), gap);
}

// Category names that do not fit beside each other are thinned out, and those at the ends are
// moved inwards so that none is cut by the picture's edge.
void THxHorAxes::DrawCategoryLabels(TCanvas& canvas, float top)
{
    if (fRotated) {
        DrawRotatedLabels(canvas, top);
        return;
    }
    const std::vector<bool> shown = PlaceCategoryLabels(canvas);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i].ShowText = shown[i];
        if (labels[i].ShowText)
            TextOutAligned(canvas, fLefts[i], RoundToInt(top), 0, 0, labels[i].Text);
    }
}

// Rotated labels read upwards and end just below their ticks, as R draws them with las = 2. Across
// the axis they take a text height each; where even so they crowd, they are thinned like labels
// side by side.
std::vector<bool> THxHorAxes::PlaceRotatedLabels(TCanvas& canvas)
{
    const int h = TextExtentRounded(canvas, QStringLiteral("0")).Height;
    fLefts.clear();
    fWidths.assign(labels.size(), h);
    for (const THxLabel& l : labels)
        fLefts.push_back(RoundToInt(fChart->XValueToScreen(l.value)) - h / 2);
    return ThinCategoryLabels(fLefts, fWidths, fChart->Buffer->Width(), h / 4);
}

void THxHorAxes::DrawRotatedLabels(TCanvas& canvas, float top)
{
    const int h = TextExtentRounded(canvas, QStringLiteral("0")).Height;
    const std::vector<bool> shown = PlaceRotatedLabels(canvas);
    const std::vector<int>& lefts = fLefts;
    const float pad = std::round(static_cast<float>(h) / 4);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i].ShowText = shown[i];
        if (!shown[i])
            continue;
        const QString text = ElidedText(canvas, labels[i].Text, RotatedRoom());
        TextOutRotated(
            canvas, static_cast<float>(lefts[i]), top + pad + std::round(canvas.TextWidth(text)), text, 90);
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
            if (!fChart->Categorical() && JournalNumbers())
                TextOutAligned(canvas, RoundToInt(x), RoundToInt(p.Bottom + mark), 1, 0, l.Text);
            else if (!fChart->Categorical())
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
