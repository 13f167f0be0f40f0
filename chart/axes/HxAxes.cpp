/*
 * Holds what every axis shares: the mapping between stored values and shown numbers (decades on a
 * log axis unless a callback replaces it), clearing the axis area, switching to log, and building
 * log ticks. Horizontal and vertical axes call CreateLogLabels, which takes the chart's range and
 * the room along the axis, and on labelled pictures they fill tick texts through WriteJournalTexts
 * once the ticks are placed.
 */
#include "chart/axes/HxAxes.h"

#include "chart/HxChart.h"
#include "chart/JournalNumbers.h"
#include "chart/axes/Ticks.h"
#include "platform/Round.h"

#include <cmath>

THxAxes::THxAxes(THxChart* aChart)
    : THxCommon(TKind::Axes)
{
    SetChart(aChart);
}

THxAxes::~THxAxes() = default;

double THxAxes::ValueToLabel(double v) const
{
    if (OnValueToLabel)
        return OnValueToLabel(v);
    // With Log a stored 2 is shown as 100.
    return fLog ? std::pow(10.0, v) : v;
}

double THxAxes::LabelToValue(double v) const
{
    if (OnLabelToValue)
        return OnLabelToValue(v);
    // The inverse: a shown 100 is stored as 2.
    return fLog ? std::log10(v) : v;
}

bool THxAxes::MouseIn(float X, float Y)
{
    return ClientRect().Contains(X, Y);
}

// The common part of painting: the axis area is cleared to the background.
void THxAxes::Paint()
{
    if (!Visible || fChart == nullptr)
        return;
    TCanvas& canvas = fChart->Buffer->Canvas();
    // Nothing is drawn unless the canvas scene could be begun.
    TSceneScope scene(canvas);
    if (!scene.Active())
        return;
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Fill().Color = fChart->BackColor();
    canvas.FillRect(ClearRect());
}

void THxAxes::SetLog(bool Value)
{
    if (Value == fLog)
        return;
    fLog = Value;
    // The chart is told which axis switched and in which direction.
    if (fChart != nullptr)
        fChart->LogSwitched(VertAxes, Value);
}

void THxAxes::SetMarkers(const std::vector<double>* List)
{
    if (List == nullptr) {
        Markers.reset();
        return;
    }
    if (!Markers)
        Markers = std::make_unique<std::vector<double>>();
    *Markers = *List;
}

bool THxAxes::CreateLogLabels(TCanvas& Canvas)
{
    if (!fLog || !Visible || fChart == nullptr)
        return false;
    THxChart& c = *fChart;
    float lo, hi, m, room;
    if (VertAxes) {
        // A range end beyond MaxLogExponent decades turns automatic scaling back on before the
        // range is read.
        if (std::fabs(c.MinY) > MaxLogExponent || std::fabs(c.MaxY) > MaxLogExponent)
            c.SetYAutoScale(true);
        lo = c.MinY;
        hi = c.MaxY;
        // Each vertical label is given three text heights; each horizontal one the width of
        // "1000".
        m = 3 * Canvas.TextHeight(QStringLiteral("0"));
        room = c.PanelRect().Height();
    } else {
        if (std::fabs(c.MinX) > MaxLogExponent || std::fabs(c.MaxX) > MaxLogExponent)
            c.SetXAutoScale(true);
        lo = c.MinX;
        hi = c.MaxX;
        m = Canvas.TextWidth(QStringLiteral("1000"));
        room = c.PanelRect().Width();
    }
    const auto valueToLabel = [this](double v) { return ValueToLabel(v); };
    if (JournalNumbers()) {
        // Numbers across the axis take their height, along it their width.
        const float h = Canvas.TextHeight(QStringLiteral("0"));
        const auto extent = [this, &Canvas, h](double v) {
            return VertAxes ? h : Canvas.TextWidth(JournalTickTexts({v}).front());
        };
        // Journal ticks are placed by measuring each tick's own text, with a gap of a quarter text
        // height across a vertical axis or a "0" width along a horizontal one.
        labels = LabelledLogTicks(
            lo, hi, room, VertAxes ? h / 4 : Canvas.TextWidth(QStringLiteral("0")), extent, valueToLabel);
        return true;
    }
    // Labels take half the slots the room holds, at least one: 400 pixels at 40 per label gives 5.
    const int maxText = m > 0 ? std::max(1, RoundToInt(room / m / 2)) : 1;
    labels = LogTicks(lo, hi, maxText, valueToLabel);
    return true;
}

double THxAxes::TickNumber(const THxLabel& label) const
{
    // A log tick at 2 shows 100; a linear tick shows its position.
    return labels.Log ? ValueToLabel(label.value) : label.value;
}

bool THxAxes::JournalNumbers() const
{
    return fChart != nullptr && fChart->ShowLabels();
}

void THxAxes::WriteJournalTexts()
{
    std::vector<double> numbers;
    for (const THxLabel& l : labels)
        if (l.ShowText)
            numbers.push_back(TickNumber(l));
    const QStringList texts = JournalTickTexts(numbers);
    qsizetype i = 0;
    // Texts were made only for ticks that show text, in order, so the running index pairs each
    // with its tick; the others get empty text.
    for (THxLabel& l : labels)
        l.Text = l.ShowText ? texts.at(i++) : QString();
}

void THxAxes::UseAxisColour(TCanvas& canvas) const
{
    canvas.Stroke().Kind = TBrushKind::Solid;
    canvas.Fill().Kind = TBrushKind::Solid;
    canvas.Stroke().Color = fChart->AxisColor();
    canvas.Fill().Color = fChart->AxisColor();
}
