#include "AppTestSupport.h"
#include "app/study/Palette.h"
#include "app/window/MenuBar.h"
#include "app/window/StatusMessages.h"
#include "app/window/Switch.h"
#include "app/window/TimeOrderDialog.h"
#include "chart/HxChart.h"
#include "matrix/TimeOrder.h"
#include "platform/UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <algorithm>
#include <cmath>

namespace {

class ProtocolPictureTest : public TViewerTest
{
protected:
    // The picture the Export button writes of the one chart of subject S1 and analyte IL6.
    QImage Exported(TFeatures& Window, const QString& Dir)
    {
        Export(Window, Dialogs, Dir);
        return QImage(Dir + "/U/S1/IL6_M.png").convertToFormat(QImage::Format_ARGB32);
    }
};

QPoint Screen(const THxChart& Chart, double Category, double Y)
{
    return {static_cast<int>(std::lround(Chart.XValueToScreen(Category))),
        static_cast<int>(std::lround(Chart.YValueToScreen(Y)))};
}

bool ShowsColourNear(const QImage& Picture, QPoint At, TAlphaColor Colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Picture.valid(At.x() + dx, At.y() + dy) && Picture.pixel(At.x() + dx, At.y() + dy) == Colour)
                return true;
    return false;
}

// The rows of the colour in the picture's column X, top and bottom; empty when there is none.
std::pair<int, int> ColumnExtent(const QImage& Picture, int X, TAlphaColor Colour)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < Picture.height(); ++y)
        if (Picture.pixel(X, y) == Colour) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    return {top, bottom};
}

QStringList Categories(const THxChart& Chart)
{
    QStringList names;
    for (int i = 0; i < Chart.Categories.Count(); ++i)
        names << Chart.Categories[i];
    return names;
}

// A steady rise over a protocol's time points, one of which does not read; the file stores them in
// another order.
std::vector<TMeasure> ProtocolStudy()
{
    return {
        {"U", "S1", "M", "IL6", "r1", "End of study", 40, 1, 3},
        {"U", "S1", "M", "IL6", "r1", "Week 12", 30, 1, 3},
        {"U", "S1", "M", "IL6", "r1", "Lunch", 50, 1, 3},
        {"U", "S1", "M", "IL6", "r1", "Baseline", 10, 1, 3},
        {"U", "S1", "M", "IL6", "r1", "Week 4", 20, 1, 3},
    };
}

// The exported picture rises from left to right: the protocol's words after the weeks, the label
// that does not read last; the status bar names it once. A hand-set order moves the points with
// their labels and is found again for another study with the same time points.
TEST_F(ProtocolPictureTest, ProtocolTimePointsInTimeOrder)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(ProtocolStudy()), {});
    EXPECT_EQ(w.Status->Text(),
        "Time points \"Lunch\" do not read as times and are shown last; View > Time order sets the order.");
    QImage picture = Exported(w, Path("auto"));
    ASSERT_FALSE(picture.isNull());
    const THxChart* chart = w.GetChart(0, 0);
    EXPECT_EQ(Categories(*chart), QStringList({"Baseline", "Week 4", "Week 12", "End of study", "Lunch"}));
    const TAlphaColor r1 = PaletteColor(0);
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE(ShowsColourNear(picture, Screen(*chart, t, 10.0 * (t + 1)), r1)) << t;
    // Said once: refilling the charts does not say it again.
    w.Status->clearMessage();
    w.LogSwitch->setChecked(true);
    w.LogSwitch->setChecked(false);
    EXPECT_TRUE(w.Status->Text().isEmpty());

    w.Status->Warn(UnreadTimesWarning({"Lunch"}));
    w.SetTimeOrder({"Lunch", "Week 12"});
    EXPECT_TRUE(w.Status->Text().isEmpty()); // the warning no longer holds
    picture = Exported(w, Path("hand"));
    chart = w.GetChart(0, 0);
    EXPECT_EQ(Categories(*chart), QStringList({"Lunch", "Week 12", "Baseline", "Week 4", "End of study"}));
    EXPECT_TRUE(ShowsColourNear(picture, Screen(*chart, 0, 50), r1));
    EXPECT_TRUE(ShowsColourNear(picture, Screen(*chart, 1, 30), r1));
    EXPECT_THROW(w.SetTimeOrder({"Week 5"}), std::runtime_error);

    w.ShowMatrix(MakeMatrix(ProtocolStudy()), {});
    EXPECT_EQ(*w.Times(), QStringList({"Lunch", "Week 12", "Baseline", "Week 4", "End of study"}));
    w.SetTimeOrder({});
    EXPECT_EQ(*w.Times(), QStringList({"Baseline", "Week 4", "Week 12", "End of study", "Lunch"}));
}

