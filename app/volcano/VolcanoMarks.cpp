/*
 * Keeps a transparent overlay the size of its chart: the constructor parents it to the chart and
 * follows the chart's resizes, SetTests swaps the tests and asks for a repaint, and each paint
 * hands chart and tests to PaintVolcanoMarks.
 */
#include "app/volcano/VolcanoMarks.h"

#include "app/volcano/VolcanoPicture.h"
#include "app/volcano/VolcanoTests.h"
#include "chart/HxChart.h"

#include <QEvent>
#include <QPainter>

TVolcanoMarks::TVolcanoMarks(THxChart& Chart)
    : QWidget(&Chart)
    , fChart(Chart)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(Chart.rect());
    Chart.installEventFilter(this);
}

void TVolcanoMarks::SetTests(std::shared_ptr<const TVolcanoTests> Tests)
{
    fTests = std::move(Tests);
    update();
}

void TVolcanoMarks::paintEvent(QPaintEvent*)
{
    // With no tests, or after null is set, nothing is drawn over the chart.
    if (!fTests)
        return;
    QPainter Painter(this);
    PaintVolcanoMarks(Painter, fChart, *fTests);
}

bool TVolcanoMarks::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == &fChart && Event->type() == QEvent::Resize)
        setGeometry(fChart.rect());
    return QWidget::eventFilter(Watched, Event);
}
