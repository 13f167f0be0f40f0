#include "app/Legend.h"
#include "AppTestSupport.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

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
        = {{{60, 40}, {153, 109}}, {{-200, 30}, {40, 99}}, {{25, -300}, {118, 40}}, {{-90, -90}, {40, 40}}};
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

} // namespace
