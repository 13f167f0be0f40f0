#pragma once

#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"

#include <QApplication>
#include <QCursor>
#include <QTest>

// A chart on screen (offscreen platform) whose panel and range make pixels and values easy to
// relate. Without axes and title the panel is (0, 0, width - 5, height); the default 106 x 101
// control gives a panel 101 pixels square on which the range (0, 100) puts value v at pixel v on
// x and at pixel 100 - v on y.
class TChartHarness
{
public:
    explicit TChartHarness(int width = 106, int height = 101, bool axes = false)
    {
        chart.SetBackColor(TAlphaColors::White);
        chart.XAxes->Visible = axes;
        chart.YAxes->Visible = axes;
        chart.resize(width, height);
        chart.show();
        (void)QTest::qWaitForWindowExposed(&chart);
        SetRange(0, 100, 0, 100);
    }

    // A fixed range (automatic scaling off), painted.
    void SetRange(float minX, float maxX, float minY, float maxY)
    {
        chart.SetXAutoScale(false);
        chart.SetYAutoScale(false);
        chart.MinX = minX;
        chart.MaxX = maxX;
        chart.MinY = minY;
        chart.MaxY = maxY;
        Settle();
    }

    // Lets every pending repaint run, so that layout and bitmaps are current.
    void Settle()
    {
        chart.repaint();
        QApplication::processEvents();
    }

    // The screen point of a value.
    QPoint At(double x, double y) const
    {
        return QPoint(qRound(chart.XValueToScreen(x)), qRound(chart.YValueToScreen(y)));
    }

    // A mouse move without buttons: the hover that selects tools and sets the cursor. Qt drops a
    // move to where the cursor already is, so the cursor first leaves for a point off the chart.
    void Hover(QPoint p)
    {
        if (QCursor::pos() == chart.mapToGlobal(p)) {
            QCursor::setPos(chart.mapToGlobal(QPoint(-1000, -1000)));
            QApplication::processEvents();
        }
        QTest::mouseMove(&chart, p);
    }

    void Drag(Qt::MouseButton button, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(&chart, button, mods, from);
        QTest::mouseMove(&chart, to);
        QTest::mouseRelease(&chart, button, mods, to);
    }

    void Click(Qt::MouseButton button, QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mousePress(&chart, button, mods, p);
        QTest::mouseRelease(&chart, button, mods, p);
    }

    THxChart chart;
};
