#pragma once

#include "chart/Forward.h"
#include "platform/AlphaColor.h"
#include "platform/MouseTypes.h"

#include <QString>
#include <cstdint>
#include <vector>

// The base of every drawable chart object (series, tools, axes): its colour, its chart, its mouse
// state and the cursors of its hit zones, and the virtual operations through which the chart
// paints it and hands mouse events to it.
class THxCommon
{
public:
    virtual ~THxCommon();
    THxCommon(const THxCommon&) = delete;
    THxCommon& operator=(const THxCommon&) = delete;

    float LastX = 0;
    float LastY = 0;
    float DownX = 0;
    float DownY = 0;
    bool MouseIsDown = false;

    TAlphaColor ShadowColor = 0;
    QString Caption;
    bool BlackMarked = false;
    void* Owner = nullptr;
    std::int64_t Tag = 0;
    void* anObject = nullptr;
    std::vector<std::int16_t> Cursor;
    int CursorInd = 0;
    bool Visible = true;
    bool Sticky = false;
    bool AutoScale = true;

    TAlphaColor Color() const { return FColor; }
    bool Active() const { return fActive; }
    THxChart* Chart() const { return fChart; }
    void SetChart(THxChart* Value);
    void CaptureMouse();

    virtual void SetColor(TAlphaColor Value);
    virtual void SetActive(bool Value);
    // Is the screen point (chart control coordinates) on this object? May set CursorInd.
    virtual bool MouseIn(float x, float y) = 0;
    virtual void Paint() = 0;
    virtual void MouseDown(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MouseMove(void* Sender, TShiftState Shift, float X, float Y);
    virtual void MouseUp(void* Sender, TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MoveBy(float dx, float dy);

protected:
    // Which of the chart's lists an object joins when it is given a chart.
    enum class TKind {
        Series,
        Tool,
        Axes
    };
    // The derived constructor gives the object its chart (SetChart) once it is of its own type.
    explicit THxCommon(TKind kind);

    TAlphaColor FColor = 0;
    bool fActive = false;
    THxChart* fChart = nullptr;

private:
    TKind fKind;
};
