/*
 * Lays out and paints the overview picture of a TOverviewMap. LayOutOverview measures the names
 * and text lines and places every part in pixels, and PaintOverview then draws the title lines,
 * dendrograms, names, group strip and legend, cells and colour bar with one QPainter. The same
 * layout and painting serve the screen view, which passes a visible rectangle so only those cells
 * are drawn, DrawOverviewInto, which shrinks the picture into an area, and SaveOverview, which
 * writes a vector document or a PNG. The cells and the bar both take their colours from a
 * TDivergingScale set to the map's Centre and Limit, so they agree.
 */
#include "app/overview/OverviewPicture.h"

#include "app/overview/DivergingScale.h"
#include "app/overview/OverviewMap.h"
#include "app/study/ChartContent.h"
#include "app/study/Palette.h"
#include "platform/AtomicFile.h"
#include "platform/PngEncoder.h"
#include "platform/VectorDocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Sizes in pixels: the outer margin, the room for each dendrogram and its gap, the cap on a name
// column, the colour bar, the group strip and the legend lines.
constexpr double Margin = 12;
constexpr double TreeSize = 48;
constexpr double TreeGap = 6;
constexpr double MaxNameWidth = 160;
constexpr double BarWidth = 16;
constexpr double BarGap = 18;
constexpr double BarLabels = 56;
constexpr double StripHeight = 10;
constexpr double StripGap = 3;
constexpr double LegendGap = 26;
constexpr double LegendLine = 16;
constexpr double Swatch = 10;
// Cells that were not computed get this grey fill with a darker hatch over it.
const QColor MissingFill(0xD9, 0xD9, 0xD9);
const QColor MissingHatch(0x9A, 0x9A, 0x9A);
const QColor Ink(0x20, 0x20, 0x20);

// The widest name rounded up plus 4 pixels, capped at MaxNameWidth; a width of 57.3 gives 62, and
// an empty list gives 4.
double NameWidth(const QFont& Font, const QStringList& Names)
{
    const QFontMetricsF Metrics(Font);
    double Width = 0;
    for (const QString& Name : Names)
        Width = std::max(Width, Metrics.horizontalAdvance(Name));
    return std::min(std::ceil(Width) + 4, MaxNameWidth);
}

QStringList DrawnNames(const TOverviewMap& Map, bool Rows)
{
    QStringList Names;
    const int Count = Rows ? Map.DrawnRows() : Map.DrawnCols();
    for (int I = 0; I < Count; ++I)
        Names << (Rows ? Map.RowName(I) : Map.ColName(I));
    return Names;
}

// Value gets powers-of-ten ticks around the centre and z-score gets plain ticks; both change
// choices use FactorTicks.
std::vector<TScaleTick> Ticks(const TOverviewMap& Map)
{
    switch (Map.Settings.Choice.Show) {
    case TOverviewShow::Value:
        return PowerOfTenTicks(Map.Centre, Map.Limit);
    case TOverviewShow::ZScore:
        return PlainTicks(Map.Limit);
    default:
        return FactorTicks(Map.Limit);
    }
}

// Diagonal lines four pixels apart, from the lower left towards the upper right, each cut to the
// cell, so that the hatch needs no clipping in a vector file.
void Hatch(QPainter& Painter, const QRectF& R)
{
    // Side is the width, so the cell is taken as square. For Side 12, T takes 2, 6, 10, 14, 18 and
    // 22: the first three lines join the left and top edges, the rest join the bottom and right
    // edges.
    const double Side = R.width();
    for (double T = 2; T < 2 * Side; T += 4) {
        const QPointF A
            = T <= Side ? QPointF(R.left(), R.top() + T) : QPointF(R.left() + T - Side, R.bottom());
        const QPointF B = T <= Side ? QPointF(R.left() + T, R.top()) : QPointF(R.right(), R.top() + T - Side);
        Painter.drawLine(A, B);
    }
}

