#include "AppTestSupport.h"
#include "app/overview/DivergingScale.h"
#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"
#include "app/study/ShownStudy.h"

#include <QColor>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Six analytes by eight subjects, Day 0 to Day 7. A1, A3 and A5 rise in the subjects S1 to S4
// (by four, two and eight times) and stay in the others; A2, A4 and A6 rise in S5 to S8 instead.
// A6 has no Day 7 in S8, and S3 of A1 has a baseline of 0.
std::vector<TMeasure> PlantedStudy()
{
    std::vector<TMeasure> Points;
    for (int A = 1; A <= 6; ++A)
        for (int S = 1; S <= 8; ++S) {
            const QString Analyte = QStringLiteral("A%1").arg(A);
            const QString Sub = QStringLiteral("S%1").arg(S);
            const bool Responds = (A % 2 == 1) == (S <= 4);
            const float Base = float(10 * A + S);
            const float Factor = Responds ? float(1 << (1 + (A + S) % 3)) : 1.0f + 0.01f * float(S);
            Points.push_back({"Ann", Sub, "pg/mL", Analyte, "1", "Day 0", A == 1 && S == 3 ? 0 : Base});
            if (!(A == 6 && S == 8))
                Points.push_back({"Ann", Sub, "pg/mL", Analyte, "1", "Day 7", Base * Factor});
        }
    return Points;
}

void ShowPlanted(TShownStudy& Study)
{
    Study.Show(MakeMatrix(PlantedStudy()), std::nullopt);
}

bool Together(const TOverviewMap& Map, const QStringList& Names, bool Rows = true)
{
    std::vector<int> At;
    for (int I = 0; I < (Rows ? Map.DrawnRows() : Map.DrawnCols()); ++I)
        if (Names.contains(Rows ? Map.RowName(I) : Map.ColName(I)))
            At.push_back(I);
    return int(At.size()) == Names.size() && At.back() - At.front() + 1 == int(At.size());
}

// What an SVG file holds: its rectangles (with their fill) and its texts.
struct TSvgContent
{
    struct TRect
    {
        QRectF Box;
        QColor Fill;
    };
    std::vector<TRect> Rects;
    QStringList Texts;
};

TSvgContent ReadSvg(const QString& Path)
{
    QFile File(Path);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly));
    QXmlStreamReader Xml(&File);
    TSvgContent Content;
    QString Fill;
    while (!Xml.atEnd()) {
        if (Xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto A = Xml.attributes();
        if (A.hasAttribute("fill"))
            Fill = A.value("fill").toString();
        if (Xml.name() == u"rect")
            Content.Rects.push_back({QRectF(A.value("x").toDouble(), A.value("y").toDouble(),
                                         A.value("width").toDouble(), A.value("height").toDouble()),
                QColor(Fill)});
        else if (Xml.name() == u"text")
            Content.Texts << Xml.readElementText();
    }
    EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    return Content;
}

} // namespace

// The two halves keep their own hue from full colour to white, so no colour on the way is green.
TEST(OverviewScaleTest, DivergesFromWhiteWithoutGreen)
{
    TDivergingScale Scale;
    Scale.SetRange(0, 2);
    for (int I = -100; I <= 100; ++I) {
        const double Value = I / 40.0; // past both ends too
        double H = 0, S = 0, V = 0;
        ColorToHSV(Scale.Color(Value), H, S, V);
        SCOPED_TRACE(Value);
        // Near white the bytes' rounding moves the hue a little; green is far from both.
        if (S > 0.05) {
            EXPECT_TRUE(Value < 0 ? std::abs(H - 210) < 3 : H < 3 || H > 357) << H;
        }
        EXPECT_GT(V, 0.6);
    }
    EXPECT_EQ(Scale.Color(-5), Scale.Color(-2));
    EXPECT_EQ(Scale.Color(5), Scale.Color(2));
    const QColor Middle = QColor::fromRgba(Scale.Color(0));
    EXPECT_GE(std::min({Middle.red(), Middle.green(), Middle.blue()}), 250);
    EXPECT_LT(QColor::fromRgba(Scale.Color(2)).green(), 60);
    EXPECT_GT(QColor::fromRgba(Scale.Color(-2)).blue(), 150);
}

TEST(OverviewScaleTest, TickLabels)
{
    const auto Labels = [](const std::vector<TScaleTick>& Ticks) {
        QStringList List;
        for (const TScaleTick& Tick : Ticks)
            List << QStringLiteral("%1=%2").arg(Tick.Value).arg(Tick.Label);
        return List.join(' ');
    };
    EXPECT_EQ(Labels(FactorTicks(2.3)), "-2=×¼ -1=×½ 0=×1 1=×2 2=×4");
    EXPECT_EQ(Labels(FactorTicks(6)), "-6=×1/64 -4=×1/16 -2=×¼ 0=×1 2=×4 4=×16 6=×64");
    EXPECT_EQ(Labels(FactorTicks(0.5)), "-0.5=×0.707 0=×1 0.5=×1.41");
    EXPECT_EQ(Labels(PowerOfTenTicks(2, 1.5)), "1=10 2=100 3=1000");
    EXPECT_EQ(Labels(PowerOfTenTicks(1.5, 0.2)), "1.3=20 1.5=31.6 1.7=50.1");
    EXPECT_EQ(Labels(PlainTicks(2)), "-2=-2 -1=-1 0=0 1=1 2=2");
}

