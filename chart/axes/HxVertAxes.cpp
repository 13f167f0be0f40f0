/*
 * Lays out and paints the vertical axis in the strip left of the plot panel. CreateLabels builds
 * the ticks, log when the axis is log and that succeeds and linear otherwise, and fixes their
 * digit count. GetWidth measures the labels CreateLabels last made so the layout can place the
 * panel, and Paint draws them. Tick text is either journal text written into the labels or numbers
 * drawn with the shared digit count.
 */
#include "chart/axes/HxVertAxes.h"

#include "chart/CanvasHelpers.h"
#include "chart/HxChart.h"
#include "chart/NumberText.h"
#include "chart/axes/Ticks.h"
#include "platform/Round.h"

#include <algorithm>

THxVertAxes::THxVertAxes(THxChart* aChart)
    : THxAxes(aChart)
{
    VertAxes = true;
}

TRectF THxVertAxes::ClientRect() const
{
    const TRectF p = fChart->PanelRect();
    return {0, p.Top, p.Left, p.Bottom};
}

TRectF THxVertAxes::ClearRect() const
{
    const TRectF p = fChart->PanelRect();
    // Reaches the buffer's bottom rather than the panel's, so the area below the panel's left edge
    // is cleared with the axis.
    return {0, p.Top, p.Left, static_cast<float>(fChart->Buffer->Height())};
}

void THxVertAxes::CreateLabels()
{
    if (!Visible)
        return;
    TCanvas& canvas = fChart->Buffer->Canvas();
    const int h = TextExtentRounded(canvas, QStringLiteral("0")).Height;
    labels.clear();
    // A failed log attempt falls back to linear ticks, spaced by the height of a digit.
    if (!fLog || !CreateLogLabels(canvas))
        labels = VerticalLinearTicks(fChart->MinY, fChart->MaxY, fChart->PanelRect().Height(), h);
    // Starts at three digits and adds one until no two neighbouring shown ticks read alike.
    labels.Digits = DistinctDigits(labels, 3, [this](const THxLabel& l) { return TickNumber(l); });
    if (JournalNumbers())
        WriteJournalTexts();
}

// Tick numbers are measured with one significant digit less than they are drawn with (2 and 3
// unless a narrow range needs more).
float THxVertAxes::GetWidth()
{
    if (!Visible)
        return 0;
    TCanvas& canvas = fChart->Buffer->Canvas();
    float w = 0;
    for (const THxLabel& l : labels) {
        if (JournalNumbers())
            w = std::max(w, l.ShowText ? static_cast<float>(TextExtentRounded(canvas, l.Text).Width) : 0.0f);
        else
            w = std::max(w, MeasureNumber(canvas, TickNumber(l), labels.Digits - 1).Width);
    }
    const QString zero = QStringLiteral("0");
    // With a title the margin is 2.5 text heights, rounded (a height of 12 gives 30); without one,
    // two digit widths.
    w += FTitle.isEmpty() ? 2 * canvas.TextWidth(zero)
                          : static_cast<float>(Round(2.5 * canvas.TextHeight(zero)));
    return w + static_cast<float>(fChart->MarkSize);
}

void THxVertAxes::Paint()
{
    THxAxes::Paint();
    if (!Visible)
        return;
    TCanvas& canvas = fChart->Buffer->Canvas();
    // Nothing is drawn when the scene cannot be begun.
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    UseAxisColour(canvas);
    const TRectF p = fChart->PanelRect();
    const int mark = fChart->MarkSize;
    for (const THxLabel& l : labels) {
        const float y = static_cast<float>(Round(fChart->YValueToScreen(l.value)));
        if (l.ShowText) {
            // On log ticks the offset is truncated to whole pixels (a mark of 5 gives 7); linear
            // ones get 7.5.
            const float offset = labels.Log ? static_cast<float>(mark * 3 / 2) : mark * 3 / 2.0f;
            if (JournalNumbers())
                TextOutAligned(canvas, RoundToInt(p.Left - offset), RoundToInt(y), 2, 1, l.Text);
            else
                DrawNumberAligned(canvas, p.Left - offset, y, 2, 1, TickNumber(l), labels.Digits);
            canvas.DrawLine({p.Left - mark, y}, {p.Left - 1, y});
        } else {
            // Unlabelled ticks are half a mark long, truncated (a mark of 5 gives 2).
            canvas.DrawLine({p.Left - static_cast<float>(mark / 2), y}, {p.Left - 1, y});
        }
    }
    canvas.DrawLine({p.Left - 1, p.Top}, {p.Left - 1, p.Bottom});
    if (!FTitle.isEmpty()) {
        const float x = canvas.TextHeight(QStringLiteral("0")) / 2;
        // Starting half the title's width below the panel's middle centres the rotated title along
        // the panel.
        const float y = (p.Top + p.Bottom) / 2 + canvas.TextWidth(FTitle) / 2;
        TextOutRotated(canvas, x, y, FTitle, 90);
    }
}
