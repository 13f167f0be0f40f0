#include "chart/HxChart.h"
#include "chart/axes/HxHorAxes.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/tools/HxHorCursorTool.h"
#include "tests/VectorConsumers.h"

#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace VectorConsumers;

// A chart as the viewer shows one: title, value-axis title, time points, two copies with error
// bars, and a cursor line drawn by a tool.
class VectorOutputTest : public testing::Test
{
protected:
    VectorOutputTest()
    {
        chart.SetSize(300, 200);
        chart.SetFontColor(TAlphaColors::Black);
        chart.SetBackColor(TAlphaColors::White);
        chart.SetTitleColor(TAlphaColors::Black);
        chart.SetTitle(QStringLiteral("Subject7"));
        chart.YAxes->SetTitle(QStringLiteral("IL6"));
        const std::vector<std::pair<TAlphaColor, std::vector<float>>> copies
            = {{TAlphaColors::Blue, {5, 9, 14}}, {0xFFE06000, {6, 8, 17}}};
        for (const auto& [colour, ys] : copies) {
            auto* s = new THxErrorSeries(&chart);
            s->SetColor(colour);
            s->PointSize = 6;
            const QStringList times = {"T0h", "T2h", "T8h"};
            for (int i = 0; i < 3; ++i)
                s->AddLYE(times[i], ys[static_cast<std::size_t>(i)], 1.5f, true);
        }
        auto* cursor = new THxHorCursorTool(&chart);
        cursor->XValue = 1.5f;
        chart.Draw();
    }

    QString Save(const QString& Name)
    {
        const QString path = dir.filePath(Name);
        chart.SaveToFile(path);
        return path;
    }

    THxChart chart;
    QTemporaryDir dir;
};

} // namespace

