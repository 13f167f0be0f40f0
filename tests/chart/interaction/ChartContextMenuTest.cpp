#include "chart/ChartContextMenu.h"
#include "ChartHarness.h"
#include "chart/SavedPictureLabels.h"
#include "chart/series/HxLineSeries.h"
#include "chart/tools/HxBandTool.h"
#include "chart/tools/HxHorCursorTool.h"
#include "chart/tools/HxSelectTool.h"
#include "platform/ScriptedDialogs.h"
#include "platform/UserSettings.h"
#include "tests/VectorConsumers.h"
#include "tests/chart/AutoRange.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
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

    void Trigger(const QString& text) { Trigger(menu, text); }

    static void Trigger(QMenu* in, const QString& text)
    {
        for (QAction* action : in->actions())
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
    const QStringList expected
        = {"Reset zoom", "Copy image", "Copy image at 2x", "Save image as...", "Label saved pictures",
            "Add cursor", "Add band", "Draw selection", "Delete marked bands", "Remove tools"};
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
    Trigger("Add band"); // the name asked for at once is cancelled: the band stays, unnamed
    EXPECT_EQ(h.chart.GetHorCursorPositions(), TSingleVector {45});
    EXPECT_EQ(h.chart.GetBandPositions(), (TSingleVector {30, 60}));
    EXPECT_EQ(h.chart.GetBandNames(), std::vector<QString> {QString()});
    EXPECT_EQ(dialogs.Questions, QStringList {"Peak name|Pick a name"});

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

// "Add band" names the band as it comes, and the name is on the chart at once.
TEST_F(ChartContextMenuTest, AddBandAsksForItsName)
{
    dialogs.InputAnswers = {QStringLiteral("Peak 1")};
    Trigger("Add band");
    EXPECT_EQ(h.chart.GetBandNames(), std::vector<QString> {"Peak 1"});
    QApplication::processEvents();
    const TBitmap& tools = *h.chart.ToolBitmap;
    int text = 0;
    for (int y = 12; y < tools.Height(); ++y)
        for (int x = 0; x < tools.Width(); ++x)
            text += tools.Pixel(x, y) != TAlphaColors::White && tools.Pixel(x, y) != TAlphaColors::Black;
    EXPECT_GT(text, 20);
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

// A right click inside a band, below its bar, opens the band's menu; its actions act on that band.
// A right drag still moves the band, and a right click on the bar still asks for the name.
TEST_F(ChartContextMenuTest, BandMenuNamesAndDeletesTheBand)
{
    auto* menuOfBand = h.chart.findChild<QMenu*>(QStringLiteral("bandMenu"));
    ASSERT_NE(menuOfBand, nullptr);
    h.SetRange(0, 200, 0, 100); // one value per pixel
    auto* other = new THxBandTool(&h.chart);
    other->XLeft = 150;
    other->XRight = 190;
    auto* band = new THxBandTool(&h.chart);
    band->XLeft = 20;
    band->XRight = 80;
    h.Settle();

    h.Hover(QPoint(50, 60));
    h.Drag(Qt::RightButton, QPoint(50, 60), QPoint(60, 60));
    EXPECT_FLOAT_EQ(band->XLeft, 30);
    EXPECT_FALSE(menuOfBand->isVisible());
    EXPECT_FALSE(menu->isVisible());

    h.Click(Qt::RightButton, QPoint(60, 60));
    ASSERT_TRUE(menuOfBand->isVisible());
    EXPECT_FALSE(menu->isVisible());
    // The band's items, then the chart menu's below a separator, the same items a second time.
    for (int opened = 0; opened < 2; ++opened) {
        const QList<QAction*> items = menuOfBand->actions();
        ASSERT_EQ(items.size(), 3 + menu->actions().size());
        EXPECT_EQ(items[0]->text(), "Name band...");
        EXPECT_EQ(items[1]->text(), "Delete band");
        EXPECT_TRUE(items[2]->isSeparator());
        EXPECT_EQ(items.mid(3), menu->actions());
        menuOfBand->hide();
        h.Click(Qt::RightButton, QPoint(60, 60));
    }
    dialogs.InputAnswers = {QStringLiteral("Peak 2")};
    Trigger(menuOfBand, "Name band...");
    EXPECT_EQ(band->Caption, QStringLiteral("Peak 2"));
    Trigger(menuOfBand, "Delete band");
    menuOfBand->hide();
    ASSERT_EQ(h.chart.Tools.Count(), 1);
    EXPECT_EQ(h.chart.Tools[0], other);
    // The menu of a band that is gone does nothing.
    Trigger(menuOfBand, "Delete band");
    EXPECT_EQ(h.chart.Tools.Count(), 1);

    dialogs.InputAnswers = {QStringLiteral("delete")};
    h.Hover(QPoint(170, 5));
    h.Click(Qt::RightButton, QPoint(170, 5));
    EXPECT_FALSE(menuOfBand->isVisible());
    EXPECT_TRUE(other->BlackMarked);
    Trigger("Delete marked bands");
    EXPECT_TRUE(h.chart.Tools.Empty());
}

// "Add cursor" puts the cursor where the menu was opened, on the nearest category of a category
// axis, and in the middle when the menu was never opened.
TEST_F(ChartContextMenuTest, AddCursorGoesToTheNearestCategoryOfTheClick)
{
    for (const char* name : {"a", "b", "c", "d"})
        h.chart.AddCategory(QString::fromLatin1(name), false);
    h.SetRange(-0.5F, 3.5F, 0, 1);
    Trigger("Add cursor");
    const auto screenX = [this](double value) { return static_cast<int>(h.chart.XValueToScreen(value)); };
    for (const double near : {2.3, 0.4, -0.4}) {
        h.Click(Qt::RightButton, QPoint(screenX(near), 50));
        ASSERT_TRUE(menu->isVisible());
        menu->hide();
        Trigger("Add cursor");
    }
    EXPECT_EQ(h.chart.GetHorCursorPositions(), (TSingleVector {2, 2, 0, 0}));
}

// "Remove tools" takes away every cursor, band and selection; the axis markers and the contours a
// program tied to its objects stay.
TEST_F(ChartContextMenuTest, RemoveToolsKeepsMarkersAndContours)
{
    Trigger("Add cursor");
    Trigger("Add band");
    Trigger("Draw selection");
    h.Click(Qt::LeftButton, QPoint(10, 10));
    h.Hover(QPoint(40, 40));
    h.Click(Qt::LeftButton, QPoint(40, 40));
    h.Hover(QPoint(40, 10));
    h.Click(Qt::RightButton, QPoint(40, 10));
    ASSERT_FALSE(h.chart.ToolCreation);
    const std::vector<double> markers = {50};
    h.chart.XAxes->SetMarkers(&markers);
    int owner = 0;
    const std::vector<float> xs = {1, 2, 2}, ys = {1, 1, 2};
    h.chart.AddContour(xs, ys, &owner, TAlphaColors::Green);
    ASSERT_EQ(h.chart.Tools.Count(), 5);

    Trigger("Remove tools");
    EXPECT_TRUE(h.chart.GetBandPositions().empty());
    EXPECT_EQ(h.chart.GetHorCursorPositions(), TSingleVector {50});
    ASSERT_EQ(h.chart.Tools.Count(), 2);
    EXPECT_EQ(h.chart.XAxes->MarkerCount(), 1);
    EXPECT_EQ(h.chart.Tools[1]->anObject, &owner);
    // The chart goes on working: the mouse over the old places finds nothing.
    h.Hover(QPoint(180, 50));
    h.Click(Qt::LeftButton, QPoint(180, 50));
    EXPECT_EQ(h.chart.MouseCaptureControl, nullptr);
}

// "Save image as" and "Copy image" give the chart exactly as the screen shows it, its band (with
// its name), cursor (with its value) and selection included.
TEST_F(ChartContextMenuTest, SavedAndCopiedPicturesShowTheToolsAsOnScreen)
{
    TChartHarness shown(300, 200, true);
    TDialogServiceScope own(dialogs);
    // Unlabelled pictures are the screen's own; labels add their lines and legend around the tools.
    SetLabelSavedPictures(false);
    const auto labelsBack = qScopeGuard([] { SetLabelSavedPictures(true); });
    QMenu* shownMenu = AttachChartContextMenu(shown.chart);
    auto* series = new THxLineSeries(&shown.chart);
    series->SetColor(TAlphaColors::Blue);
    for (int i = 0; i <= 10; ++i)
        series->AddXY(static_cast<float>(i * 10), static_cast<float>((i * 37) % 100));
    shown.SetRange(0, 100, 0, 100);
    dialogs.InputAnswers = {QStringLiteral("Peak 1")};
    Trigger(shownMenu, "Add band");
    Trigger(shownMenu, "Add cursor");
    auto* selection = new THxSelectTool(&shown.chart);
    const std::vector<float> xs = {10, 30, 20}, ys = {10, 10, 40};
    selection->AddVertices(xs, ys);
    selection->SetColor(TAlphaColors::Red);
    shown.Settle();
    const QImage screen = shown.chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    dialogs.SaveFileAnswers = {dir.filePath("chart.png")};
    Trigger(shownMenu, "Save image as...");
    const QImage saved = QImage(dir.filePath("chart.png")).convertToFormat(QImage::Format_ARGB32);
    QGuiApplication::clipboard()->clear();
    Trigger(shownMenu, "Copy image");
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_ARGB32);

    ASSERT_EQ(screen.size(), QSize(300, 200));
    EXPECT_EQ(saved, screen);
    EXPECT_EQ(copied, screen);
    // A vector file draws the same tools, the band's name as text.
    dialogs.SaveFileAnswers = {dir.filePath("chart.svg")};
    Trigger(shownMenu, "Save image as...");
    EXPECT_TRUE(VectorConsumers::TextOf(dir.filePath("chart.svg")).contains("Peak 1"));
    EXPECT_LE(VectorConsumers::MeanDifference(
                  VectorConsumers::Rendered(dir.filePath("chart.svg"), screen.size()), screen),
        VectorConsumers::AllowedDifference(screen));
    // The picture holds what the test is about: every tool's colour is on it.
    const TRectF panel = shown.chart.PanelRect();
    auto has = [&screen, &panel](QRgb colour) {
        for (int y = static_cast<int>(panel.Top); y < static_cast<int>(panel.Bottom); ++y)
            for (int x = static_cast<int>(panel.Left); x < static_cast<int>(panel.Right); ++x)
                if (screen.pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_TRUE(has(qRgb(255, 0, 0))); // the band's bar and the selection
    EXPECT_TRUE(has(qRgb(0, 0, 255))); // the data
}

namespace {

// Rows of the picture's top quarter that hold dark (text) pixels.
int DarkRowsAtTop(const QImage& Image)
{
    int rows = 0;
    for (int y = 0; y < Image.height() / 4; ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qGray(Image.pixel(x, y)) < 128) {
                ++rows;
                break;
            }
    return rows;
}

} // namespace

// Saved and copied pictures carry the title lines and legend until "Label saved pictures" is
// turned off; the choice lands in the settings file and every chart's menu shows it. The chart on
// screen never shows the labels.
TEST_F(ChartContextMenuTest, LabelSavedPicturesDecidesWhatLeavesTheProgram)
{
    SetLabelSavedPictures(true);
    auto* series = new THxLineSeries(&h.chart);
    series->SetColor(TAlphaColors::Blue);
    series->PointSize = 4;
    series->Caption = QStringLiteral("Copy A");
    series->AddXY(10, 10);
    series->AddXY(20, 15);
    h.chart.SetLabels({QStringLiteral("IL6 \u2013 S1"), QStringLiteral("Smith \u00b7 MFI"), QString()});
    h.Settle();
    QAction* choice = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QLatin1String("Label saved pictures"))
            choice = action;
    ASSERT_NE(choice, nullptr);
    ASSERT_TRUE(choice->isCheckable());
    emit menu->aboutToShow();
    EXPECT_TRUE(choice->isChecked());

    QTemporaryDir dir;
    dialogs.SaveFileAnswers = {dir.filePath("on.png"), dir.filePath("off.png")};
    Trigger("Save image as...");
    QGuiApplication::clipboard()->clear();
    Trigger("Copy image");
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_FALSE(h.chart.ShowLabels());
    choice->trigger();
    EXPECT_FALSE(LabelSavedPictures());
    EXPECT_FALSE(
        QSettings(UserSettingsFile(), QSettings::IniFormat).value("Chart/LabelSavedPictures", true).toBool());
    Trigger("Save image as...");

    const QImage on(dir.filePath("on.png")), off(dir.filePath("off.png"));
    ASSERT_EQ(on.size(), QSize(206, 101));
    EXPECT_GT(DarkRowsAtTop(on), 5) << "the title lines";
    EXPECT_GT(DarkRowsAtTop(copied), 5);
    EXPECT_EQ(DarkRowsAtTop(off), 0);
    EXPECT_EQ(off, h.chart.grab().toImage().convertToFormat(off.format()));

    // Another chart's menu shows the remembered choice.
    TChartHarness other;
    QMenu* otherMenu = AttachChartContextMenu(other.chart);
    emit otherMenu->aboutToShow();
    for (QAction* action : otherMenu->actions()) {
        if (action->text() == QLatin1String("Label saved pictures")) {
            EXPECT_FALSE(action->isChecked());
        }
    }
    SetLabelSavedPictures(true);
}
