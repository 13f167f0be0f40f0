#include "app/window/Legend.h"

#include "app/study/ImageList.h"
#include "app/study/Palette.h"
#include "platform/Bitmap.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr int ImageIndexRole = Qt::UserRole + 1;
constexpr int TitleFontSize = 10;

} // namespace

TLegend::TLegend(QWidget* Parent)
    : QListWidget(Parent)
{
    setObjectName(QStringLiteral("Legend"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setIconSize(QSize(SwatchSize, SwatchSize));
    auto* opacity = new QGraphicsOpacityEffect(this);
    opacity->setOpacity(0.75);
    setGraphicsEffect(opacity);
    // The list itself fills the background rather than its viewport: Qt leaves out what lies
    // beneath an opaque child when it repaints the charts, even below a see-through parent, and
    // the old charts would then show through the legend.
    viewport()->setAutoFillBackground(false);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // Below the title bar the rows' own repaints reach the screen through the opacity effect
    // only in part, so a changed row repaints the whole legend.
    connect(this, &QListWidget::itemChanged, this, [this] { update(); });
    CreateTitle();
    Attach();
}

// The title bar sits in a margin above the rows; a press on it drags and resizes the legend as one
// on the rows does, and its arrow folds the rows away.
void TLegend::CreateTitle()
{
    setViewportMargins(0, TitleHeight, 0, 0);
    fTitle = new QWidget(this);
    fTitle->setObjectName(QStringLiteral("LegendTitle"));
    auto* layout = new QHBoxLayout(fTitle);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(2);
    fFoldButton = new QToolButton(fTitle);
    fFoldButton->setObjectName(QStringLiteral("LegendFold"));
    fFoldButton->setAutoRaise(true);
    fFoldButton->setFocusPolicy(Qt::NoFocus);
    fFoldButton->setFixedSize(TitleHeight - 2, TitleHeight - 2);
    fTitleLabel = new QLabel(fTitle);
    fTitleLabel->setObjectName(QStringLiteral("LegendTitleText"));
    fTitleLabel->setMinimumWidth(0);
    // A size smaller than the rows' keeps the kind of error bars in the title of a legend of the
    // first width.
    QFont titleFont = fTitleLabel->font();
    titleFont.setPixelSize(TitleFontSize);
    fTitleLabel->setFont(titleFont);
    layout->addWidget(fFoldButton);
    layout->addWidget(fTitleLabel, 1);
    fTitle->installEventFilter(this);
    fTitleLabel->installEventFilter(this);
    connect(fFoldButton, &QToolButton::clicked, this, [this] {
        SetFolded(!fFolded);
        emit FoldChanged(fFolded);
    });
    SetFolded(false);
    ShowBars(TErrorBars::SD);
}

void TLegend::ShowBars(TErrorBars Bars)
{
    fTitleText = QStringLiteral("Series \u00b7 ") + BarsCaption(Bars);
    fShortTitle = QStringLiteral("Series \u00b7 ") + BarsText(Bars);
    ShowTitleText();
}

// A narrow legend drops the word "bars" before it cuts the title; the whole title is then its
// tooltip.
void TLegend::ShowTitleText()
{
    const QMargins margins = fTitle->layout()->contentsMargins();
    const int room = width() - 2 * frameWidth() - margins.left() - margins.right() - fFoldButton->width()
        - fTitle->layout()->spacing();
    const QFontMetrics metrics = fTitleLabel->fontMetrics();
    QString shown = fTitleText;
    if (metrics.horizontalAdvance(shown) > room)
        shown = fShortTitle;
    if (metrics.horizontalAdvance(shown) > room)
        shown = metrics.elidedText(fTitleText, Qt::ElideRight, std::max(room, 1));
    fTitleLabel->setText(shown);
    fTitleLabel->setToolTip(shown == fTitleText ? QString() : fTitleText);
}

int TLegend::FoldedHeight() const
{
    return TitleHeight + 2 * frameWidth();
}

void TLegend::SetFolded(bool On)
{
    const QRect unfolded = UnfoldedGeometry();
    fFolded = On;
    fFoldButton->setArrowType(On ? Qt::RightArrow : Qt::DownArrow);
    fFoldButton->setToolTip(
        On ? QStringLiteral("Show the series") : QStringLiteral("Fold the legend to its title"));
    setVerticalScrollBarPolicy(On ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    SetUnfoldedGeometry(unfolded);
}

QRect TLegend::UnfoldedGeometry() const
{
    return fFolded ? QRect(pos(), QSize(width(), fUnfoldedHeight)) : geometry();
}

void TLegend::SetUnfoldedGeometry(const QRect& Geometry)
{
    fUnfoldedHeight = Geometry.height();
    setGeometry(
        Inside(fFolded ? QRect(Geometry.topLeft(), QSize(Geometry.width(), FoldedHeight())) : Geometry));
}

void TLegend::resizeEvent(QResizeEvent* Event)
{
    QListWidget::resizeEvent(Event);
    const int frame = frameWidth();
    fTitle->setGeometry(frame, frame, width() - 2 * frame, TitleHeight);
    ShowTitleText();
}

bool TLegend::eventFilter(QObject* Watched, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        LegendMouseDown(mouse->button(), mouse->globalPosition());
        return true;
    }
    case QEvent::MouseMove:
        LegendMouseMove(static_cast<QMouseEvent*>(Event)->globalPosition());
        return true;
    case QEvent::MouseButtonRelease:
        LegendMouseUp();
        return true;
    default:
        return QListWidget::eventFilter(Watched, Event);
    }
}

void TLegend::Attach()
{
    fChangeConnection = connect(this, &QListWidget::itemChanged, this, [this] { emit CheckChanged(); });
}

void TLegend::Detach()
{
    disconnect(fChangeConnection);
}

void TLegend::ClearRows()
{
    Detach();
    clear();
    Attach();
}

void TLegend::AppendRow(
    const QString& Text, int ImageIndex, const TImageList& ImageList, bool Checkable, Qt::CheckState State)
{
    auto* item = new QListWidgetItem(Text, this);
    item->setData(ImageIndexRole, ImageIndex);
    item->setIcon(ImageList.Icon(ImageIndex));
    item->setFlags(Checkable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
    item->setCheckState(State);
}

void TLegend::Rebuild(const QStringList& Reps, TImageList& ImageList)
{
    Detach();
    clear();
    const int n = static_cast<int>(Reps.size());
    for (int i = 0; i < n; ++i) {
        const int image = AddBitmap(ImageList, MakeSwatch(PaletteColor(i), SwatchSize));
        AppendRow(QStringLiteral("Copy ") + Reps[i], image, ImageList, true, Qt::Checked);
    }
    const int meanImage = AddBitmap(ImageList, MakeSwatch(MeanColor(n), SwatchSize));
    AppendRow(QStringLiteral("Mean"), meanImage, ImageList, true, Qt::Unchecked);
    Attach();
}

void TLegend::ShowPlaceholder(const QString& Text, TImageList& ImageList)
{
    Detach();
    clear();
    AppendRow(Text, ImageList.Count() - 1, ImageList, true, Qt::Unchecked);
    Attach();
}

bool TLegend::RowChecked(int Row) const
{
    const QListWidgetItem* it = item(Row);
    return it && it->checkState() == Qt::Checked;
}

std::vector<bool> TLegend::CheckedRows() const
{
    std::vector<bool> rows(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        rows[static_cast<std::size_t>(i)] = RowChecked(i);
    return rows;
}

void TLegend::SetRowChecked(int Row, bool Checked)
{
    if (QListWidgetItem* it = item(Row))
        it->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

int TLegend::RowImageIndex(int Row) const
{
    const QListWidgetItem* it = item(Row);
    return it ? it->data(ImageIndexRole).toInt() : -1;
}

void TLegend::LegendMouseDown(Qt::MouseButton Button, QPointF ScreenPos)
{
    Moving = Button == Qt::LeftButton;
    Resizing = Button == Qt::RightButton;
    Pickup = ScreenPos;
    ListPosition = pos();
    ListSize = size();
}

void TLegend::SetBounds(const QRect& Bounds)
{
    fBounds = Bounds;
    const QRect inside = Inside(geometry());
    if (inside != geometry())
        setGeometry(inside);
}

QRect TLegend::Inside(QRect r) const
{
    if (fFolded)
        r.setHeight(FoldedHeight());
    if (fBounds.isEmpty())
        return r;
    r.setWidth(std::max(MinSide, std::min(r.width(), fBounds.width())));
    if (!fFolded)
        r.setHeight(std::max(MinSide, std::min(r.height(), fBounds.height())));
    r.moveLeft(std::max(fBounds.left(), std::min(r.left(), fBounds.right() + 1 - r.width())));
    r.moveTop(std::max(fBounds.top(), std::min(r.top(), fBounds.bottom() + 1 - r.height())));
    return r;
}

// A legend dragged off the visible area could not be picked up again, so it stops at the edges.
void TLegend::LegendMouseMove(QPointF ScreenPos)
{
    const QPointF delta = ScreenPos - Pickup;
    if (Moving) {
        move(Inside(QRect((ListPosition + delta).toPoint(), size())).topLeft());
    } else if (Resizing) {
        double width = std::max(ListSize.width() + delta.x(), static_cast<double>(MinSide));
        double height = std::max(ListSize.height() + delta.y(), static_cast<double>(MinSide));
        if (!fBounds.isEmpty()) {
            width = std::min(width, static_cast<double>(fBounds.right() + 1 - x()));
            height = std::min(height, static_cast<double>(fBounds.bottom() + 1 - y()));
        }
        setGeometry(Inside(QRect(pos(), QSizeF(width, height).toSize())));
    }
}

void TLegend::LegendMouseUp()
{
    Moving = false;
    Resizing = false;
}

// The drag runs alongside the list's own handling, so a press on a check box still toggles it.
void TLegend::mousePressEvent(QMouseEvent* Event)
{
    LegendMouseDown(Event->button(), Event->globalPosition());
    QListWidget::mousePressEvent(Event);
}

void TLegend::mouseMoveEvent(QMouseEvent* Event)
{
    LegendMouseMove(Event->globalPosition());
    QListWidget::mouseMoveEvent(Event);
}

void TLegend::mouseReleaseEvent(QMouseEvent* Event)
{
    LegendMouseUp();
    QListWidget::mouseReleaseEvent(Event);
}
