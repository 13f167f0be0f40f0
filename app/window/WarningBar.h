#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

// A bar across the window that tells the user about something the window went on with, such as a
// study that opened although its last value is incomplete. Hidden until a warning is shown; the
// user closes it with its button.
class TWarningBar : public QFrame
{
    Q_OBJECT

public:
    explicit TWarningBar(QWidget* Parent);

    void ShowWarning(const QString& Text);
    QString Text() const;

    QToolButton* CloseButton = nullptr;

private:
    QLabel* fLabel = nullptr;
};
