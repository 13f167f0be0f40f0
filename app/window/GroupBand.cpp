/*
 * Paints group headings above the chart grid's columns, one per span of columns. SetSpans supplies
 * the spans in column order with the cell width, and SetView follows the grid's scroll: where
 * column 0 lies and which stretch is visible. SpanRect turns a span into pixels; FirstSpanFrom
 * finds the first span reaching a given X by binary search. Painting and tooltips both start from
 * that search, so only the headings near the visible stretch are looked at.
 */
#include "app/window/GroupBand.h"

#include "app/window/ChartGrid.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

constexpr int TextPadding = 4;

} // namespace

TGroupBand::TGroupBand(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("GroupBand"));
    setAccessibleName(QStringLiteral("Groups"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hide();
}

QSize TGroupBand::sizeHint() const
{
    // Font height, padding on both sides, and 2 for the one-pixel gap above and below that
    // SpanRect leaves; the width is left to the layout.
    return {0, fontMetrics().height() + 2 * TextPadding + 2};
}

void TGroupBand::SetSpans(std::vector<TSpan> Spans, int CellSize)
{
    fSpans = std::move(Spans);
    fCell = CellSize;
    update();
}

void TGroupBand::SetView(int Origin, int Left, int Width)
{
    // An unchanged view causes no repaint.
    if (Origin == fOrigin && Left == fLeft && Width == fWidth)
        return;
    fOrigin = Origin;
    fLeft = Left;
    fWidth = Width;
    update();
}

// A heading keeps the cells' margin on either side, so that neighbouring groups stand apart.
QRect TGroupBand::SpanRect(int Index) const
{
    const TSpan& span = fSpans.at(static_cast<std::size_t>(Index));
    const int m = TChartGrid::CellMargin;
    // For instance origin 0, cells of 20 and a margin of 2: columns 3 to 5 give x 62 and width 56.
    return {fOrigin + span.First * fCell + m, 1, (span.Last - span.First + 1) * fCell - 2 * m, height() - 2};
}

QString TGroupBand::ShownName(int Index) const
{
    // Elided against the whole heading's width, whereas paintEvent elides against just its visible
    // part.
    return fontMetrics().elidedText(fSpans.at(static_cast<std::size_t>(Index)).Name, Qt::ElideRight,
        SpanRect(Index).width() - 2 * TextPadding);
}

// The first heading whose columns reach X or lie right of it: the spans are in column order.
int TGroupBand::FirstSpanFrom(int X) const
{
    // With no cell size every X lies past the last span.
    if (fCell <= 0)
        return static_cast<int>(fSpans.size());
    // Division truncates toward zero, so the correction puts a point 5 pixels left of the origin,
    // with 20-pixel cells, in column -1 rather than 0.
    const int col = (X - fOrigin) / fCell - (X < fOrigin ? 1 : 0);
    const auto it
        = std::partition_point(fSpans.begin(), fSpans.end(), [col](const TSpan& s) { return s.Last < col; });
    return static_cast<int>(it - fSpans.begin());
}

int TGroupBand::SpanAt(int X) const
{
    const int i = FirstSpanFrom(X);
    if (i >= static_cast<int>(fSpans.size()))
        return -1;
    const QRect r = SpanRect(i);
    // X may still fall in the margin between two headings, which counts as none.
    return X >= r.left() && X <= r.right() ? i : -1;
}

bool TGroupBand::event(QEvent* Event)
{
    if (Event->type() != QEvent::ToolTip)
        return QWidget::event(Event);
    const auto* help = static_cast<QHelpEvent*>(Event);
    const int i = SpanAt(help->pos().x());
    if (i < 0) {
        QToolTip::hideText();
        Event->ignore();
    } else {
        const TSpan& span = fSpans[static_cast<std::size_t>(i)];
        // Passing SpanRect hides the tooltip once the pointer leaves that heading; the count is
        // the number of columns First to Last.
        QToolTip::showText(help->globalPos(),
            QStringLiteral("%1 (%2 subjects shown)").arg(span.Name).arg(span.Last - span.First + 1), this,
            SpanRect(i));
    }
    // Every tooltip event counts as handled here, even when none is shown.
    return true;
}

void TGroupBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Nothing is drawn outside the stretch above the grid's visible area.
    painter.setClipRect(QRect(fLeft, 0, fWidth, height()));
    const QColor fills[2] = {
        palette().color(QPalette::AlternateBase).darker(108), palette().color(QPalette::Button).darker(104)};
    const int end = static_cast<int>(fSpans.size());
    for (int i = FirstSpanFrom(fLeft); i < end; ++i) {
        const QRect r = SpanRect(i);
        // Spans are in column order, so the first that starts past the visible right edge ends the
        // loop.
        if (r.left() >= fLeft + fWidth)
            break;
        // Alternating fills set neighbouring headings apart.
        painter.fillRect(r, fills[i % 2]);
        painter.setPen(palette().color(QPalette::Mid));
        // Shrunk by one pixel so that the outline drawn with a one-pixel pen stays inside the
        // heading's rectangle.
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(QPalette::WindowText));
        // The name stays in sight while its heading is wider than the visible part.
        const QRect shown = r.intersected(QRect(fLeft, 0, fWidth, height()));
        const QString name = fontMetrics().elidedText(
            fSpans[static_cast<std::size_t>(i)].Name, Qt::ElideRight, shown.width() - 2 * TextPadding);
        painter.drawText(shown, Qt::AlignCenter, name);
    }
}
