#pragma once

#include <QLayout>
#include <QList>
#include <QRect>

// Lays widgets out on rows at the places they were designed for, and wraps onto a further row
// when the width runs out: a widget that would reach past the right edge starts a new row, and
// it and the widgets after it keep their designed distances to one another there. Nothing is ever
// cut off as long as the width holds the widest widget.
class TFlowLayout : public QLayout
{
public:
    // RowHeight is the height of one row; the designed places lie within the first row.
    TFlowLayout(QWidget* Parent, int RowHeight);
    ~TFlowLayout() override;

    // Adds Widget at its current geometry within the parent, which is its designed place. A widget
    // kept with the next one (a label and its control) never ends a row without it.
    void AddDesigned(QWidget* Widget, bool KeepWithNext = false);
    int Rows() const { return fRows; }

    void addItem(QLayoutItem* Item) override;
    int count() const override { return static_cast<int>(fItems.size()); }
    QLayoutItem* itemAt(int Index) const override;
    QLayoutItem* takeAt(int Index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int Width) const override;
    void setGeometry(const QRect& Rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    struct TPlace
    {
        QLayoutItem* Item;
        QRect Designed;
        bool KeepWithNext = false;
    };
    // The designed right edge of the group of places that starts at Index.
    int GroupRight(int Index) const;
    // Places every item within Width; returns the number of rows used.
    int Arrange(int Width, bool Apply);

    QList<TPlace> fPlaces;
    QList<QLayoutItem*> fItems;
    int fRowHeight;
    int fRows = 1;
    int fLeft = 0;
};
