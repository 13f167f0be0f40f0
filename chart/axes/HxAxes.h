#pragma once

#include "chart/HxCommon.h"
#include "chart/axes/HxLabel.h"
#include "platform/Geometry.h"

#include <functional>
#include <memory>
#include <vector>

class TCanvas;

using TOnValueToLabel = std::function<double(double v)>;

// An axis of a chart: decides where the ticks go and which carry text, measures the room it needs
// beside the plot panel and draws its line, ticks, numbers and title into the chart's Buffer.
// With Log set the stored values are decades: ticks sit at whole and fractional decades and are
// labelled with 10 to the power of their position.
class THxAxes : public THxCommon
{
public:
    explicit THxAxes(THxChart* aChart);
    ~THxAxes() override;

    bool VertAxes = false;
    THxLabelList labels;
    QString FTitle;
    bool fLog = false;
    std::unique_ptr<std::vector<double>> Markers;
    TOnValueToLabel OnValueToLabel;
    TOnValueToLabel OnLabelToValue;

    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value) { FTitle = Value; }
    bool Log() const { return fLog; }

    double ValueToLabel(double v) const;
    double LabelToValue(double v) const;
    // Logarithmic ticks when Log and Visible are set (answers true); otherwise false and the
    // labels stay as they are.
    bool CreateLogLabels(TCanvas& Canvas);

    bool MouseIn(float X, float Y) override;
    void Paint() override;
    virtual TRectF ClientRect() const = 0;
    virtual void SetLog(bool Value);
    // Replaces the marker values by a copy of List; a null List removes them.
    virtual void SetMarkers(const std::vector<double>* List);

protected:
    // The area the axis clears before it draws.
    virtual TRectF ClearRect() const = 0;
    // The number a tick shows: its displayed value for log ticks, its position otherwise.
    double TickNumber(const THxLabel& label) const;
    // Whether the tick numbers are written as in journals (JournalTickTexts): on labelled
    // pictures, which are read away from the program.
    bool JournalNumbers() const;
    // Puts the journal text of every shown tick into its Text.
    void WriteJournalTexts();
    void UseAxisColour(TCanvas& canvas) const;
};
