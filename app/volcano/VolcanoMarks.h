#pragma once

#include <QWidget>
#include <memory>

class THxChart;
struct TVolcanoTests;

// The volcano's dashed line and names over the chart widget that draws its points: a child of the
// chart as large as it, painted after it at every repaint and blind to the mouse, so that the
// chart's hover, zoom and pan work beneath it and the marks follow the chart's range.
class TVolcanoMarks : public QWidget
{
public:
    explicit TVolcanoMarks(THxChart& Chart);

    void SetTests(std::shared_ptr<const TVolcanoTests> Tests);

protected:
    void paintEvent(QPaintEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    THxChart& fChart;
    std::shared_ptr<const TVolcanoTests> fTests;
};