TEST(OverviewMapTest, FollowsTheFilterAndClustersThePlantedGroups)
{
    TShownStudy Study;
    ShowPlanted(Study);
    TOverviewSettings Settings;
    TOverviewMap Map = MakeOverviewMap(Study, Settings);
    ASSERT_EQ(Map.DrawnRows(), 6);
    ASSERT_EQ(Map.DrawnCols(), 8);
    EXPECT_EQ(Map.RowName(0), "A1");
    EXPECT_EQ(Map.ColName(7), "S8");
    EXPECT_EQ(Map.Title(), "Change from baseline: log2(Mean at Day 7 / Mean at Day 0)");
    EXPECT_EQ(Map.Subtitle(), "Ann · pg/mL · colour: log2 change, blue a fall, red a rise");
    EXPECT_EQ(Map.CellAt(0, 2).Problem, TCellProblem::NotPositive);
    EXPECT_EQ(Map.Tooltip(0, 2),
        "A1 · S3\nthe Mean at Day 0 is 0 or less and has no logarithm\n"
        "Mean at Day 0: 0 (Count 1)\nMean at Day 7: 52 (Count 1)");
    EXPECT_EQ(Map.Tooltip(0, 0),
        "A1 · S1\nlog2 change 3.00 (×8) from Day 0 to Day 7\n"
        "Mean at Day 0: 11 (Count 1)\nMean at Day 7: 88 (Count 1)");

    Settings.Cluster = true;
    Map = MakeOverviewMap(Study, Settings);
    EXPECT_TRUE(Together(Map, {"A1", "A3", "A5"}));
    EXPECT_TRUE(Together(Map, {"A2", "A4", "A6"}));
    ASSERT_TRUE(Map.ColTree.has_value());
    EXPECT_TRUE(Together(Map, {"S1", "S2", "S3", "S4"}, false));

    TChartSelection Filter;
    Filter.Analytes = TNameFilter("A2 A4");
    Filter.Subjects = TNameFilter("S5-S6");
    Study.SetSelection(Filter);
    Map = MakeOverviewMap(Study, {});
    ASSERT_EQ(Map.DrawnRows(), 2);
    ASSERT_EQ(Map.DrawnCols(), 2);
    EXPECT_EQ(Map.RowName(1), "A4");
    EXPECT_EQ(Map.SubAt(1), Study.SubPosition("S6"));
}

// Every cell is its own rectangle in its colour, a missing cell grey; every name is text.
TEST(OverviewPictureTest, SvgHoldsEveryCellAndName)
{
    TShownStudy Study;
    ShowPlanted(Study);
    TOverviewSettings Settings;
    Settings.Cluster = true;
    const TOverviewMap Map = MakeOverviewMap(Study, Settings);
    const TOverviewLayout Layout = LayOutOverview(Map);
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("overview.svg");
    SaveOverview(Map, Path);
    const TSvgContent Svg = ReadSvg(Path);
    int Cells = 0, Grey = 0, Red = 0;
    for (const auto& Rect : Svg.Rects) {
        if (std::abs(Rect.Box.width() - Layout.Cell) > 0.01
            || std::abs(Rect.Box.height() - Layout.Cell) > 0.01)
            continue;
        ++Cells;
        const int Row = Layout.RowAt(Rect.Box.center().y());
        const int Col = Layout.ColAt(Rect.Box.center().x());
        ASSERT_GE(Row, 0);
        ASSERT_GE(Col, 0);
        const TOverviewCell& Cell = Map.CellAt(Row, Col);
        if (!Cell.Computed()) {
            ++Grey;
            EXPECT_EQ(Rect.Fill, QColor(0xD9, 0xD9, 0xD9));
        } else if (Cell.Value >= 1) {
            ++Red;
            EXPECT_GT(Rect.Fill.red(), Rect.Fill.blue() + 40) << Map.RowName(Row).toStdString();
        }
    }
    EXPECT_EQ(Cells, 48);
    EXPECT_EQ(Grey, 2);
    EXPECT_EQ(Red, 22); // the 24 planted rises but A1 S3 and A6 S8
    for (const QString Name : {"A1", "A6", "S1", "S8", "×1", "×4", "×½"})
        EXPECT_TRUE(Svg.Texts.contains(Name)) << Name.toStdString();
    EXPECT_TRUE(Svg.Texts.contains(Map.Title()));
    EXPECT_TRUE(Svg.Texts.contains(Map.Subtitle()));
}

TEST(OverviewPictureTest, PngShowsTheColoursAtTheCells)
{
    TShownStudy Study;
    ShowPlanted(Study);
    const TOverviewMap Map = MakeOverviewMap(Study, {});
    const TOverviewLayout Layout = LayOutOverview(Map);
    QTemporaryDir Dir;
    const QString Path = Dir.filePath("overview.png");
    SaveOverview(Map, Path);
    const QImage Image(Path);
    ASSERT_EQ(Image.size(), Layout.Size.toSize());
    TDivergingScale Scale;
    Scale.SetRange(Map.Centre, Map.Limit);
    const QPoint Rise = Layout.CellRect(0, 0).center().toPoint(); // A1 S1, eight times
    EXPECT_EQ(Image.pixel(Rise), Scale.Color(3) | 0xFF000000);
    const QRectF Missing = Layout.CellRect(5, 7); // A6 S8: grey with a darker hatch
    int Hatch = 0;
    for (int X = int(Missing.left()) + 1; X < int(Missing.right()) - 1; ++X) {
        const QColor C = Image.pixelColor(X, int(Missing.center().y()));
        EXPECT_EQ(C.red(), C.blue());
        Hatch += C.red() < 0xD0;
    }
    EXPECT_GT(Hatch, 0);
}
