#pragma once

#include "matrix/ErrorBars.h"

#include <QListWidget>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QStringList>
#include <vector>

class QLabel;
class QToolButton;
class TImageList;

// The floating, semi-transparent list of check boxes that chooses the series every chart shows: one
// row per copy and a last row "Mean", each with its colour swatch, below a title bar whose arrow
// folds the list away and back. The left button drags it, the right one resizes it.
class TLegend : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int MinSide = 40;
    static constexpr int SwatchSize = 8;
    static constexpr int DefaultWidth = 113;
    static constexpr int TitleHeight = 18;
    // The rows' 89 pixels below the title bar.
    static constexpr int DefaultHeight = 89 + TitleHeight;

    explicit TLegend(QWidget* Parent);

    // Refills the rows from the copy names: every copy checked, "Mean" unchecked. The swatches go
    // into ImageList, which must be empty; no CheckChanged is sent while filling.
    void Rebuild(const QStringList& Reps, TImageList& ImageList);
    // A single row (the look before any matrix is shown).
    void ShowPlaceholder(const QString& Text, TImageList& ImageList);
    void ClearRows();

    // The title names what the charts' error bars show: "Series \u00b7 bars \u00b1SD".
    void ShowBars(TErrorBars Bars);
    QString Title() const { return fTitleText; }

    bool RowChecked(int Row) const;
    // The check state of every row, in row order.
    std::vector<bool> CheckedRows() const;
    void SetRowChecked(int Row, bool Checked);
    int RowImageIndex(int Row) const;

    // The area the legend stays inside, in its parent's coordinates: it is moved (and, when too
    // big, shrunk) into it now, and kept inside while it is dragged or resized. An empty area
    // sets no bounds.
    void SetBounds(const QRect& Bounds);

    // Folded, only the title bar shows; the size the legend has unfolded is kept.
    bool Folded() const { return fFolded; }
    void SetFolded(bool On);
    QToolButton* FoldButton() const { return fFoldButton; }
    // The legend's geometry as it is when unfolded, and setting it whether folded or not.
    QRect UnfoldedGeometry() const;
    void SetUnfoldedGeometry(const QRect& Geometry);

    void LegendMouseDown(Qt::MouseButton Button, QPointF ScreenPos);
    void LegendMouseMove(QPointF ScreenPos);
    void LegendMouseUp();

    bool Moving = false;
    bool Resizing = false;
    QPointF Pickup;
    QPointF ListPosition;
    QSizeF ListSize;

signals:
    // A row's check box was changed by the user.
    void CheckChanged();
    // The user folded or unfolded the legend.
    void FoldChanged(bool Folded);

protected:
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AppendRow(const QString& Text, int ImageIndex, const TImageList& ImageList, bool Checkable,
        Qt::CheckState State);
    void CreateTitle();
    // The title cut to the title bar's width, whole in its tooltip.
    void ShowTitleText();
    int FoldedHeight() const;
    void Attach();
    void Detach();
    // The geometry r moved inside the bounds, and shrunk to them when it is bigger.
    QRect Inside(QRect r) const;

    QMetaObject::Connection fChangeConnection;
    QRect fBounds;
    QWidget* fTitle = nullptr;
    QToolButton* fFoldButton = nullptr;
    QLabel* fTitleLabel = nullptr;
    QString fTitleText;
    QString fShortTitle;
    bool fFolded = false;
    int fUnfoldedHeight = DefaultHeight;
};
