#include "chart/HxChart.h"
#include "chart/axes/HxVertAxes.h"
#include "chart/series/HxErrorSeries.h"
#include "chart/tools/HxHorCursorTool.h"
#include "tests/VectorConsumers.h"

#include <QTemporaryDir>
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
