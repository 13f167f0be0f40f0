/*
 * Turns a widget's Qt paint, resize and mouse events into virtual handlers, whose base versions
 * call the optional std::function events when those are set. A mouse event becomes a button, a
 * TShiftState built from the modifier keys and buttons, and float coordinates. Buttons other than
 * left, right and middle produce no press or release call. A canvas exists only while paintEvent
 * runs. fGrabbed records the grab taken for AutoCapture, so that only a grab actually taken is
 * released.
 */
#include "platform/PaintBox.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <stdexcept>

namespace {

TShiftState ShiftOf(const QMouseEvent* event)
{
    std::uint16_t bits = 0;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ShiftModifier)
        bits |= TShiftState::ssShift;
    if (mods & Qt::AltModifier)
        bits |= TShiftState::ssAlt;
    if (mods & Qt::ControlModifier)
        bits |= TShiftState::ssCtrl;
    // At a release, buttons() no longer holds the released button; adding button() keeps it in the
    // shift state that MouseUp receives.
    const Qt::MouseButtons buttons = event->buttons() | event->button();
    if (buttons & Qt::LeftButton)
        bits |= TShiftState::ssLeft;
    if (buttons & Qt::RightButton)
        bits |= TShiftState::ssRight;
    if (buttons & Qt::MiddleButton)
        bits |= TShiftState::ssMiddle;
    return TShiftState::FromBits(bits);
}

// Gives false for any other button (for example back or forward), and Button is then left
// unchanged.
bool ButtonOf(const QMouseEvent* event, TMouseButton& button)
{
    switch (event->button()) {
    case Qt::LeftButton:
        button = TMouseButton::mbLeft;
        return true;
    case Qt::RightButton:
        button = TMouseButton::mbRight;
        return true;
    case Qt::MiddleButton:
        button = TMouseButton::mbMiddle;
        return true;
    default:
        return false;
    }
}

float XOf(const QMouseEvent* event)
{
    return static_cast<float>(event->position().x());
}

float YOf(const QMouseEvent* event)
{
    return static_cast<float>(event->position().y());
}

} // namespace

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent)
{
    // Move events then arrive even while no button is held, not only during a drag.
    setMouseTracking(true);
}

TPaintBox::~TPaintBox()
{
    if (fGrabbed)
        releaseMouse();
}

void TPaintBox::SetAutoCapture(bool value)
{
    fAutoCapture = value;
    // The offscreen platform has no pointer to grab and says so on every press; Qt's implicit grab
    // of the pressed widget serves there.
    static const bool canGrab = QGuiApplication::platformName() != QLatin1String("offscreen");
    // The grab is taken only while the control is visible and the platform can grab. Setting
    // AutoCapture on a hidden control stores the flag but takes no grab.
    if (value && !fGrabbed && isVisible() && canGrab) {
        grabMouse();
        fGrabbed = true;
    } else if (!value && fGrabbed) {
        releaseMouse();
        fGrabbed = false;
    }
}

TCanvas& TPaintBox::Canvas()
{
    // Calling this from a mouse handler, outside painting, throws std::logic_error.
    if (fPaintCanvas == nullptr)
        throw std::logic_error("The control's canvas is only available while it paints");
    return *fPaintCanvas;
}

void TPaintBox::PopupAt(float X, float Y)
{
    // The menu keeps where it was opened, in control coordinates, for items that act there.
    if (PopupMenu != nullptr) {
        PopupMenu->setProperty("popupPoint", QPointF(X, Y));
        PopupMenu->popup(mapToGlobal(QPointF(X, Y).toPoint()));
    }
}

void TPaintBox::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TPaintBox::Resize()
{
    if (OnResize)
        OnResize(this);
}

void TPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TPaintBox::MouseMove(TShiftState Shift, float X, float Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TPaintBox::MouseUp(TMouseButton Button, TShiftState Shift, float X, float Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TPaintBox::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TPaintBox::DoMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    // The canvas lives on the stack for one paint only. TReset clears fPaintCanvas even when Paint
    // throws, so Canvas() cannot hand out a dangling reference afterwards.
    TCanvas canvas(this);
    fPaintCanvas = &canvas;
    struct TReset
    {
        TCanvas*& Ref;
        ~TReset() { Ref = nullptr; }
    } reset {fPaintCanvas};
    Paint();
}

void TPaintBox::resizeEvent(QResizeEvent*)
{
    Resize();
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    TMouseButton button;
    // Only left, right and middle presses reach MouseDown.
    if (ButtonOf(event, button))
        MouseDown(button, ShiftOf(event), XOf(event), YOf(event));
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    MouseMove(ShiftOf(event), XOf(event), YOf(event));
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* event)
{
    TMouseButton button;
    if (ButtonOf(event, button))
        MouseUp(button, ShiftOf(event), XOf(event), YOf(event));
}

// Qt replaces the second press of a double click by this event; the framework reports the double
// click first and then that press, marked as double.
void TPaintBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    DblClick();
    TMouseButton button;
    if (ButtonOf(event, button))
        MouseDown(button, ShiftOf(event) | TShiftState::ssDouble, XOf(event), YOf(event));
}

void TPaintBox::leaveEvent(QEvent*)
{
    DoMouseLeave();
}
