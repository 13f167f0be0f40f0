#pragma once

#include <QAbstractButton>

// An on/off switch: a rounded track with a knob that sits on the right while the switch is on.
class TSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TSwitch(QWidget* Parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
};
