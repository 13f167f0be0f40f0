#include "app/window/Legend.h"
#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "platform/UserSettings.h"

#include <QApplication>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <functional>

namespace {

using LegendTest = TViewerTest;

std::vector<TMeasure> LargeStudy()
{
    std::vector<TMeasure> points;
    for (int a = 0; a < 8; ++a)
        for (int s = 0; s < 8; ++s)
            points.push_back(
                {"U", QStringLiteral("S%1").arg(s), "M", QStringLiteral("A%1").arg(a), "r", "1"});
    return points;
}

TEST_F(LegendTest, LeftButtonDragsRightButtonResizes)
{
    TFeatures w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget* area = w.Legend->viewport();
    const QPoint start = w.Legend->pos();

    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(area, QPoint(50, 60));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(50, 60));
    EXPECT_EQ(w.Legend->pos(), start + QPoint(30, 40));
    EXPECT_FALSE(w.Legend->Moving);

    struct Row
    {
        QPoint to;
        QSize size;
    };
    // Each drag starts from the legend's size at the press; each side stops at 40 on its own.
    const std::vector<Row> rows
        = {{{60, 40}, {153, 127}}, {{-200, 30}, {40, 117}}, {{25, -300}, {118, 40}}, {{-90, -90}, {40, 40}}};
    for (const Row& row : rows) {
        const QSize before = w.Legend->size();
        QTest::mousePress(area, Qt::RightButton, {}, QPoint(20, 20));
        QTest::mouseMove(area, row.to);
        QTest::mouseRelease(area, Qt::RightButton, {}, row.to);
        EXPECT_EQ(w.Legend->size(), row.size) << row.to.x() << "," << row.to.y();
        EXPECT_EQ(w.Legend->pos(), start + QPoint(30, 40));
        w.Legend->resize(before);
    }
}

