/*
 * Lets the user reorder time points by dragging or with Alt+Up and Alt+Down, and reports the
 * result through Order and Automatic. The list starts with the order shown, and the dialog keeps
 * the automatic order so the Automatic button can refill the list with it. Automatic stays true
 * only while the list still matches that order, so any move afterwards makes the order count as
 * set by hand.
 */
#include "app/window/TimeOrderDialog.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TTimeOrderDialog::TTimeOrderDialog(
    const QStringList& Shown, const QStringList& Automatic, bool ByHand, QWidget* Parent)
    : QDialog(Parent)
    , fAutomaticOrder(Automatic)
    , fAutomatic(!ByHand)
{
    setObjectName(QStringLiteral("TimeOrderDialog"));
    setWindowTitle(QStringLiteral("Time order"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Drag the time points into their order, or move one with Alt+Up and Alt+Down."),
        this));
    List = new QListWidget(this);
    List->setObjectName(QStringLiteral("TimeOrderList"));
    // InternalMove lets items move only within the list, not be dropped in from elsewhere.
    List->setDragDropMode(QAbstractItemView::InternalMove);
    List->setDefaultDropAction(Qt::MoveAction);
    // The filter sees Alt+Up and Alt+Down before the list's own key handling.
    List->installEventFilter(this);
    layout->addWidget(List);
    Fill(Shown);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* automatic = buttons->addButton(QStringLiteral("Automatic"), QDialogButtonBox::ResetRole);
    automatic->setObjectName(QStringLiteral("AutomaticButton"));
    connect(automatic, &QPushButton::clicked, this, &TTimeOrderDialog::ShowAutomatic);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void TTimeOrderDialog::Fill(const QStringList& Times)
{
    List->clear();
    List->addItems(Times);
    // Selecting the first row gives the Alt keys an item to move at once; with no items there is
    // no current row and moves do nothing.
    List->setCurrentRow(0);
}

bool TTimeOrderDialog::Automatic() const
{
    // After Automatic is pressed and one point is dragged, the flag is still true but the order
    // differs, so this returns false.
    return fAutomatic && Order() == fAutomaticOrder;
}

QStringList TTimeOrderDialog::Order() const
{
    QStringList order;
    for (int i = 0; i < List->count(); ++i)
        order << List->item(i)->text();
    return order;
}

void TTimeOrderDialog::MoveCurrent(int Step)
{
    const int row = List->currentRow();
    const int target = row + Step;
    // Row 2 with Step -1 moves to row 1; a move past either end, or with no current row, is
    // ignored.
    if (row < 0 || target < 0 || target >= List->count())
        return;
    QListWidgetItem* item = List->takeItem(row);
    // The same item is reinserted and kept current, so repeated presses keep moving it.
    List->insertItem(target, item);
    List->setCurrentRow(target);
}

void TTimeOrderDialog::ShowAutomatic()
{
    Fill(fAutomaticOrder);
    fAutomatic = true;
}

bool TTimeOrderDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == List && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Modifiers must be exactly Alt; with Shift or Ctrl as well, the keys go on to the list.
        if (key->modifiers() == Qt::AltModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveCurrent(key->key() == Qt::Key_Up ? -1 : 1);
            // Returning true consumes the key so the list does not also move its selection.
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}
