#include "chart/ChartContextMenu.h"
#include "ChartHarness.h"
#include "chart/series/HxLineSeries.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"
#include "platform/ScriptedDialogs.h"
#include "tests/VectorConsumers.h"
#include "tests/chart/AutoRange.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ChartContextMenuTest : public testing::Test
{
protected:
    ChartContextMenuTest()
        : h(206, 101)
        , scope(dialogs)
    {
        menu = AttachChartContextMenu(h.chart);
    }

    void Trigger(const QString& text)
    {
        for (QAction* action : menu->actions())
            if (action->text() == text) {
                action->trigger();
                return;
            }
        FAIL() << "no action " << text.toStdString();
    }

    TChartHarness h;
    TScriptedDialogs dialogs;
    TDialogServiceScope scope;
    QMenu* menu = nullptr;
};

} // namespace

TEST_F(ChartContextMenuTest, MenuIsTheChartsPopupMenu)
{
    EXPECT_EQ(h.chart.PopupMenu, menu);
    EXPECT_EQ(menu->parent(), &h.chart);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    const QStringList expected = {"Reset zoom", "Copy image", "Copy image at 2x", "Save image as...",
        "Add cursor", "Add band", "Draw selection", "Delete marked bands"};
    EXPECT_EQ(texts, expected);

    // A right click without drag inside the panel opens it.
    h.Click(Qt::RightButton, QPoint(50, 50));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(ChartContextMenuTest, ToolActions)
{
    h.SetRange(0, 90, 0, 1);
    Trigger("Add cursor");
    Trigger("Add band");
    EXPECT_EQ(h.chart.GetHorCursorPositions(), TSingleVector {45});
    EXPECT_EQ(h.chart.GetBandPositions(), (TSingleVector {30, 60}));

    auto* band = dynamic_cast<THxBandTool*>(h.chart.Tools[1]);
    ASSERT_NE(band, nullptr);
    band->BlackMarked = true;
    Trigger("Delete marked bands");
    EXPECT_TRUE(h.chart.GetBandPositions().empty());
    EXPECT_EQ(h.chart.Tools.Count(), 1);

    Trigger("Draw selection");
    auto* polygon = dynamic_cast<THxSelectTool*>(h.chart.MouseCaptureControl);
    ASSERT_NE(polygon, nullptr);
    EXPECT_TRUE(polygon->Sticky);
    EXPECT_TRUE(h.chart.ToolCreation);
    h.Click(Qt::LeftButton, QPoint(10, 10));
    h.Hover(QPoint(40, 40));
    h.Click(Qt::RightButton, QPoint(40, 40));
    EXPECT_EQ(polygon->Count(), 1);
    EXPECT_FALSE(h.chart.ToolCreation);
}

TEST_F(ChartContextMenuTest, ResetZoomReturnsToAutomaticScaling)
{
    auto* series = new THxLineSeries(&h.chart);
    series->AddXY(2, 3);
    series->AddXY(8, 9);
    h.SetRange(0, 100, 0, 100);
    Trigger("Reset zoom");
    EXPECT_TRUE(h.chart.XAutoScale());
    EXPECT_TRUE(h.chart.YAutoScale());
    const auto x = AutoRange(2, 8), y = AutoRange(3, 9);
    EXPECT_EQ(h.chart.ValueRect(), (TRectF {x.first, y.first, x.second, y.second}));
}

TEST_F(ChartContextMenuTest, ImageActions)
{
    QGuiApplication::clipboard()->clear();
    Trigger("Copy image");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(206, 101));
    Trigger("Copy image at 2x");
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(412, 202));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString chosen = dir.filePath(QStringLiteral("chart"));
    dialogs.SaveFileAnswers = {std::nullopt, chosen};
    Trigger("Save image as..."); // cancelled
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    Trigger("Save image as...");
    const QImage saved(chosen + ".png");
    EXPECT_EQ(saved.size(), QSize(206, 101));
    EXPECT_EQ(dialogs.Questions.size(), 2);
}

// The dialog offers the three formats; the name's extension picks the one written.
TEST_F(ChartContextMenuTest, SaveImageAsPicksTheFormatByExtension)
{
    QTemporaryDir dir;
    const QStringList names = {"c.svg", "c.PDF", "c.png"};
    for (const QString& name : names)
        dialogs.SaveFileAnswers.push_back(dir.filePath(name));
    for (int i = 0; i < names.size(); ++i)
        Trigger("Save image as...");
    EXPECT_EQ(dialogs.Questions.value(0), "Save image as|PNG image|*.png|SVG image|*.svg|PDF document|*.pdf");
    const QImage png(dir.filePath("c.png"));
    ASSERT_EQ(png.size(), QSize(206, 101));
    EXPECT_TRUE(QFile(dir.filePath("c.svg")).open(QIODevice::ReadOnly));
    EXPECT_EQ(VectorConsumers::PdfInfo(dir.filePath("c.PDF")).ExitCode, 0);
    for (const QString name : {"c.svg", "c.PDF"})
        EXPECT_LE(
            VectorConsumers::MeanDifference(VectorConsumers::Rendered(dir.filePath(name), png.size()), png),
            VectorConsumers::AllowedDifference(png))
            << name.toStdString();
}

// Naming a band asks through the dialog service; a cancelled prompt keeps the name.
TEST_F(ChartContextMenuTest, BandNamesAreAskedForThroughTheDialogService)
{
    auto* band = new THxBandTool(&h.chart);
    band->XLeft = 20;
    band->XRight = 80;
    band->Caption = QStringLiteral("old");
    h.Settle();
    dialogs.InputAnswers = {QStringLiteral("Peak 1"), std::nullopt};
    h.Hover(QPoint(50, 5));
    h.Click(Qt::RightButton, QPoint(50, 5));
    EXPECT_EQ(band->Caption, QStringLiteral("Peak 1"));
    h.Click(Qt::RightButton, QPoint(50, 5));
    EXPECT_EQ(band->Caption, QStringLiteral("Peak 1"));
    EXPECT_EQ(dialogs.Questions, (QStringList {"Peak name|Pick a name", "Peak name|Pick a name"}));
    EXPECT_FALSE(menu->isVisible());
}