TEST_F(LegendTest, StaysInPlaceWhileTheGridScrolls)
{
    TFeatures w;
    w.show();
    w.ShowMatrix(MakeMatrix(LargeStudy()), {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QScrollBar* bar = w.ScrollBox->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 300);
    const QPoint inContent = w.Legend->pos();
    const QPoint onScreen = w.Legend->mapTo(&w, QPoint(0, 0));
    bar->setValue(100);
    EXPECT_EQ(w.Legend->pos(), inContent + QPoint(0, 100));
    EXPECT_EQ(w.Legend->mapTo(&w, QPoint(0, 0)), onScreen);
    w.ScrollBox->horizontalScrollBar()->setValue(70);
    bar->setValue(30);
    EXPECT_EQ(w.Legend->pos(), inContent + QPoint(70, 30));
    EXPECT_EQ(w.Legend->mapTo(&w, QPoint(0, 0)), onScreen);
}

// Values that differ by copy and time, so that every change of the shown series changes the charts.
std::vector<TMeasure> SmallStudy()
{
    std::vector<TMeasure> points;
    for (int a = 0; a < 2; ++a)
        for (int r = 0; r < 2; ++r)
            for (int t = 0; t < 4; ++t)
                points.push_back({"U", "S1", "M", QStringLiteral("A%1").arg(a), QStringLiteral("r%1").arg(r),
                    QStringLiteral("Day %1").arg(t * 7), 10.0f + 1000.0f * static_cast<float>(t * (r + 1)), 1,
                    3});
    return points;
}

// Through the see-through legend the window shows the charts as they are now, not as they were.
TEST_F(LegendTest, WhatLiesBeneathIsRepaintedWithTheCharts)
{
    TFeatures w;
    w.show();
    w.ShowMatrix(MakeMatrix(SmallStudy()), {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QApplication::processEvents();
    const std::vector<std::function<void()>> changes = {
        [&] { w.Legend->SetRowChecked(w.Legend->count() - 1, true); },
        [&] { w.Legend->SetRowChecked(0, false); },
        [&] { w.LogSwitch->setChecked(true); },
        [&] { w.LogSwitch->setChecked(false); },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i]();
        QApplication::processEvents();
        const QRect legend = GeometryIn(w.Legend, &w);
        const QImage shown = w.screen()->grabWindow(w.winId()).toImage().copy(legend);
        const QImage fresh = w.grab(legend).toImage().convertToFormat(shown.format());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                differing += shown.pixel(x, y) != fresh.pixel(x, y);
        EXPECT_EQ(differing, 0) << "after change " << i;
    }
}

// The part of the scrolled area the user sees, in the legend's parent's coordinates.
QRect VisibleArea(const TFeatures& w)
{
    return {QPoint(w.ScrollBox->horizontalScrollBar()->value(), w.ScrollBox->verticalScrollBar()->value()),
        w.ScrollBox->viewport()->size()};
}

TEST_F(LegendTest, StaysInsideTheVisibleGrid)
{
    TFeatures w;
    w.show();
    w.ShowMatrix(MakeMatrix(LargeStudy()), {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.ScrollBox->verticalScrollBar()->setValue(120);
    QWidget* area = w.Legend->viewport();
    const QSize size = w.Legend->size();
    struct Drag
    {
        Qt::MouseButton button;
        QPoint to;
        QRect (*expected)(const QRect& visible, const QRect& legend);
    };
    const std::vector<Drag> drags = {
        // Dragged far past the right and bottom edges: it stops at them.
        {Qt::LeftButton, {5000, 5000},
            [](const QRect& v, const QRect& l) {
                return QRect(v.bottomRight() - QPoint(l.width(), l.height()) + QPoint(1, 1), l.size());
            }},
        // Past the top left corner.
        {Qt::LeftButton, {-5000, -5000},
            [](const QRect& v, const QRect& l) { return QRect(v.topLeft(), l.size()); }},
        // Resized beyond the right and bottom edges: it ends at them.
        {Qt::RightButton, {5000, 5000},
            [](const QRect& v, const QRect& l) { return QRect(l.topLeft(), v.bottomRight()); }},
    };
    for (const Drag& d : drags) {
        const QRect before = w.Legend->geometry();
        QTest::mousePress(area, d.button, {}, QPoint(20, 20));
        QTest::mouseMove(area, d.to);
        QTest::mouseRelease(area, d.button, {}, d.to);
        EXPECT_EQ(w.Legend->geometry(), d.expected(VisibleArea(w), before)) << d.to.x();
    }

    // A window that shrinks takes the legend along, and shrinks it when it no longer fits.
    w.Legend->resize(size);
    w.Legend->move(VisibleArea(w).bottomRight() - QPoint(size.width(), size.height()));
    w.resize(300, 200);
    QApplication::processEvents();
    EXPECT_TRUE(VisibleArea(w).contains(w.Legend->geometry()))
        << w.Legend->geometry().x() << "," << w.Legend->geometry().y();
    EXPECT_LE(w.Legend->height(), VisibleArea(w).height());
}

// In its first place the legend covers none of the first chart, at the window sizes of a laptop and
// of half its screen, unfolded and folded.
TEST_F(LegendTest, StartsBesideTheFirstChart)
{
    for (const QSize size : {QSize(1366, 700), QSize(683, 700), QSize(1366, 300)}) {
        TFeatures w;
        w.resize(size);
        w.show();
        w.ShowMatrix(MakeMatrix(LargeStudy()), {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (bool folded : {false, true, false}) {
            if (w.Legend->Folded() != folded)
                QTest::mouseClick(w.Legend->FoldButton(), Qt::LeftButton);
            ASSERT_EQ(w.Legend->Folded(), folded);
            const QRect legend = GeometryIn(w.Legend, &w);
            const QRect chart = GeometryIn(w.Grid->GetChart(0, 0), &w);
            EXPECT_FALSE(legend.intersects(chart))
                << size.width() << "x" << size.height() << (folded ? " folded" : "") << ": chart at "
                << chart.x() << "," << chart.y();
            EXPECT_TRUE(GeometryIn(w.ScrollBox->viewport(), &w).contains(chart.topLeft()));
        }
    }
}

class LegendFoldTest : public TViewerTest
{
protected:
    void SetUp() override { QFile::remove(UserSettingsFile()); }
    void TearDown() override { QFile::remove(UserSettingsFile()); }
};

// The arrow in the title folds the rows away and brings them back at their size; the fold comes
// back after a restart, and so does the unfolded size.
TEST_F(LegendFoldTest, FoldsToItsTitleAndIsRemembered)
{
    TFeaturesStartup remembering;
    remembering.RememberSettings = true;
    const QRect place(8, 8, 130, 120);
    {
        TFeatures w({}, remembering);
        w.resize(900, 700);
        w.show();
        w.ShowMatrix(MakeMatrix(LargeStudy()), {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.PlaceLegend(place);
        QTest::mouseClick(w.Legend->FoldButton(), Qt::LeftButton);
        EXPECT_TRUE(w.Legend->Folded());
        EXPECT_LT(w.Legend->height(), TLegend::MinSide);
        EXPECT_FALSE(w.Legend->viewport()->isVisibleTo(w.Legend) && w.Legend->viewport()->height() > 0);
        EXPECT_EQ(w.LegendPlace(), place);
        // Folded, a resize changes only the width.
        QTest::mousePress(w.Legend->FoldButton()->parentWidget(), Qt::RightButton, {}, QPoint(60, 5));
        QTest::mouseMove(w.Legend->FoldButton()->parentWidget(), QPoint(80, 60));
        QTest::mouseRelease(w.Legend->FoldButton()->parentWidget(), Qt::RightButton, {}, QPoint(80, 60));
        EXPECT_EQ(w.Legend->width(), 150);
        EXPECT_LT(w.Legend->height(), TLegend::MinSide);
        w.close();
    }
    {
        TFeatures w({}, remembering);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_TRUE(w.Legend->Folded());
        EXPECT_EQ(w.LegendPlace(), QRect(8, 8, 150, 120));
        QTest::mouseClick(w.Legend->FoldButton(), Qt::LeftButton);
        EXPECT_FALSE(w.Legend->Folded());
        EXPECT_EQ(w.Legend->size(), QSize(150, 120));
        w.SizeBar->setValue(80);
        w.close();
    }
    // The remembered chart size and the study named on the command line build the grid before the
    // window is shown; the legend keeps its size all the same.
    const QString study = Path("study.fmat");
    MakeMatrix(LargeStudy())->SaveToFile(study);
    TFeatures w(study, remembering);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_FALSE(w.Legend->Folded());
    EXPECT_EQ(w.Legend->geometry(), QRect(8, 8, 150, 120));
}

} // namespace