void PaintCells(
    QPainter& Painter, const TOverviewMap& Map, const TOverviewLayout& Layout, const QRectF& Visible)
{
    // A null Visible means all the cells; an area that misses them draws nothing.
    const QRectF Area = Visible.isNull() ? Layout.Cells : Visible.intersected(Layout.Cells);
    if (Area.isEmpty())
        return;
    // Row0 and Col0 use RowAt and ColAt, which give -1 outside. Row1 and Col1 are computed
    // directly because RowAt gives -1 at the cells' bottom edge. With a cell of 12 and a bottom
    // 100 pixels below the top, Row1 is 8.
    const int Row0 = std::max(0, Layout.RowAt(Area.top()));
    const int Col0 = std::max(0, Layout.ColAt(Area.left()));
    const int Row1 = std::min(Map.DrawnRows() - 1, int((Area.bottom() - Layout.Cells.top()) / Layout.Cell));
    const int Col1 = std::min(Map.DrawnCols() - 1, int((Area.right() - Layout.Cells.left()) / Layout.Cell));
    TDivergingScale Scale;
    Scale.SetRange(Map.Centre, Map.Limit);
    Painter.setPen(Qt::NoPen);
    for (int Row = Row0; Row <= Row1; ++Row)
        for (int Col = Col0; Col <= Col1; ++Col) {
            const TOverviewCell& Cell = Map.CellAt(Row, Col);
            Painter.fillRect(Layout.CellRect(Row, Col),
                Cell.Computed() ? QColor::fromRgba(Scale.Color(Cell.Value)) : MissingFill);
        }
    // The hatch is drawn in a second pass, so the pen is set once, not per cell.
    Painter.setPen(QPen(MissingHatch, 1));
    for (int Row = Row0; Row <= Row1; ++Row)
        for (int Col = Col0; Col <= Col1; ++Col)
            if (!Map.CellAt(Row, Col).Computed())
                Hatch(Painter, Layout.CellRect(Row, Col));
}

void PaintNames(QPainter& Painter, const TOverviewMap& Map, const TOverviewLayout& Layout)
{
    Painter.setFont(Layout.NameFont);
    Painter.setPen(Ink);
    const QFontMetricsF Metrics(Layout.NameFont);
    for (int Row = 0; Row < Map.DrawnRows(); ++Row) {
        // The box is 4 pixels narrower than the name column, which leaves a gap before the cells.
        const QRectF R(Layout.RowNames.left(), Layout.Cells.top() + Row * Layout.Cell,
            Layout.RowNames.width() - 4, Layout.Cell);
        Painter.drawText(R, Qt::AlignRight | Qt::AlignVCenter,
            Metrics.elidedText(Map.RowName(Row), Qt::ElideRight, R.width()));
    }
    for (int Col = 0; Col < Map.DrawnCols(); ++Col) {
        Painter.save();
        // After moving to the column's left edge, 4 pixels above the bottom of the names,
        // rotate(-90) makes x point up and y point right. The text therefore runs upward within
        // the column's width.
        Painter.translate(Layout.Cells.left() + Col * Layout.Cell, Layout.ColNames.bottom() - 4);
        Painter.rotate(-90);
        const QRectF R(0, 0, Layout.ColNames.height() - 4, Layout.Cell);
        Painter.drawText(R, Qt::AlignLeft | Qt::AlignVCenter,
            Metrics.elidedText(Map.ColName(Col), Qt::ElideRight, R.width()));
        Painter.restore();
    }
}

