#include "app/study/StudyFile.h"
#include "app/study/StudyGroups.h"
#include "app/window/ChartGrid.h"
#include "app/window/Features.h"
#include "app/window/GroupBand.h"
#include "app/window/Legend.h"
#include "app/window/StatusMessages.h"
#include "platform/Application.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

namespace {

// The first ".fmat" file or table (a study's or a groups table) among dropped items, or an empty
// string.
QString DroppedFile(const QMimeData* data)
{
    if (!data)
        return {};
    for (const QUrl& url : data->urls()) {
        const QString path = url.toLocalFile();
        if (url.isLocalFile() && IsStudyFile(path))
            return path;
    }
    return {};
}
} // namespace

void TFeatures::OpenChartUnderMouse()
{
    const QPoint mouse = QCursor::pos();
    QWidget* viewport = ScrollBox->viewport();
    // The grid hidden behind another view has no chart under the mouse.
    if (!viewport->isVisible() || !viewport->rect().contains(viewport->mapFromGlobal(mouse))
        || Legend->geometry().contains(fContent->mapFromGlobal(mouse)))
        return;
    int row = 0;
    int col = 0;
    if (Grid->CellAt(Grid->mapFromGlobal(mouse), row, col))
        OpenChart(Shown().Rows().at(static_cast<std::size_t>(row)),
            Shown().Cols().at(static_cast<std::size_t>(col)));
}

// Scrolls the grid's chart at Row, Col (grid cells) into view with its margin. Scrolled to the
// left or top edge it would lie under the legend; it goes to the grid's own place beside the
// legend instead, where a fresh window shows the first chart.
void TFeatures::ShowChart(int Row, int Col)
{
    const QRect chart = Grid->ChartGeometry(Row, Col).translated(Grid->pos());
    const int margin = TChartGrid::CellMargin;
    ScrollBox->ensureVisible(
        chart.center().x(), chart.center().y(), chart.width() / 2 + margin, chart.height() / 2 + margin);
    if (!Legend->isVisible() || !chart.intersects(Legend->geometry()))
        return;
    const int cell = Grid->ChartSize() + 2 * margin;
    if (Grid->x() > 0)
        ScrollBox->horizontalScrollBar()->setValue(Col * cell);
    else if (Grid->y() > 0)
        ScrollBox->verticalScrollBar()->setValue(Row * cell);
}

// Scrolls so that the chart at Row, Col (grid cells) stands where a fresh window shows the first
// one, at the grid's place beside the legend, or as near to it as the scroll goes.
void TFeatures::FrameChart(int Row, int Col)
{
    const QPoint offset = Grid->ChartGeometry(Row, Col).topLeft() - Grid->ChartGeometry(0, 0).topLeft();
    ScrollBox->horizontalScrollBar()->setValue(offset.x());
    ScrollBox->verticalScrollBar()->setValue(offset.y());
}

// A new study or a new filter result starts at its first chart, as a fresh window does.
void TFeatures::ScrollToStart()
{
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
}

void TFeatures::ScrollBoxViewportPositionChange(QPoint OldViewportPosition, QPoint NewViewportPosition, bool)
{
    // The legend lies in the scrolled area; moving it with the scroll keeps it still on screen.
    if (NewViewportPosition != OldViewportPosition)
        Legend->move(Legend->pos() + NewViewportPosition - OldViewportPosition);
}

QPoint TFeatures::ViewportPosition() const
{
    return {ScrollBox->horizontalScrollBar()->value(), ScrollBox->verticalScrollBar()->value()};
}

void TFeatures::ScrollBoxScrolled()
{
    const QPoint old = fViewportPosition;
    fViewportPosition = ViewportPosition();
    ScrollBoxViewportPositionChange(old, fViewportPosition, false);
    UpdateViewport();
}

// The scrolled area is the grid with its margin, and at least the visible area so that the legend
// has room over a small grid.
void TFeatures::UpdateContentSize()
{
    const QSize viewport = ScrollBox->viewport()->size();
    const QSize grid = Grid->isHidden() ? QSize(0, 0) : Grid->size() + QSize(Grid->x(), Grid->y());
    fContent->resize(std::max(grid.width(), viewport.width()), std::max(grid.height(), viewport.height()));
}

