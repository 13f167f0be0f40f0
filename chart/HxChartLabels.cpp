#include "chart/HxChart.h"

#include "chart/CanvasHelpers.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/series/HxLineSeries.h"

#include <algorithm>
#include <cmath>

// The parts of a labelled picture: two title lines above the plot and a legend of the captioned
// series. Their sizes follow the font of Buffer's canvas, which Draw has enlarged for the
// picture's size.

namespace {

constexpr float TitleFactor = 1.25f;
constexpr float SubtitleFactor = 0.9f;
constexpr float LegendFactor = 0.85f;
// The legend never takes more than this share of the picture's width.
constexpr float LegendMaxWidthShare = 0.4f;

// Sets the canvas font to Factor times Base for the length of a scope.
class TFontScale
{
public:
    TFontScale(TCanvas& Canvas, float Factor)
        : fCanvas(Canvas)
        , fSize(Canvas.Font().Size)
    {
        fCanvas.Font().Size = fSize * Factor;
    }
    ~TFontScale() { fCanvas.Font().Size = fSize; }
    TFontScale(const TFontScale&) = delete;
    TFontScale& operator=(const TFontScale&) = delete;

private:
    TCanvas& fCanvas;
    float fSize;
};

struct TLegendMetrics
{
    float Row;
    float Pad;
    float Swatch;
    float Gap;
    float Inset;

    explicit TLegendMetrics(float TextHeight)
        : Row(TextHeight)
        , Pad(0.35f * TextHeight)
        , Swatch(1.6f * TextHeight)
        , Gap(0.4f * TextHeight)
        , Inset(std::max(3.0f, 0.4f * TextHeight))
    { }
};

} // namespace

float THxChart::LabelScale() const
{
    return LabelTextScale(RenderWidth() / fOutputScale, RenderHeight() / fOutputScale);
}

// Half a title line above the title, a tenth between the lines and half a title line below.
float THxChart::LabelsHeight()
{
    TCanvas& canvas = Buffer->Canvas();
    if (fLabels.Title.isEmpty() && fLabels.Subtitle.isEmpty())
        return 0;
    float title = 0;
    {
        const TFontScale font(canvas, TitleFactor);
        title = canvas.TextHeight(fLabels.Title);
    }
    float height = 2 * 0.5f * title;
    if (!fLabels.Title.isEmpty())
        height += title;
    if (!fLabels.Subtitle.isEmpty()) {
        const TFontScale font(canvas, SubtitleFactor);
        height += canvas.TextHeight(fLabels.Subtitle) + (fLabels.Title.isEmpty() ? 0 : 0.1f * title);
    }
    return std::round(height);
}

void THxChart::DrawLabels()
{
    TCanvas& canvas = Buffer->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    TCanvasStateSaver saved(canvas);
    canvas.Fill().Kind = TBrushKind::Solid;
    const float width = static_cast<float>(Buffer->Width());
    float titleHeight = 0;
    {
        const TFontScale font(canvas, TitleFactor);
        titleHeight = canvas.TextHeight(fLabels.Title);
    }
    float y = 0.5f * titleHeight;
    if (!fLabels.Title.isEmpty()) {
        const TFontScale font(canvas, TitleFactor);
        // A title colour that would not show takes the axes' colour.
        canvas.Fill().Color
            = fTitleColor == fBackColor || AlphaOf(fTitleColor) == 0 ? AxisColor() : fTitleColor;
        canvas.FillText({0, y, width, y + titleHeight}, ElidedText(canvas, fLabels.Title, width), false, 1,
            TTextAlign::Center, TTextAlign::Center);
        y += 1.1f * titleHeight;
    }
    if (!fLabels.Subtitle.isEmpty()) {
        const TFontScale font(canvas, SubtitleFactor);
        canvas.Fill().Color = AxisColor();
        canvas.FillText({0, y, width, y + canvas.TextHeight(fLabels.Subtitle)},
            ElidedText(canvas, fLabels.Subtitle, width), false, 1, TTextAlign::Center, TTextAlign::Center);
    }
}

// The rows of the legend: every visible series that has a caption, in list order. Rows that do
// not fit the plot's height give way to a last row that counts them.
TSizeF THxChart::LegendSize()
{
    fLegendRows.clear();
    for (const THxSeries* s : Series) {
        if (!s->Visible || s->Caption.isEmpty())
            continue;
        const bool line = dynamic_cast<const THxLineSeries*>(s) != nullptr;
        fLegendRows.push_back({s->Caption, s->Color(), line, static_cast<float>(s->PointSize + 1)});
    }
    if (fLegendRows.empty())
        return {};
    TCanvas& canvas = Buffer->Canvas();
    const TFontScale font(canvas, LegendFactor);
    const TLegendMetrics m(canvas.TextHeight(QString()));
    const int fits = std::max(1, static_cast<int>((fPanelRect.Height() - 2 * (m.Inset + m.Pad)) / m.Row));
    if (static_cast<int>(fLegendRows.size()) > fits) {
        const int hidden = static_cast<int>(fLegendRows.size()) - fits + 1;
        fLegendRows.resize(static_cast<std::size_t>(fits - 1));
        fLegendRows.push_back({QStringLiteral("+%1 more").arg(hidden), 0, false, 0});
    }
    const float maxText
        = LegendMaxWidthShare * static_cast<float>(Buffer->Width()) - 2 * m.Pad - m.Swatch - m.Gap;
    float text = 0;
    float top = m.Pad;
    for (TLegendRow& row : fLegendRows) {
        row.Name = ElidedText(canvas, row.Name, std::max(maxText, m.Row));
        row.TextWidth = canvas.TextWidth(row.Name);
        row.Left = m.Pad;
        row.Top = top;
        top += m.Row;
        text = std::max(text, row.TextWidth);
    }
    return {std::ceil(2 * m.Pad + m.Swatch + m.Gap + text),
        std::ceil(2 * m.Pad + m.Row * static_cast<float>(fLegendRows.size()))};
}