// The tree with its leaves along the cells: the root at the far side of Area, each join at a
// distance from the leaves in proportion to its height.
void PaintTree(QPainter& Painter, const TClusterTree& Tree, const QRectF& Area, double Cell, bool Rows)
{
    // Without merges nothing is drawn.
    if (Tree.Merges.empty())
        return;
    // Leaves are nodes 0..Leaves-1 and merge M is node Leaves+M. A merge's children must be leaves
    // or earlier merges, because their positions are read when the merge is drawn.
    const std::size_t Nodes = std::size_t(Tree.Leaves) + Tree.Merges.size();
    std::vector<double> Along(Nodes);
    std::vector<double> Height(Nodes, 0);
    for (std::size_t I = 0; I < Tree.Order.size(); ++I)
        Along[std::size_t(Tree.Order[I])] = (double(I) + 0.5) * Cell;
    double Top = 0;
    for (const TClusterMerge& Merge : Tree.Merges)
        Top = std::max(Top, Merge.Height);
    // When all heights are 0, Top becomes 1, so the division below stays finite.
    Top = Top > 0 ? Top : 1;
    const double Depth = (Rows ? Area.width() : Area.height()) - 2;
    // Height 0 lies at the cells' side and Top at the far side of Area. With Top 4 and Depth 40,
    // height 1 lies 10 pixels from the cells.
    const auto Point = [&](double A, double H) {
        const double Away = H / Top * Depth;
        return Rows ? QPointF(Area.right() - Away, Area.top() + A)
                    : QPointF(Area.left() + A, Area.bottom() - Away);
    };
    Painter.setPen(QPen(Ink, 1));
    for (std::size_t M = 0; M < Tree.Merges.size(); ++M) {
        const TClusterMerge& Merge = Tree.Merges[M];
        const std::size_t Node = std::size_t(Tree.Leaves) + M;
        const auto L = std::size_t(Merge.Left);
        const auto R = std::size_t(Merge.Right);
        // The join is placed midway between its children, so its parent's leg starts there.
        Along[Node] = (Along[L] + Along[R]) / 2;
        Height[Node] = Merge.Height;
        // Each merge is drawn as two legs, from each child's height up to the merge height, and a
        // crossbar between them.
        Painter.drawLine(Point(Along[L], Height[L]), Point(Along[L], Merge.Height));
        Painter.drawLine(Point(Along[R], Height[R]), Point(Along[R], Merge.Height));
        Painter.drawLine(Point(Along[L], Merge.Height), Point(Along[R], Merge.Height));
    }
}

// The groups take the colours the group summary gives them.
QColor GroupFill(int Group)
{
    return QColor::fromRgba(PaletteColor(Group));
}

// One rectangle for each run of neighbouring columns of one group, then the legend's swatches and
// names.
void PaintGroups(QPainter& Painter, const TOverviewMap& Map, const TOverviewLayout& Layout)
{
    if (Map.Groups.isEmpty())
        return;
    // Each pass draws one run and jumps to its end. For groups 0, 0, 1, -1, 1 the rectangles are
    // columns 0–1, column 2 and column 4, and column 3 is left blank.
    for (int Col = 0; Col < Map.DrawnCols();) {
        const int Group = Map.GroupAt(Col);
        int End = Col + 1;
        while (End < Map.DrawnCols() && Map.GroupAt(End) == Group)
            ++End;
        if (Group >= 0)
            Painter.fillRect(QRectF(Layout.Cells.left() + Col * Layout.Cell, Layout.GroupStrip.top(),
                                 (End - Col) * Layout.Cell, Layout.GroupStrip.height()),
                GroupFill(Group));
        Col = End;
    }
    Painter.setFont(Layout.TextFont);
    Painter.setPen(Ink);
    const QFontMetricsF Metrics(Layout.TextFont);
    // The legend has one line per group, in the order of Map.Groups.
    for (int Group = 0; Group < Map.Groups.size(); ++Group) {
        Painter.fillRect(Layout.LegendSwatch(Group), GroupFill(Group));
        const QRectF Name = Layout.LegendName(Group);
        Painter.drawText(Name, Qt::AlignLeft | Qt::AlignVCenter,
            Metrics.elidedText(Map.Groups.value(Group), Qt::ElideRight, Name.width()));
    }
}

void PaintBar(QPainter& Painter, const TOverviewMap& Map, const TOverviewLayout& Layout)
{
    TDivergingScale Scale;
    Scale.SetRange(Map.Centre, Map.Limit);
    const QRectF& Bar = Layout.Bar;
    const int Steps = 64;
    const double Step = Bar.height() / Steps;
    Painter.setPen(Qt::NoPen);
    for (int I = 0; I < Steps; ++I) {
        const double Value = Map.Centre + Map.Limit * (1 - 2 * (I + 0.5) / Steps);
        // Each band is 0.01 taller than a step, so neighbouring bands overlap and no gap shows
        // between them.
        Painter.fillRect(QRectF(Bar.left(), Bar.top() + I * Step, Bar.width(), Step + 0.01),
            QColor::fromRgba(Scale.Color(Value)));
    }
    Painter.setPen(QPen(Ink, 1));
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Bar);
    Painter.setFont(Layout.TextFont);
    for (const TScaleTick& Tick : Ticks(Map)) {
        // A linear map from value to Y, with Centre+Limit at the top. With Centre 0, Limit 2 and a
        // bar 300 tall, a tick at 1 lies 75 pixels down.
        const double Y = Bar.top() + (Map.Centre + Map.Limit - Tick.Value) / (2 * Map.Limit) * Bar.height();
        Painter.drawLine(QPointF(Bar.right(), Y), QPointF(Bar.right() + 4, Y));
        Painter.drawText(
            QRectF(Bar.right() + 6, Y - 10, BarLabels - 6, 20), Qt::AlignLeft | Qt::AlignVCenter, Tick.Label);
    }
}

} // namespace

