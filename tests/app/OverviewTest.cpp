#include "AppTestSupport.h"
#include "app/output/CommandLine.h"
#include "app/output/HeadlessExport.h"
#include "app/overview/DivergingScale.h"
#include "app/overview/OverviewMap.h"
#include "app/overview/OverviewPicture.h"
#include "app/overview/OverviewView.h"
#include "app/study/Palette.h"
#include "app/study/ShownStudy.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QToolTip>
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

// The planted subjects in two groups, named in an order that is not the subjects': "Low" first.
TGroupsTable PlantedGroups()
{
    TGroupsTable Table;
    for (int S = 1; S <= 8; S += 2)
        Table.Rows.insert(Table.Rows.end(),
            {{QStringLiteral("S%1").arg(S + 1), "Low"}, {QStringLiteral("S%1").arg(S), "High"}});
    return Table;
}

QStringList ColNames(const TOverviewMap& Map)
{
    QStringList Names;
    for (int Col = 0; Col < Map.DrawnCols(); ++Col)
        Names << Map.ColName(Col);
    return Names;
}

// The rectangles of the group strip in an SVG file, left to right.
std::vector<TSvgContent::TRect> StripRects(const TSvgContent& Svg, const TOverviewLayout& Layout)
{
    std::vector<TSvgContent::TRect> Strip;
    for (const auto& Rect : Svg.Rects)
        if (std::abs(Rect.Box.top() - Layout.GroupStrip.top()) < 0.01
            && std::abs(Rect.Box.height() - Layout.GroupStrip.height()) < 0.01)
            Strip.push_back(Rect);
    std::sort(
        Strip.begin(), Strip.end(), [](const auto& A, const auto& B) { return A.Box.left() < B.Box.left(); });
    return Strip;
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

// A limit set by hand: a cell beyond it takes the end colour, one within keeps its own, and the
// colour bar's ticks end at the limit.
TEST(OverviewPictureTest, LimitByHandSetsTheEndColourAndTheTicks)
{
    TShownStudy Study;
    ShowPlanted(Study);
    EXPECT_GT(MakeOverviewMap(Study, {}).Limit, 2);
    TOverviewSettings Settings;
    Settings.Limit = 1;
    const TOverviewMap Map = MakeOverviewMap(Study, Settings);
    ASSERT_EQ(Map.Limit, 1);
    const TOverviewLayout Layout = LayOutOverview(Map);
    QTemporaryDir Dir;
    SaveOverview(Map, Dir.filePath("overview.png"));
    const QImage Image(Dir.filePath("overview.png"));
    TDivergingScale Scale;
    Scale.SetRange(0, 1);
    ASSERT_NEAR(Map.CellAt(0, 0).Value, 3, 1e-6); // A1 S1, eight times
    EXPECT_EQ(Image.pixel(Layout.CellRect(0, 0).center().toPoint()), 0xFFC62828); // the full red
    EXPECT_EQ(Scale.Color(1), 0xFFC62828u);
    const double Small = Map.CellAt(0, 4).Value; // A1 S5, up by five per cent
    ASSERT_LT(Small, 0.1);
    EXPECT_EQ(Image.pixel(Layout.CellRect(0, 4).center().toPoint()), Scale.Color(Small) | 0xFF000000);
    EXPECT_NE(Scale.Color(Small), Scale.Color(1));

    SaveOverview(Map, Dir.filePath("overview.svg"));
    const QStringList Texts = ReadSvg(Dir.filePath("overview.svg")).Texts;
    for (const QString Label : {"×½", "×1", "×2"})
        EXPECT_TRUE(Texts.contains(Label)) << Label.toStdString();
    for (const QString Label : {"×¼", "×4"})
        EXPECT_FALSE(Texts.contains(Label)) << Label.toStdString();
}

// Names longer than their room are drawn cut; hovering one gives it in full, as a cell gives its
// tooltip.
TEST(OverviewViewTest, CutNamesShowInFullInTheirTooltips)
{
    const QString Analyte = "Interleukin-6 receptor subunit alpha, soluble form, in serum";
    const QString Sub = "Participant 0042 of the second enrolment wave, Site Lyon";
    TShownStudy Study;
    Study.Show(MakeMatrix({{"Ann", Sub, "pg/mL", Analyte, "1", "Day 0", 10},
                   {"Ann", Sub, "pg/mL", Analyte, "1", "Day 7", 20},
                   {"Ann", "S2", "pg/mL", "IL8", "1", "Day 0", 10}}),
        std::nullopt);
    TOverviewView View(nullptr);
    View.SetMap(MakeOverviewMap(Study, {}));
    const TOverviewLayout& Layout = View.Layout();
    const QFontMetricsF Metrics(Layout.NameFont);
    ASSERT_EQ(View.Map().RowName(0), Analyte);
    ASSERT_GT(Metrics.horizontalAdvance(Analyte), Layout.RowNames.width());
    ASSERT_GT(Metrics.horizontalAdvance(Sub), Layout.ColNames.height());
    const QRectF Cell = Layout.CellRect(0, 0);
    const QPoint OnRow(int(Layout.RowNames.center().x()), int(Cell.center().y()));
    const QPoint OnCol(int(Cell.center().x()), int(Layout.ColNames.center().y()));
    EXPECT_EQ(View.TipAt(OnRow), Analyte);
    EXPECT_EQ(View.TipAt(OnCol), View.Map().ColName(0));
    EXPECT_TRUE(View.Map().ColName(0) == Sub || View.Map().ColName(1) == Sub);
    EXPECT_TRUE(View.TipAt(Cell.center().toPoint()).startsWith(Analyte + " · "));
    EXPECT_EQ(View.TipAt(QPoint(1, 1)), "");

    View.show();
    QHelpEvent Help(QEvent::ToolTip, OnRow, View.mapToGlobal(OnRow));
    QApplication::sendEvent(&View, &Help);
    EXPECT_EQ(QToolTip::text(), Analyte);
    QToolTip::hideText();
}

// With groups the columns go by group in the table's order, a strip of the groups' colours runs
// over them and a legend names the groups; clustering keeps each group together unless the
// order by group is turned off.
TEST(OverviewPictureTest, GroupStripAndOrderByGroup)
{
    TShownStudy Study;
    ShowPlanted(Study);
    Study.SetGroups(PlantedGroups(), "groups.tsv");
    TOverviewSettings Settings;
    TOverviewMap Map = MakeOverviewMap(Study, Settings);
    ASSERT_EQ(Map.Groups, QStringList({"Low", "High"}));
    EXPECT_EQ(ColNames(Map), QStringList({"S2", "S4", "S6", "S8", "S1", "S3", "S5", "S7"}));
    EXPECT_TRUE(Map.Tooltip(0, 0).startsWith("A1 · S2 · group Low\n"));

    QTemporaryDir Dir;
    const auto Strip = [&](const TOverviewMap& M) {
        const QString Path = Dir.filePath("groups.svg");
        SaveOverview(M, Path);
        return std::make_pair(ReadSvg(Path), LayOutOverview(M));
    };
    auto [Svg, Layout] = Strip(Map);
    auto Rects = StripRects(Svg, Layout);
    ASSERT_EQ(Rects.size(), 2u);
    for (int Group = 0; Group < 2; ++Group) {
        const QRectF Box = Rects[std::size_t(Group)].Box;
        EXPECT_NEAR(Box.left(), Layout.Cells.left() + 4 * Group * Layout.Cell, 0.01);
        EXPECT_NEAR(Box.width(), 4 * Layout.Cell, 0.01);
        EXPECT_EQ(Rects[std::size_t(Group)].Fill, QColor::fromRgba(PaletteColor(Group)));
    }
    EXPECT_TRUE(Svg.Texts.contains("Low") && Svg.Texts.contains("High"));
    TOverviewView View(nullptr);
    View.SetMap(Map);
    const TOverviewLayout& Shown = View.Layout();
    EXPECT_EQ(View.TipAt(QPoint(int(Shown.CellRect(0, 5).center().x()), int(Shown.GroupStrip.center().y()))),
        "Group High");
    EXPECT_EQ(View.TipAt(Shown.LegendName(0).center().toPoint()), "Group Low");

    Settings.Cluster = true;
    Map = MakeOverviewMap(Study, Settings);
    const QStringList Clustered = ColNames(Map);
    QStringList Low = Clustered.mid(0, 4);
    Low.sort();
    EXPECT_EQ(Low, QStringList({"S2", "S4", "S6", "S8"}));
    EXPECT_TRUE(Together(Map, {"S2", "S4"}, false));
    EXPECT_TRUE(Together(Map, {"S1", "S3"}, false));
    ASSERT_TRUE(Map.ColTree.has_value());
    EXPECT_EQ(Map.ColTree->Merges.size(), 6u); // a tree of three joins for each group
    std::tie(Svg, Layout) = Strip(Map);
    EXPECT_EQ(StripRects(Svg, Layout).size(), 2u);

    Settings.ByGroup = false;
    Map = MakeOverviewMap(Study, Settings);
    EXPECT_TRUE(Together(Map, {"S1", "S2", "S3", "S4"}, false));
    EXPECT_EQ(Map.ColTree->Merges.size(), 7u);
    std::tie(Svg, Layout) = Strip(Map);
    Rects = StripRects(Svg, Layout);
    EXPECT_GT(Rects.size(), 2u);
    for (const auto& Rect : Rects) {
        const int Col = Layout.ColAt(Rect.Box.center().x());
        EXPECT_EQ(Rect.Fill, QColor::fromRgba(PaletteColor(Map.GroupAt(Col))));
        EXPECT_EQ(Map.ColName(Col).mid(1).toInt() % 2 == 0 ? 0 : 1, Map.GroupAt(Col));
    }
}

// quiloviewer --overview with --groups, --cluster and --limit writes the strip, the order by group
// and the ticks of the limit.
TEST(OverviewPictureTest, CommandLineTakesGroupsAndLimit)
{
    QTemporaryDir Dir;
    const QString Study = Dir.filePath("planted.fmat");
    MakeMatrix(PlantedStudy())->SaveToFile(Study);
    QFile Groups(Dir.filePath("groups.csv"));
    ASSERT_TRUE(Groups.open(QIODevice::WriteOnly));
    Groups.write("subject,group\nS2,Low\nS1,High\nS4,Low\nS3,High\nS6,Low\nS5,High\nS8,Low\nS7,High\n");
    Groups.close();
    const QString Svg = Dir.filePath("overview.svg");
    ASSERT_EQ(RunHeadlessExport(ParseCommandLine(
                  {"--overview", Svg, "--groups", Groups.fileName(), "--cluster", "--limit", "1", Study})),
        0);
    const TSvgContent Read = ReadSvg(Svg);
    EXPECT_TRUE(Read.Texts.contains("Low") && Read.Texts.contains("High"));
    EXPECT_TRUE(Read.Texts.contains("×2"));
    EXPECT_FALSE(Read.Texts.contains("×4"));
    // The strip: two rectangles of the groups' colours, "Low" first.
    std::vector<QColor> Fills;
    for (const auto& Rect : Read.Rects)
        if (Rect.Box.height() == 10 && Rect.Box.width() > 10)
            Fills.push_back(Rect.Fill);
    EXPECT_EQ(
        Fills, std::vector<QColor>({QColor::fromRgba(PaletteColor(0)), QColor::fromRgba(PaletteColor(1))}));
}
