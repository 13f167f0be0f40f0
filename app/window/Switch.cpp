/*
 * Draws a checkable button as a rounded track with a knob, sized from the widget and coloured from
 * its palette.
 */
#include "app/window/Switch.h"

#include <QPainter>

TSwitch::TSwitch(QWidget* Parent)
    : QAbstractButton(Parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
}

QSize TSwitch::sizeHint() const
{
    return {41, 27};
}

void TSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At the hinted 41 by 27, the track spans x 2 to 39 and y 6.75 to 20.25: height 13.5, radius
    // 6.75.
    const QRectF track = QRectF(rect()).adjusted(2, height() / 4.0, -2, -height() / 4.0);
    const double radius = track.height() / 2;
    const QPalette& pal = palette();
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
    p.drawRoundedRect(track, radius, radius);
    // At that size the knob is 17.5 across and overhangs the track by 2: checked x = 39 − 17.5 + 2
    // = 23.5, unchecked x = 0.
    const double knob = track.height() + 4;
    const double x = isChecked() ? track.right() - knob + 2 : track.left() - 2;
    p.setBrush(pal.color(QPalette::Button));
    p.setPen(pal.color(QPalette::Dark));
    p.drawEllipse(QRectF(x, track.center().y() - knob / 2, knob, knob));
}