TEST_F(VectorOutputTest, SvgAndPdfShowThePngPictureWithRealTextAndNoPixels)
{
    const QImage before = chart.Buffer->Image().copy();
    const QImage png(Save(QStringLiteral("chart.png")));
    ASSERT_EQ(png.size(), QSize(300, 200));
    for (const QString& name : {QStringLiteral("chart.svg"), QStringLiteral("chart.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = Save(name);
        const QImage rendered = Rendered(file, png.size());
        ASSERT_EQ(rendered.size(), png.size());
        // The same layout: the pictures differ only where edges are smoothed.
        EXPECT_LE(MeanDifference(rendered, png), AllowedDifference(png));
        // Lines drawn as lines, not as a picture of them.
        EXPECT_EQ(EmbeddedImages(file), 0);
        const QString text = TextOf(file);
        for (const char* word : {"Subject7", "IL6", "T0h", "T2h", "T8h"})
            EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in " << text.toStdString();
    }
    const TProcessResult info = PdfInfo(dir.filePath(QStringLiteral("chart.pdf")));
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_EQ(PdfInfoField(info, "Pages"), "1");
    EXPECT_EQ(PdfInfoField(info, "Page size"), "225 x 150 pts");
    // The chart on screen is as it was.
    EXPECT_EQ(chart.Buffer->Image(), before);
}

TEST_F(VectorOutputTest, VectorFileFollowsTheChartSizeAndLetterCase)
{
    chart.SetSize(512, 128);
    const QString file = Save(QStringLiteral("WIDE.SVG"));
    const QImage png(Save(QStringLiteral("wide.png")));
    EXPECT_LE(MeanDifference(Rendered(file, png.size()), png), AllowedDifference(png));
}

TEST_F(VectorOutputTest, AFileThatCannotBeWrittenRaisesAndLeavesNothing)
{
    const QString file = dir.filePath(QStringLiteral("missing/chart.pdf"));
    try {
        chart.SaveToFile(file);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Cannot create file \"") + file))
            << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A labelled picture: the vector files show the PNG's title lines and legend, as text.
TEST_F(VectorOutputTest, LabelledSvgAndPdfCarryTheLabelsAsText)
{
    int copy = 0;
    for (THxSeries* s : chart.Series)
        s->Caption = QStringLiteral("Copy%1").arg(++copy);
    chart.SetLabels(
        {QStringLiteral("IL6 \u2013 Subject7"), QStringLiteral("Smith \u00b7 NetMFI"), QString()});
    chart.SetShowLabels(true);
    const QImage png(Save(QStringLiteral("labelled.png")));
    for (const QString& name : {QStringLiteral("labelled.svg"), QStringLiteral("labelled.pdf")}) {
        SCOPED_TRACE(name.toStdString());
        const QString file = Save(name);
        EXPECT_LE(MeanDifference(Rendered(file, png.size()), png), AllowedDifference(png));
        const QString text = TextOf(file);
        for (const char* word : {"Subject7", "Smith", "NetMFI", "Copy1", "Copy2"})
            EXPECT_TRUE(text.contains(QLatin1String(word))) << word << " in " << text.toStdString();
    }
}

namespace {

// The texts of an SVG file, one per element.
QStringList Texts(const QString& File)
{
    return TextOf(File).split(u'\n', Qt::SkipEmptyParts);
}

// A labelled chart of Size pixels with one copy over the categories, or over no categories when
// Times is empty (then x is the point's number).
void MakeLabelledChart(THxChart& Chart, int Size, const QStringList& Times, const std::vector<float>& Ys)
{
    Chart.SetSize(Size, Size);
    Chart.SetFontColor(TAlphaColors::Black);
    Chart.SetBackColor(TAlphaColors::White);
    Chart.SetTitleColor(TAlphaColors::Black);
    Chart.YAxes->SetTitle(QStringLiteral("IL6"));
    auto* s = new THxErrorSeries(&Chart);
    s->SetColor(TAlphaColors::Blue);
    s->PointSize = 6;
    s->Caption = QStringLiteral("Copy1");
    for (std::size_t i = 0; i < Ys.size(); ++i)
        s->AddLYE(Times.at(static_cast<qsizetype>(i)), Ys[i], 0, false);
    Chart.SetLabels({QStringLiteral("IL6 \u2013 S1"), QStringLiteral("U \u00b7 MFI"), QString()});
    Chart.SetShowLabels(true);
}

} // namespace

// The eight time points of a study are all named from 256 pixels on, rotated where they do not
// fit side by side; a smaller picture keeps the first and the last.
TEST(LabelledAxesTest, EveryTimePointNamedFrom256Pixels)
{
    const QStringList eight
        = {"Baseline", "Day 1", "Day 3", "Day 7", "Day 14", "Day 28", "Month 3", "Month 6"};
    const std::vector<float> ys = {2, 5, 12, 30, 70, 150, 330, 740};
    QTemporaryDir dir;
    for (int size : {200, 256, 512, 768}) {
        SCOPED_TRACE(size);
        THxChart chart;
        MakeLabelledChart(chart, size, eight, ys);
        const QString file = dir.filePath(QStringLiteral("eight%1.svg").arg(size));
        chart.SaveToFile(file);
        const QStringList texts = Texts(file);
        int named = 0;
        for (const QString& t : eight)
            named += texts.contains(t) ? 1 : 0;
        EXPECT_TRUE(texts.contains("Baseline") && texts.contains("Month 6"))
            << texts.join(", ").toStdString();
        if (size >= 256)
            EXPECT_EQ(named, 8) << texts.join(", ").toStdString();
        else
            EXPECT_LT(named, 8);
        // Rotated names take their height below the panel and stay inside the picture.
        if (size <= 512) {
            EXPECT_EQ(chart.XAxes->RotatedLabels(), size >= 256);
        }
        const QImage png = [&] {
            chart.SaveToFile(dir.filePath("eight.png"));
            return QImage(dir.filePath("eight.png"));
        }();
        EXPECT_LE(MeanDifference(Rendered(file, png.size()), png), AllowedDifference(png));
    }
}

// A log chart over 2..500 labels 1, 2 and 5 times each power of ten, written as R writes them.
TEST(LabelledAxesTest, LogAxisOverTwoToFiveHundred)
{
    THxChart chart;
    MakeLabelledChart(chart, 512, {"a", "b", "c"}, {std::log10(2.0f), std::log10(30.0f), std::log10(500.0f)});
    chart.YAxes->SetLog(true);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.svg"));
    chart.SaveToFile(file);
    QStringList ticks;
    for (const QString& t : Texts(file))
        if (!t.isEmpty() && t.front().isDigit())
            ticks << t;
    EXPECT_EQ(ticks, QStringList({"2", "5", "10", "20", "50", "100", "200", "500"}));
}

// Values up to six figures are written plainly, larger ones with a superscript power of ten, both
// as text in SVG and PDF; one number of decimals serves the whole axis.
TEST(LabelledAxesTest, NumbersAsRWritesThem)
{
    struct Case
    {
        std::vector<float> ys;
        QStringList present, absent;
    };
    const std::vector<Case> cases = {
        {{60000, 108000}, {"60000", "100000"}, {"1.09*10^5", "1.00"}},
        {{2e6, 8e6}, {"× 10⁶"}, {"000000", "*"}},
        {{40, 110}, {"100"}, {".0"}},
    };
    QTemporaryDir dir;
    for (const Case& k : cases) {
        THxChart chart;
        MakeLabelledChart(chart, 512, {"a", "b"}, k.ys);
        for (const QString& name : {QStringLiteral("n.svg"), QStringLiteral("n.pdf")}) {
            const QString file = dir.filePath(name);
            chart.SaveToFile(file);
            const QString text = TextOf(file);
            for (const QString& t : k.present)
                EXPECT_TRUE(text.contains(t)) << t.toStdString() << " in " << text.toStdString();
            for (const QString& t : k.absent)
                EXPECT_FALSE(text.contains(t)) << t.toStdString() << " in " << text.toStdString();
        }
    }
}
