#pragma once

#include "platform/Canvas.h"
#include "platform/MouseTypes.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class QMenu;
class TPaintBox;

using TNotifyEvent = std::function<void(TPaintBox* Sender)>;
using TMouseEvent
    = std::function<void(TPaintBox* Sender, TMouseButton Button, TShiftState Shift, float X, float Y)>;
using TMouseMoveEvent = std::function<void(TPaintBox* Sender, TShiftState Shift, float X, float Y)>;

// A control that paints itself, with the framework's virtual handlers for painting, resizing and
// the mouse. Qt's events are translated into them (positions in single precision); the base
// handlers fire the matching optional events.
class TPaintBox : public QWidget
{
public:
    explicit TPaintBox(QWidget* parent = nullptr);
    ~TPaintBox() override;

    float Width() const { return static_cast<float>(width()); }
    float Height() const { return static_cast<float>(height()); }

    std::int64_t Tag = 0;
    // An optional context menu for the owner's use; the control never owns it.
    QMenu* PopupMenu = nullptr;

    TNotifyEvent OnPaint;
    TNotifyEvent OnResize;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnMouseLeave;

    // Pointer capture: while on, the control receives the mouse even outside its bounds. Qt grabs
    // the mouse on its own while a button is held.
    bool AutoCapture() const { return fAutoCapture; }
    void SetAutoCapture(bool value);

    // The control's canvas; only valid while Paint runs.
    TCanvas& Canvas();

    // Shows PopupMenu at a point in control coordinates.
    void PopupAt(float X, float Y);

    // A control that covers every pixel of itself with opaque colour need not have what lies
    // beneath painted first; one that does not must, or old pixels show through it.
    void SetOpaquePainting(bool Opaque) { setAttribute(Qt::WA_OpaquePaintEvent, Opaque); }

protected:
    virtual void Paint();
    virtual void Resize();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void MouseMove(TShiftState Shift, float X, float Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y);
    virtual void DblClick();
    virtual void DoMouseLeave();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TCanvas* fPaintCanvas = nullptr;
    bool fAutoCapture = false;
    bool fGrabbed = false;
};
