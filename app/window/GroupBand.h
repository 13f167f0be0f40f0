#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

// The band above the grid that names the group of its columns: one heading per run of columns in
// the same group, as wide as those columns. It follows the grid's horizontal scroll and paints only
// the headings in sight, so its cost does not grow with the number of columns.
class TGroupBand : public QWidget
{
    Q_OBJECT

public:
    // The grid's columns First to Last (inclusive) belong to the group Name.
    struct TSpan
    {
        QString Name;
        int First = 0;
        int Last = 0;
    };

    explicit TGroupBand(QWidget* Parent);

    // The headings, in column order, for cells of CellSize pixels.
    void SetSpans(std::vector<TSpan> Spans, int CellSize);
    const std::vector<TSpan>& Spans() const { return fSpans; }
    // The grid's column 0 starts at Origin (band coordinates); the band draws only between Left
    // and Left + Width, the part above the grid's visible area.
    void SetView(int Origin, int Left, int Width);

    // Where a heading is drawn, in band coordinates (also when it is out of sight).
    QRect SpanRect(int Index) const;
    // The name as the heading shows it when all of it is in sight: elided when the heading is too
    // narrow for all of the name.
    QString ShownName(int Index) const;
    // The heading under X; -1 for none.
    int SpanAt(int X) const;

    QSize sizeHint() const override;

protected:
    bool event(QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;

private:
    int FirstSpanFrom(int X) const;

    std::vector<TSpan> fSpans;
    int fCell = 0;
    int fOrigin = 0;
    int fLeft = 0;
    int fWidth = 0;
};
