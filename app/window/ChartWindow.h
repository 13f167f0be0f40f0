#pragma once

#include "app/study/SharedScale.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

struct TChartContent;
class THxChart;

// One chart of the grid in a window of its own: the chart fills the window and follows its size,
// with the grid chart's series, colours, scale, menu and tools.
class TChartWindow : public QWidget
{
    Q_OBJECT

public:
    // The chart of analyte Row and subject Col of the contents it is filled with.
    TChartWindow(QWidget* Owner, int Row, int Col);

    int Row() const { return fRow; }
    int Col() const { return fCol; }
    THxChart* Chart() const { return fChart; }

    // Shows the chart as Content has it, on Range when rows share their scale.
    void Fill(const TChartContent& Content, std::optional<TValueRange> Range);

private:
    THxChart* fChart;
    int fRow;
    int fCol;
};

// The chart windows a main window has open. They follow its refills, and close when it closes or
// when it shows another study.
class TChartWindows : public QObject
{
    Q_OBJECT

public:
    explicit TChartWindows(QWidget* Main);

    // Opens the chart of analyte Row and subject Col in a new window and brings it to the front.
    TChartWindow* Open(int Row, int Col, const TChartContent& Content, std::optional<TValueRange> Range);
    // Refills every open window; Scale gives the shared row ranges when rows share their scale.
    void Refill(const TChartContent& Content, TSharedScale* Scale);
    void CloseAll();
    QList<TChartWindow*> Windows() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* fMain;
    QList<QPointer<TChartWindow>> fWindows;
};
