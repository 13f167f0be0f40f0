#include "AppTestSupport.h"
#include "app/study/Palette.h"
#include "app/window/Legend.h"
#include "app/window/Switch.h"
#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"

#include <QImage>
#include <cmath>
#include <limits>

namespace {

using StudyPictureTest = TViewerTest;

const float NaN = std::numeric_limits<float>::quiet_NaN();

const QStringList EightTimes
    = {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Month 3", "Month 6"};

// Two copies rising steadily over the time points clinical studies use; copy r1 failed at Day 3.
std::vector<TMeasure> RisingStudy()
{
    std::vector<TMeasure> points;
    for (int t = 0; t < EightTimes.size(); ++t) {
        const float y = 10.0f * static_cast<float>(t + 1);
        points.push_back({"U", "S1", "M", "IL6", "r1", EightTimes[t], t == 2 ? NaN : y, 1, 1});
        points.push_back({"U", "S1", "M", "IL6", "r2", EightTimes[t], y + 10, 1, 1});
    }
    return points;
}

QPoint Screen(const THxChart& Chart, double Category, double Y)
{
    return {static_cast<int>(std::lround(Chart.XValueToScreen(Category))),
        static_cast<int>(std::lround(Chart.YValueToScreen(Y)))};
}

// Whether the picture has the colour within a pixel of the point.
bool ShowsColourNear(const QImage& Picture, QPoint At, TAlphaColor Colour)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Picture.valid(At.x() + dx, At.y() + dy) && Picture.pixel(At.x() + dx, At.y() + dy) == Colour)
                return true;
    return false;
}

// The pixels of the colour within the rectangle.
QRect ExtentIn(const QImage& Picture, const QRect& Area, TAlphaColor Colour)
{
    QRect extent;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Picture.pixel(x, y) == Colour)
                extent |= QRect(x, y, 1, 1);
    return extent;
}

QRect PanelOf(const THxChart& Chart)
{
    const TRectF p = Chart.PanelRect();
    return QRect(QPoint(std::lround(p.Left), std::lround(p.Top)),
        QPoint(std::lround(p.Right) - 1, std::lround(p.Bottom) - 1));
}

// The exported chart of the rising study shows what was measured: the time points in time order,
// the Mean at Day 3 from the copy measured there, r1's line broken at its failed Day 3, and every
// series whole inside the frame.
TEST_F(StudyPictureTest, RisingStudyReadsAsItWasMeasured)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix(RisingStudy()), {});
    w.Legend->SetRowChecked(2, true);
    const QString out = Path("linear");
    Export(w, Dialogs, out);
    EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join('\n').toStdString();
    const QImage picture = QImage(out + "/U/S1/IL6_M.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    const THxChart& chart = *w.GetChart(0, 0);
    QStringList categories;
    for (int i = 0; i < chart.Categories.Count(); ++i)
        categories << chart.Categories[i];
    EXPECT_EQ(categories, EightTimes);

    const TAlphaColor r1 = PaletteColor(0), r2 = PaletteColor(1), mean = PaletteColor(2);
    // Month 3 and Month 6 stand last, where the rise takes them.
    EXPECT_TRUE(ShowsColourNear(picture, Screen(chart, 6, 70), r1));
    EXPECT_TRUE(ShowsColourNear(picture, Screen(chart, 7, 90), r2));
    // The Mean at Day 3 is r2's value there.
    EXPECT_TRUE(ShowsColourNear(picture, Screen(chart, 2, 40), mean));
    // r1's line does not cross its failed Day 3, but joins Day 7 to Day 14.
    EXPECT_FALSE(ShowsColourNear(picture, Screen(chart, 1.5, 25), r1));
    EXPECT_FALSE(ShowsColourNear(picture, Screen(chart, 2.5, 35), r1));
    EXPECT_TRUE(ShowsColourNear(picture, Screen(chart, 3.5, 45), r1));
    // Markers, bars and whiskers stay off the panel's edges.
    const QRect panel = PanelOf(chart);
    for (const TAlphaColor colour : {r1, r2, mean}) {
        const QRect e = ExtentIn(picture, panel, colour);
        ASSERT_FALSE(e.isEmpty());
        EXPECT_GT(e.left(), panel.left());
        EXPECT_GT(e.top(), panel.top());
        EXPECT_LT(e.right(), panel.right());
        EXPECT_LT(e.bottom(), panel.bottom());
    }
}

// On the log scale 0 and -50 are not drawn at all, 30 +- 20 spans 10 to 50, the line starts again
// after the values left out, and the axis reads with two different numbers at least.
TEST_F(StudyPictureTest, LogScaleDrawsOnlyWhatHasALogarithm)
{
    TFeatures w;
    w.ShowMatrix(MakeMatrix({
                     {"U", "S1", "M", "IL6", "r1", "Day 1", 0, 1, 1},
                     {"U", "S1", "M", "IL6", "r1", "Day 2", -50, 1, 1},
                     {"U", "S1", "M", "IL6", "r1", "Day 3", 30, 20, 1},
                     {"U", "S1", "M", "IL6", "r1", "Day 4", 40, 5, 1},
                 }),
        {});
    w.LogSwitch->setChecked(true);
    const QString out = Path("log");
    Export(w, Dialogs, out);
    const QImage picture = QImage(out + "/U/S1/IL6_M.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    const THxChart& chart = *w.GetChart(0, 0);
    const TAlphaColor r1 = PaletteColor(0);
    const QRect panel = PanelOf(chart);
    for (const int category : {0, 1}) {
        const int x = Screen(chart, category, 0).x();
        EXPECT_TRUE(ExtentIn(picture, QRect(x - 4, panel.top(), 9, panel.height()), r1).isEmpty())
            << category;
    }
    const int x = Screen(chart, 2, 0).x();
    const QRect bar = ExtentIn(picture, QRect(x, panel.top(), 1, panel.height()), r1);
    EXPECT_NEAR(bar.top(), Screen(chart, 2, std::log10(50.0)).y(), 1);
    EXPECT_NEAR(bar.bottom(), Screen(chart, 2, std::log10(10.0)).y(), 1);
    EXPECT_TRUE(ShowsColourNear(picture, Screen(chart, 2.5, (std::log10(30.0) + std::log10(40.0)) / 2), r1));

    std::vector<double> numbers;
    for (const THxLabel& l : chart.YAxes->labels)
        if (l.ShowText)
            numbers.push_back(chart.YAxes->ValueToLabel(l.value));
    ASSERT_GE(numbers.size(), 2u);
    EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end());
    // Each number is drawn beside its tick.
    for (const THxLabel& l : chart.YAxes->labels) {
        if (!l.ShowText)
            continue;
        const int y = static_cast<int>(std::lround(chart.YValueToScreen(l.value)));
        int dark = 0;
        for (int dy = -4; dy <= 4; ++dy)
            for (int px = panel.left() - 30; px < panel.left() - 6; ++px)
                dark += picture.valid(px, y + dy) && qGray(picture.pixel(px, y + dy)) < 128;
        EXPECT_GT(dark, 3) << l.value;
    }
}

} // namespace