// Two gaps part the rows in a line, as words are parted in a sentence.
TSizeF THxChart::LegendAcross(float MaxWidth)
{
    TCanvas& canvas = Buffer->Canvas();
    const TFontScale font(canvas, LegendFactor);
    const TLegendMetrics m(canvas.TextHeight(QString()));
    float x = m.Pad;
    float y = m.Pad;
    float widest = 0;
    for (TLegendRow& row : fLegendRows) {
        const float width = m.Swatch + m.Gap + row.TextWidth;
        if (x > m.Pad && x + width + m.Pad > MaxWidth) {
            x = m.Pad;
            y += m.Row;
        }
        row.Left = x;
        row.Top = y;
        x += width;
        widest = std::max(widest, x);
        x += 2 * m.Gap;
    }
    return {std::ceil(widest + m.Pad), std::ceil(y + m.Row + m.Pad)};
}

// The series are drawn into their own picture first, also for vector output, to see which corners
// they leave free.
bool THxChart::PlaceLegend()
{
    fLegendRect = {};
    fLegendRows.clear();
    if (!fShowLabels)
        return false;
    const TSizeF size = LegendSize();
    if (fLegendRows.empty())
        return false;
    TCanvas& canvas = Buffer->Canvas();
    float inset = 0;
    {
        const TFontScale font(canvas, LegendFactor);
        inset = TLegendMetrics(canvas.TextHeight(QString())).Inset;
    }
    PaintSeries();
    if (const auto place = FreeLegendPlace(*SerBitmap, fBackColor, size, inset)) {
        fLegendRect = place->Offset(fPanelRect.Left, fPanelRect.Top);
        return true;
    }
    fLegendReserve = size.Width + inset;
    CalcLayout();
    if (XAxes->NamesAllCategories()) {
        const float left = fPanelRect.Right + inset;
        fLegendRect = {left, fPanelRect.Top, left + size.Width, fPanelRect.Top + size.Height};
        return false;
    }
    // Above the plot the legend takes a line or two of its height; half a text line more keeps
    // it clear of the top tick's number.
    fLegendReserve = 0;
    const float width = static_cast<float>(Buffer->Width());
    const TSizeF across = LegendAcross(width - 2 * inset);
    fLegendAbove = across.Height + inset + std::ceil(canvas.TextHeight(QStringLiteral("0")) / 2);
    CalcLayout();
    const float left = std::round((width - across.Width) / 2);
    const float top = LabelsHeight();
    fLegendRect = {left, top, left + across.Width, top + across.Height};
    return false;
}

void THxChart::DrawLegend()
{
    if (fLegendRows.empty() || fLegendRect.IsEmpty())
        return;
    TCanvas& canvas = Buffer->Canvas();
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    TCanvasStateSaver saved(canvas);
    const TFontScale font(canvas, LegendFactor);
    const TLegendMetrics m(canvas.TextHeight(QString()));
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Stroke().Thickness = 1;
    canvas.Fill().Color = fBackColor;
    canvas.FillRect(fLegendRect);
    canvas.Stroke().Color = AxisColor();
    canvas.DrawRect(fLegendRect, 0.4f);
    for (const TLegendRow& row : fLegendRows) {
        const float x = fLegendRect.Left + row.Left;
        const float y = fLegendRect.Top + row.Top;
        const float mid = std::round(y + m.Row / 2);
        if (row.Line) {
            canvas.Stroke().Color = row.Color;
            canvas.DrawLine({x, mid}, {x + m.Swatch, mid});
        }
        if (row.Marker > 0) {
            const float side = std::min(row.Marker, std::round(0.7f * m.Row));
            const float left = std::round(x + (m.Swatch - side) / 2);
            const float top = std::round(mid - side / 2);
            canvas.Fill().Color = row.Color;
            canvas.FillRect({left, top, left + side, top + side});
        }
        canvas.Fill().Color = AxisColor();
        const float textLeft = x + m.Swatch + m.Gap;
        canvas.FillText({textLeft, y, textLeft + row.TextWidth + m.Pad, y + m.Row}, row.Name, false, 1,
            TTextAlign::Leading, TTextAlign::Center);
    }
}