// The dialog moves the current time point with Alt+Up and Alt+Down and goes back with "Automatic".
TEST_F(ProtocolPictureTest, TimeOrderDialogMovesWithTheKeys)
{
    const QStringList automatic {"Baseline", "Week 4", "Week 12"};
    TTimeOrderDialog dialog(automatic, automatic, false, nullptr);
    EXPECT_TRUE(dialog.Automatic());
    dialog.List->setCurrentRow(2);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::AltModifier);
    QApplication::sendEvent(dialog.List, &up);
    QApplication::sendEvent(dialog.List, &up);
    EXPECT_EQ(dialog.Order(), QStringList({"Week 12", "Baseline", "Week 4"}));
    EXPECT_FALSE(dialog.Automatic());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::AltModifier);
    QApplication::sendEvent(dialog.List, &down);
    EXPECT_EQ(dialog.Order(), QStringList({"Baseline", "Week 12", "Week 4"}));
    dialog.ShowAutomatic();
    EXPECT_EQ(dialog.Order(), automatic);
    EXPECT_TRUE(dialog.Automatic());
}

// r1 stored a point with Count 0 at Day 2: its line stops there. r2 stored nothing at Day 2: its
// line goes on across.
TEST_F(ProtocolPictureTest, CountZeroBreaksTheLine)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S1", "M", "IL6", "r1", "Day 1", 10, 1, 3},
                     {"U", "S1", "M", "IL6", "r1", "Day 2", 20, 1, 0},
                     {"U", "S1", "M", "IL6", "r1", "Day 3", 30, 1, 3},
                     {"U", "S1", "M", "IL6", "r2", "Day 1", 40, 1, 3},
                     {"U", "S1", "M", "IL6", "r2", "Day 3", 60, 1, 3},
                 }),
        {});
    const QImage picture = Exported(w, Path("zero"));
    ASSERT_FALSE(picture.isNull());
    const THxChart& chart = *w.GetChart(0, 0);
    EXPECT_FALSE(ShowsColourNear(picture, Screen(chart, 1, 20), PaletteColor(0)));
    EXPECT_FALSE(ShowsColourNear(picture, Screen(chart, 0.5, 15), PaletteColor(0)));
    EXPECT_FALSE(ShowsColourNear(picture, Screen(chart, 1.5, 25), PaletteColor(0)));
    EXPECT_TRUE(ShowsColourNear(picture, Screen(chart, 1, 50), PaletteColor(1)));
}