// The grid starts right of the legend or below it, whichever margin takes less of the visible
// area, so that the legend in its place covers none of the first charts. A legend placed far from
// the top left corner gets no margin: the charts would lose more than it hides.
void TFeatures::PlaceGrid()
{
    constexpr int Gap = 8;
    const QRect legend = Legend->geometry().translated(-ViewportPosition());
    const QSize visible = ScrollBox->viewport()->size();
    const int right = legend.right() + 1 + Gap;
    const int below = legend.bottom() + 1 + Gap;
    const bool rightFits = 3 * right <= visible.width();
    const bool belowFits = 3 * below <= visible.height();
    QPoint at(0, 0);
    if (rightFits && (!belowFits || 1LL * right * visible.height() <= 1LL * below * visible.width()))
        at.setX(right);
    else if (belowFits)
        at.setY(below);
    Grid->move(at);
    UpdateContentSize();
    UpdateViewport();
}

void TFeatures::UpdateViewport()
{
    const QRect visible(ViewportPosition(), ScrollBox->viewport()->size());
    Grid->SetViewport(visible.translated(-Grid->pos()));
    // Before the window is shown its visible area is a placeholder's, which would shrink the
    // legend for good.
    if (isVisible())
        Legend->SetBounds(visible);
    ShowBandView();
}

// The band's headings follow the grid's columns: one per run of shown columns in the same group.
// It shows with a groups table while the grid does.
void TFeatures::UpdateBand()
{
    std::vector<TGroupBand::TSpan> spans;
    const TSubjectGroups* groups = fStudy.Groups();
    const std::vector<int>& cols = Shown().Cols();
    if (groups && fStudy.Subs() && Grid->Cols() == static_cast<int>(cols.size())) {
        int last = -2;
        for (int i = 0; i < Grid->Cols(); ++i) {
            const int group = groups->GroupOf(fStudy.Subs()->at(cols[static_cast<std::size_t>(i)]));
            if (group == last && !spans.empty())
                spans.back().Last = i;
            else
                spans.push_back({group < 0 ? TSubjectGroups::NoGroup() : groups->Groups().at(group), i, i});
            last = group;
        }
    }
    GroupBand->SetSpans(std::move(spans), Grid->ChartSize() + 2 * TChartGrid::CellMargin);
    // The other views hide the grid's scroll box, and the band with it.
    GroupBand->setVisible(!GroupBand->Spans().empty() && Grid->isVisibleTo(this));
    ShowBandView();
}

void TFeatures::ShowBandView()
{
    if (GroupBand->isHidden())
        return;
    QWidget* viewport = ScrollBox->viewport();
    const int left = viewport->mapTo(this, QPoint(0, 0)).x() - GroupBand->x();
    GroupBand->SetView(left + Grid->x() - ScrollBox->horizontalScrollBar()->value(), left, viewport->width());
}

bool TFeatures::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == ScrollBox->viewport() && Event->type() == QEvent::Resize)
        PlaceGrid();
    return QWidget::eventFilter(Watched, Event);
}

void TFeatures::dragEnterEvent(QDragEnterEvent* Event)
{
    if (!fExporting && !DroppedFile(Event->mimeData()).isEmpty())
        Event->acceptProposedAction();
}

// A table whose columns are exactly subject and group puts the shown study's subjects in groups;
// any other file is opened as a study.
void TFeatures::dropEvent(QDropEvent* Event)
{
    const QString path = DroppedFile(Event->mimeData());
    if (path.isEmpty() || fExporting)
        return;
    Event->acceptProposedAction();
    const bool groups = IsGroupsTableFile(path);
    if (groups && !fStudy.Matrix()) {
        Status->Warn(
            QStringLiteral("%1 is a groups table: open its study first").arg(QFileInfo(path).fileName()));
        return;
    }
    TApplication::RunShowingErrors([this, &path, groups] {
        if (groups)
            ApplyGroups(path);
        else
            LoadFile(path);
        return true;
    });
}
