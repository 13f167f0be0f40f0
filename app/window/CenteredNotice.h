#pragma once

#include <QLabel>

// A line of text kept in the middle of another widget (its parent) whatever that widget's size,
// above the parent's other children: what an empty area says instead of showing nothing.
class TCenteredNotice : public QLabel
{
    Q_OBJECT

public:
    TCenteredNotice(const QString& Text, QWidget* Parent);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void Center();
};