int TOverviewLayout::RowAt(double Y) const
{
    // Y must lie at or below the cells' top and strictly above their bottom; with a cell of 12, a
    // Y 30 pixels below the top gives row 2.
    const double At = (Y - Cells.top()) / Cell;
    return At >= 0 && Y < Cells.bottom() ? int(At) : -1;
}

int TOverviewLayout::ColAt(double X) const
{
    const double At = (X - Cells.left()) / Cell;
    return At >= 0 && X < Cells.right() ? int(At) : -1;
}

// No bounds check: callers pass drawn indexes.
QRectF TOverviewLayout::CellRect(int DrawnRow, int DrawnCol) const
{
    return {Cells.left() + DrawnCol * Cell, Cells.top() + DrawnRow * Cell, Cell, Cell};
}

QRectF TOverviewLayout::LegendSwatch(int Group) const
{
    // Each group takes one line of LegendLine, with the swatch centred in it, (16 − 10) / 2 = 3
    // pixels down.
    const double Top = GroupLegend.top() + Group * LegendLine;
    return {GroupLegend.left(), Top + (LegendLine - Swatch) / 2, Swatch, Swatch};
}

QRectF TOverviewLayout::LegendName(int Group) const
{
    return {GroupLegend.left() + Swatch + 6, GroupLegend.top() + Group * LegendLine,
        GroupLegend.width() - Swatch - 6, LegendLine};
}

TOverviewLayout LayOutOverview(const TOverviewMap& Map, double Cell)
{
    TOverviewLayout L;
    // Most is at least 1, so an empty map does not divide by zero.
    const int Most = std::max({Map.DrawnRows(), Map.DrawnCols(), 1});
    // 120 rows and 40 columns give floor(720/120) = 6; 10 rows give 72, clamped to 24; 500 give 1,
    // raised to 3.
    L.Cell = Cell > 0 ? Cell : std::clamp(std::floor(720.0 / Most), 3.0, 24.0);
    L.TitleFont = QFont(QStringLiteral("DejaVu Sans"));
    L.TitleFont.setPixelSize(15);
    L.TitleFont.setBold(true);
    L.TextFont = QFont(QStringLiteral("DejaVu Sans"));
    L.TextFont.setPixelSize(12);
    L.NameFont = L.TextFont;
    // A cell of 6 gives 4-pixel names; 14 and above give 12.
    L.NameFont.setPixelSize(int(std::clamp(L.Cell - 2, 3.0, 12.0)));
    // The room for both dendrograms depends on the row tree alone.
    const bool Trees = Map.RowTree.has_value();
    const double RowNames = NameWidth(L.NameFont, DrawnNames(Map, true));
    const double ColNames = NameWidth(L.NameFont, DrawnNames(Map, false));
    const double Width = L.Cell * Map.DrawnCols();
    const double Height = L.Cell * Map.DrawnRows();
    const QFontMetricsF Title(L.TitleFont);
    const QFontMetricsF Text(L.TextFont);
    // Whole pixels for every edge, so that the cells of a bitmap have crisp borders.
    L.Title = {
        Margin, Margin, std::ceil(Title.horizontalAdvance(Map.Title())) + 2, std::ceil(Title.height()) + 4};
    L.Subtitle = {Margin, L.Title.bottom(), std::ceil(Text.horizontalAdvance(Map.Subtitle())) + 2,
        std::ceil(Text.height()) + 4};
    const bool Groups = !Map.Groups.isEmpty();
    const double Strip = Groups ? StripHeight + StripGap : 0;
    const double Left = Margin + (Trees ? TreeSize : 0) + RowNames;
    // From the top down: the subtitle, an 8-pixel gap, the column tree, the column names, then the
    // group strip.
    const double Top = L.Subtitle.bottom() + 8 + (Trees ? TreeSize : 0) + ColNames + Strip;
    L.Cells = {Left, Top, Width, Height};
    L.RowNames = {Left - RowNames, Top, RowNames, Height};
    L.ColNames = {Left, Top - Strip - ColNames, Width, ColNames};
    if (Groups)
        L.GroupStrip = {Left, Top - StripGap - StripHeight, Width, StripHeight};
    if (Trees) {
        L.RowTree = {Margin, Top, TreeSize - TreeGap, Height};
        L.ColTree = {Left, L.ColNames.top() - TreeSize, Width, TreeSize - TreeGap};
    }
    // The bar follows the cells' height within 120 to 300: 240 stays 240 and 30 becomes 120.
    L.Bar = {L.Cells.right() + BarGap, Top, BarWidth, std::clamp(Height, 120.0, 300.0)};
    if (Groups)
        L.GroupLegend = {L.Bar.left(), L.Bar.bottom() + LegendGap,
            Swatch + 6 + NameWidth(L.TextFont, Map.Groups), LegendLine * double(Map.Groups.size())};
    // An empty legend rectangle lies at 0, so it never sets the size.
    L.Size = {std::ceil(std::max({L.Bar.right() + BarLabels, L.Title.right(), L.Subtitle.right(),
                            L.GroupLegend.right()})
                  + Margin),
        std::ceil(std::max({L.Cells.bottom(), L.Bar.bottom() + 8, L.GroupLegend.bottom()}) + Margin)};
    return L;
}

