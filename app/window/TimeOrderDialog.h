#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// "Time order...": the study's time points in the order shown, moved with drag and drop or with
// Alt+Up and Alt+Down; "Automatic" puts them back into their automatic order.
class TTimeOrderDialog : public QDialog
{
    Q_OBJECT

public:
    TTimeOrderDialog(const QStringList& Shown, const QStringList& Automatic, bool ByHand, QWidget* Parent);

    QListWidget* List = nullptr;

    // The order in the list now.
    QStringList Order() const;
    // Whether the list shows the automatic order and the user left it at that (the study had no
    // order set by hand, or "Automatic" was pressed), so that no order is remembered.
    bool Automatic() const;
    // Moves the current time point one place up (Step -1) or down (Step 1).
    void MoveCurrent(int Step);
    void ShowAutomatic();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Fill(const QStringList& Times);

    QStringList fAutomaticOrder;
    bool fAutomatic;
};
