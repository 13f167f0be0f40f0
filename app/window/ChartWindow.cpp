/*
 * Shows single charts in windows of their own and keeps them in step with the main window.
 * TChartWindow makes one chart that fills its layout, with the grid's look and context menu, and
 * fills it for its fixed row and column. TChartWindows records each window it opens, refills the
 * visible ones, and closes all of them when the main window receives a close event.
 */
#include "app/window/ChartWindow.h"

#include "app/study/ChartContent.h"
#include "app/window/ChartGrid.h"
#include "chart/ChartContextMenu.h"
#include "chart/HxChart.h"

#include <QEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int InitialWidth = 800;
constexpr int InitialHeight = 600;

QString WindowTitle(const TChartContent& Content, int Row, int Col)
{
    // The investigator, data type, analyte and subject, separated by en dashes; at() needs Row and
    // Col within the content's lists.
    return QStringLiteral("%1 \u2013 %2 \u2013 %3 \u2013 %4")
        .arg(Content.User, Content.Mode, Content.Analytes.at(Row), Content.Subs.at(Col));
}

} // namespace

TChartWindow::TChartWindow(QWidget* Owner, int Row, int Col)
    : QWidget(Owner, Qt::Window)
    , fChart(new THxChart(this))
    , fRow(Row)
    , fCol(Col)
{
    // A closed window is deleted, and the QPointer that TChartWindows holds to it becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ChartWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fChart);
    SetGridLook(*fChart);
    AttachChartContextMenu(*fChart);
    connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    resize(InitialWidth, InitialHeight);
}

void TChartWindow::Fill(const TChartContent& Content, std::optional<TValueRange> Range)
{
    FillChart(*fChart, Content, fRow, fCol);
    ShowValueRange(*fChart, Range);
    setWindowTitle(WindowTitle(Content, fRow, fCol));
    // Redrawn only once the series, range and title are all set.
    fChart->Redraw();
}

TChartWindows::TChartWindows(QWidget* Main)
    : QObject(Main)
    , fMain(Main)
{
    Main->installEventFilter(this);
}

TChartWindow* TChartWindows::Open(
    int Row, int Col, const TChartContent& Content, std::optional<TValueRange> Range)
{
    auto* window = new TChartWindow(fMain, Row, Col);
    window->Fill(Content, Range);
    // Windows closed since the last call leave null pointers behind; dropping them keeps the list
    // from growing with every window opened.
    fWindows.removeAll(nullptr);
    fWindows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

void TChartWindows::Refill(const TChartContent& Content, TSharedScale* Scale)
{
    for (TChartWindow* window : Windows())
        window->Fill(Content, Scale ? Scale->RangeFor(window->Row(), window->Col()) : std::nullopt);
}

void TChartWindows::CloseAll()
{
    for (TChartWindow* window : Windows())
        window->close();
    fWindows.clear();
}

QList<TChartWindow*> TChartWindows::Windows() const
{
    QList<TChartWindow*> open;
    // A closed window can still exist until its deferred deletion, so visibility is checked as
    // well as the pointer.
    for (const QPointer<TChartWindow>& window : fWindows)
        if (window && window->isVisible())
            open.append(window);
    return open;
}

bool TChartWindows::eventFilter(QObject* Watched, QEvent* Event)
{
    // The filter does not swallow the event, so the main window still receives its close.
    if (Watched == fMain && Event->type() == QEvent::Close)
        CloseAll();
    return QObject::eventFilter(Watched, Event);
}
