/*
 * A QLayout that keeps each widget at the rectangle it was designed at and, when the width runs
 * short, moves groups of widgets onto further rows. fPlaces and fItems are parallel lists: both
 * adders append to both, and takeAt removes the same index from each. Arrange does the actual
 * wrapping; setGeometry runs it to move the widgets and records the row count, while
 * heightForWidth runs it only to count rows. fLeft, the first designed widget's left edge, serves
 * as the margin that wrapped rows start at.
 */
#include "app/window/FlowLayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

TFlowLayout::TFlowLayout(QWidget* Parent, int RowHeight)
    : QLayout(Parent)
    , fRowHeight(RowHeight)
{
    setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout()
{
    // takeAt removes from both lists; only the layout items are deleted here.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void TFlowLayout::AddDesigned(QWidget* Widget, bool KeepWithNext)
{
    const QRect designed = Widget->geometry();
    // Only the first designed widget sets the left margin.
    if (fPlaces.isEmpty())
        fLeft = designed.left();
    addChildWidget(Widget);
    auto* item = new QWidgetItem(Widget);
    fItems << item;
    fPlaces << TPlace {item, designed, KeepWithNext};
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem* Item)
{
    // An item without a designed place goes at its size hint, after the last place plus the
    // spacing: a last right edge of 99 and spacing 6 put it at x 106 on the first row.
    QRect designed(QPoint(), Item->sizeHint());
    if (!fPlaces.isEmpty())
        designed.moveLeft(fPlaces.last().Designed.right() + 1 + spacing());
    fItems << Item;
    fPlaces << TPlace {Item, designed, false};
}

QLayoutItem* TFlowLayout::itemAt(int Index) const
{
    return Index >= 0 && Index < fItems.size() ? fItems[Index] : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int Index)
{
    if (Index < 0 || Index >= fItems.size())
        return nullptr;
    fPlaces.removeAt(Index);
    return fItems.takeAt(Index);
}

QSize TFlowLayout::sizeHint() const
{
    int right = 0;
    for (const TPlace& place : fPlaces)
        right = std::max(right, place.Designed.right() + 1);
    // The rightmost designed edge plus fLeft again as a right margin, on a single row.
    return {right + fLeft, fRowHeight};
}

// The widest group of widgets kept together, with the left margin on both sides.
QSize TFlowLayout::minimumSize() const
{
    int widest = 0;
    // Only the place starting each group is measured: places 10..49 kept with 60..99 give 99 + 1 -
    // 10 = 90.
    for (int i = 0; i < fPlaces.size(); ++i)
        if (i == 0 || !fPlaces[i - 1].KeepWithNext)
            widest = std::max(widest, GroupRight(i) + 1 - fPlaces[i].Designed.left());
    return {widest + 2 * fLeft, fRowHeight};
}

int TFlowLayout::heightForWidth(int Width) const
{
    // With Apply false Arrange only counts rows and changes nothing.
    return const_cast<TFlowLayout*>(this)->Arrange(Width, false) * fRowHeight;
}

void TFlowLayout::setGeometry(const QRect& Rect)
{
    QLayout::setGeometry(Rect);
    fRows = Arrange(Rect.width(), true);
}

int TFlowLayout::Arrange(int Width, bool Apply)
{
    int rows = 1;
    int shift = 0; // how far the widgets of the current row lie left of their designed places
    bool rowEmpty = true;
    bool kept = false; // the place before asked to stay with this one
    for (int i = 0; i < fPlaces.size(); ++i) {
        const TPlace& place = fPlaces[i];
        // A hidden item takes no room and leaves rowEmpty and kept as they were.
        if (place.Item->isEmpty())
            continue;
        QRect at = place.Designed.translated(-shift, (rows - 1) * fRowHeight);
        // A place wraps only when it starts a group, the row already holds something, and the
        // group's right edge, shifted like its row, reaches Width. With Width 300, shift 0 and a
        // group ending at 349, a place designed at x 200 wraps; shift becomes 200 - fLeft, so with
        // fLeft 10 it lands at x 10 on row 2. The first item on a row never wraps, so one too wide
        // to fit sticks out.
        const bool wraps = !kept && !rowEmpty && GroupRight(i) - shift >= Width;
        kept = place.KeepWithNext;
        if (wraps) {
            ++rows;
            shift = place.Designed.left() - fLeft;
            at = place.Designed.translated(-shift, (rows - 1) * fRowHeight);
        }
        rowEmpty = false;
        // A widget gets its designed geometry as it is, not the one its size hint would give.
        if (Apply && place.Item->widget())
            place.Item->widget()->setGeometry(at.translated(geometry().topLeft()));
        else if (Apply)
            place.Item->setGeometry(at.translated(geometry().topLeft()));
    }
    // At least 1, even with no items.
    return rows;
}

int TFlowLayout::GroupRight(int Index) const
{
    // A chain of KeepWithNext places ends at the last place even if that place is flagged.
    while (fPlaces[Index].KeepWithNext && Index + 1 < fPlaces.size())
        ++Index;
    return fPlaces[Index].Designed.right();
}