void PaintOverview(
    QPainter& Painter, const TOverviewMap& Map, const TOverviewLayout& Layout, const QRectF& Visible)
{
    Painter.setPen(Ink);
    Painter.setFont(Layout.TitleFont);
    Painter.drawText(Layout.Title, Qt::AlignLeft | Qt::AlignVCenter, Map.Title());
    Painter.setFont(Layout.TextFont);
    Painter.drawText(Layout.Subtitle, Qt::AlignLeft | Qt::AlignVCenter, Map.Subtitle());
    if (Map.RowTree)
        PaintTree(Painter, *Map.RowTree, Layout.RowTree, Layout.Cell, true);
    if (Map.ColTree)
        PaintTree(Painter, *Map.ColTree, Layout.ColTree, Layout.Cell, false);
    PaintNames(Painter, Map, Layout);
    PaintGroups(Painter, Map, Layout);
    // Only the cells take Visible; every other part is drawn whole each time.
    PaintCells(Painter, Map, Layout, Visible);
    PaintBar(Painter, Map, Layout);
}

void DrawOverviewInto(QPainter& Painter, const TOverviewMap& Map, const QRectF& Area)
{
    // The layout uses the automatic cell size, whatever cell side the caller's view uses.
    const TOverviewLayout Layout = LayOutOverview(Map);
    // The scale is never above 1: a picture 1000 wide in an area 500 wide is drawn at 0.5.
    const double Scale
        = std::min({1.0, Area.width() / Layout.Size.width(), Area.height() / Layout.Size.height()});
    Painter.save();
    Painter.translate(Area.topLeft());
    Painter.scale(Scale, Scale);
    PaintOverview(Painter, Map, Layout);
    Painter.restore();
}

void SaveOverview(const TOverviewMap& Map, const QString& FileName)
{
    const TOverviewLayout Layout = LayOutOverview(Map);
    // A vector format is chosen by the file's extension; any other name falls through to PNG.
    if (const auto Format = VectorFormatOf(FileName)) {
        TVectorDocument Document(
            FileName, *Format, {float(Layout.Size.width()), float(Layout.Size.height())}, Map.Title());
        PaintOverview(Document.Painter(), Map, Layout);
        Document.Finish();
        return;
    }
    // The image has no alpha, so it is filled white first. Shape antialiasing is off, so the
    // whole-pixel cells stay crisp, while text stays smooth.
    QImage Image(Layout.Size.toSize(), QImage::Format_RGB32);
    Image.fill(Qt::white);
    QPainter Painter(&Image);
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    PaintOverview(Painter, Map, Layout);
    Painter.end();
    WriteFileAtomically(FileName, EncodePng(Image));
}
