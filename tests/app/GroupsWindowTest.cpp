#include "AppTestSupport.h"
#include "app/window/ChartGrid.h"
#include "app/window/GroupBand.h"
#include "app/window/MenuBar.h"
#include "chart/HxChart.h"

#include <QAction>
#include <QFile>
#include <QHelpEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QToolTip>

namespace {

class GroupsWindowTest : public TViewerTest
{
protected:
    // Six subjects over two analytes; the table puts them in two groups and leaves S6 in none.
    QString WriteStudy()
    {
        std::vector<TMeasure> points;
        for (int s = 1; s <= 6; ++s)
            for (const char* analyte : {"IL6", "TNF"})
                points.push_back(
                    {"Lab", QStringLiteral("S%1").arg(s), "MFI", analyte, "rep1", "Day 1", 1.0f * s});
        return WriteMatrix("study.fmat", points);
    }

    QString WriteText(const QString& Name, const QByteArray& Text)
    {
        QFile file(Path(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Text);
        return file.fileName();
    }

    QString WriteArms()
    {
        return WriteText("arms.csv",
            "subject,group\nS2,Placebo\nS4,Treatment with the new compound\nS1,Placebo\nS3,Treatment "
            "with the new compound\nS5,Treatment with the new compound\n");
    }

    // The window's x of a heading's left and right edge.
    static std::pair<int, int> HeadingEdges(TFeatures& w, int Span)
    {
        const QRect r = w.GroupBand->SpanRect(Span);
        return {w.GroupBand->mapTo(&w, r.topLeft()).x(), w.GroupBand->mapTo(&w, r.topRight()).x()};
    }
    static std::pair<int, int> ChartEdges(TFeatures& w, int First, int Last)
    {
        THxChart* first = w.Grid->GetChart(0, First);
        THxChart* last = w.Grid->GetChart(0, Last);
        return {first->mapTo(&w, QPoint(0, 0)).x(), last->mapTo(&w, QPoint(last->width() - 1, 0)).x()};
    }
};

// The band names each group over exactly its columns, before and after a horizontal scroll; a
// narrow heading elides its name and the tooltip gives all of it; the gap between two headings
// shows the band's background.
TEST_F(GroupsWindowTest, BandNamesEachGroupOverItsColumns)
{
    TFeatures w;
    w.resize(900, 600);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Open(w, Dialogs, WriteStudy());
    EXPECT_FALSE(w.GroupBand->isVisible());
    Dialogs.OpenFileAnswers.push_back(WriteArms());
    w.MenuBar->OpenGroupsAction->trigger();
    ASSERT_TRUE(w.GroupBand->isVisible());
    EXPECT_GT(w.ScrollBox->geometry().top(), w.GroupBand->geometry().top());

    const std::vector<TGroupBand::TSpan>& spans = w.GroupBand->Spans();
    ASSERT_EQ(spans.size(), 3u);
    const QStringList names = {"Placebo", "Treatment with the new compound", "(no group)"};
    const std::vector<std::pair<int, int>> columns = {{0, 1}, {2, 4}, {5, 5}};
    for (int scroll : {0, 250}) {
        w.ScrollBox->horizontalScrollBar()->setValue(scroll);
        QApplication::processEvents();
        ASSERT_EQ(w.ScrollBox->horizontalScrollBar()->value(), scroll);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].Name, names[static_cast<qsizetype>(i)]);
            EXPECT_EQ(std::make_pair(spans[i].First, spans[i].Last), columns[i]);
            EXPECT_EQ(
                HeadingEdges(w, static_cast<int>(i)), ChartEdges(w, columns[i].first, columns[i].second))
                << "group " << i << " scrolled by " << scroll;
        }
    }
    EXPECT_EQ(w.GroupBand->ShownName(1), "Treatment with the new compound");

    // Pixels: the headings are filled and lettered; between two of them lies the background.
    w.ScrollBox->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    const QImage band = w.GroupBand->grab().toImage();
    const QRect first = w.GroupBand->SpanRect(0);
    const QRect second = w.GroupBand->SpanRect(1);
    const int y = band.height() / 2;
    const QColor gap = band.pixelColor((first.right() + second.left()) / 2, y);
    EXPECT_EQ(gap, w.GroupBand->palette().color(QPalette::Window));
    EXPECT_NE(band.pixelColor(first.left() + 3, y), gap);
    int dark = 0;
    for (int x = first.left(); x <= first.right(); ++x)
        for (int row = 0; row < band.height(); ++row)
            dark += band.pixelColor(x, row).lightness() < 100 ? 1 : 0;
    EXPECT_GT(dark, 10);

    // At the smallest size a one-column heading is too narrow for its name.
    w.SizeBar->setValue(64);
    QApplication::processEvents();
    EXPECT_TRUE(w.GroupBand->ShownName(1).endsWith(QChar(0x2026))) << w.GroupBand->ShownName(1).toStdString();
    EXPECT_EQ(HeadingEdges(w, 2), ChartEdges(w, 5, 5));
    const QPoint at = w.GroupBand->SpanRect(1).center();
    QHelpEvent help(QEvent::ToolTip, at, w.GroupBand->mapToGlobal(at));
    QApplication::sendEvent(w.GroupBand, &help);
    EXPECT_TRUE(QToolTip::text().startsWith("Treatment with the new compound"))
        << QToolTip::text().toStdString();

    // The overview hides the band with the grid.
    w.ShowOverview(true);
    EXPECT_FALSE(w.GroupBand->isVisible());
    w.ShowOverview(false);
    EXPECT_TRUE(w.GroupBand->isVisible());
}

} // namespace