// One copy of 4 readings (10 ± 2) and one of a single reading (30 ± 2): the bars reach SD, SEM
// or the 95 % interval, the single reading has no interval, and the picture's labels say which.
TEST_F(ProtocolPictureTest, ErrorBarsOfEachKind)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S1", "M", "IL6", "r1", "Day 1", 10, 2, 4},
                     {"U", "S1", "M", "IL6", "r2", "Day 1", 30, 2, 1},
                     {"U", "S1", "M", "IL6", "r1", "Day 2", 14, 2, 4},
                     {"U", "S1", "M", "IL6", "r2", "Day 2", 34, 2, 1},
                 }),
        {});
    struct TCase
    {
        TErrorBars Bars;
        double Half; // of r1's bar
        const char* Caption;
        bool SingleReadingBar;
    };
    const std::vector<TCase> cases = {
        {TErrorBars::SD, 2, "U \u00b7 M \u00b7 bars \u00b1SD", true},
        {TErrorBars::SEM, 1, "U \u00b7 M \u00b7 bars \u00b1SEM", true},
        {TErrorBars::CI95, 3.182446305, "U \u00b7 M \u00b7 bars 95 % CI", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        w.MenuBar->BarsMenu->actions().at(static_cast<int>(c.Bars))->trigger();
        EXPECT_EQ(w.Study().Bars(), c.Bars);
        const QImage picture = Exported(w, Path(BarsName(c.Bars)));
        ASSERT_FALSE(picture.isNull());
        const THxChart& chart = *w.GetChart(0, 0);
        EXPECT_EQ(chart.Labels().Subtitle, QString::fromUtf8(c.Caption));
        const int x = Screen(chart, 0, 0).x();
        const auto [top, bottom] = ColumnExtent(picture, x, PaletteColor(0));
        EXPECT_NEAR(top, Screen(chart, 0, 10 + c.Half).y(), 1);
        EXPECT_NEAR(bottom, Screen(chart, 0, 10 - c.Half).y(), 1);
        // r2's marker is 6 pixels across; a bar of ±2 reaches further.
        const auto [top2, bottom2] = ColumnExtent(picture, x, PaletteColor(1));
        const int marker = Screen(chart, 0, 30).y();
        EXPECT_EQ(top2 < marker - 6, c.SingleReadingBar) << top2 << " " << marker;
    }
    // Copy values lists the bars the chart draws: r2's single reading has no interval.
    w.GetChart(0, 0)->PopupMenu->actions().back()->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    EXPECT_EQ(lines[0], "investigator\tsubject\tdata_type\tanalyte\ttime\tcopy\ty\tci95\tcount\tlow\thigh");
    EXPECT_TRUE(lines[1].startsWith("U\tS1\tM\tIL6\tDay 1\tr1\t10\t3.18244")) << lines[1].toStdString();
    EXPECT_EQ(lines[3], "U\tS1\tM\tIL6\tDay 1\tr2\t30\t\t1\t\t");
}

class RememberedChoicesTest : public ProtocolPictureTest
{
protected:
    void SetUp() override { QFile::remove(UserSettingsFile()); }
    void TearDown() override { QFile::remove(UserSettingsFile()); }

    static TFeaturesStartup Remembering()
    {
        TFeaturesStartup startup;
        startup.RememberSettings = true;
        return startup;
    }
};

// The error bars and a hand-set time order come back after a restart; the order for every study
// with the same time points, whatever their order in the file. The command line's bars win.
TEST_F(RememberedChoicesTest, BarsAndTimeOrderComeBackAfterARestart)
{
    const QStringList order {"End of study", "Lunch", "Baseline", "Week 4", "Week 12"};
    {
        TFeatures w({}, Remembering());
        w.ShowMatrix(MakeMatrix(ProtocolStudy()), {});
        w.MenuBar->BarsMenu->actions().at(1)->trigger();
        w.SetTimeOrder(order);
        w.close();
    }
    {
        TFeatures w({}, Remembering());
        EXPECT_EQ(w.Study().Bars(), TErrorBars::SEM);
        EXPECT_TRUE(w.MenuBar->BarsMenu->actions().at(1)->isChecked());
        std::vector<TMeasure> reordered = ProtocolStudy();
        std::reverse(reordered.begin(), reordered.end());
        w.ShowMatrix(MakeMatrix(reordered), {});
        EXPECT_EQ(*w.Times(), order);
        EXPECT_TRUE(w.Status->Text().isEmpty()); // the order set by hand places every time point
    }
    TFeaturesStartup startup = Remembering();
    startup.Bars = TErrorBars::CI95;
    TFeatures w({}, startup);
    EXPECT_EQ(w.Study().Bars(), TErrorBars::CI95);
}

} // namespace
