/*
 * Builds the overview heat map of the shown cells and answers what each drawn position holds.
 * MakeOverviewMap takes the content and cell positions from the study's grid fill, finds each
 * subject's group, computes the cells, orders rows and columns and then sets the colour centre and
 * limit. A drawn position goes through RowOrder or ColOrder to a cell row or column, then through
 * Rows or Cols to a position in the content's name lists; names, groups and tooltips all follow
 * that chain. Ordering either keeps the grid's order or clusters by average linkage, with each
 * group's columns clustered apart when the map is by group.
 */
#include "app/overview/OverviewMap.h"

#include "app/study/ChartContent.h"
#include "app/study/ShownStudy.h"

#include <cmath>

namespace {

QString Mean(const QString& Time, const TDataPoint& Point)
{
    // The Mean to four significant digits, followed by the number of points behind it.
    return QStringLiteral("Mean at %1: %2 (Count %3)")
        .arg(Time)
        .arg(double(Point.Y), 0, 'g', 4)
        .arg(Point.Count);
}

std::vector<int> Identity(int Count)
{
    std::vector<int> Order(static_cast<std::size_t>(Count));
    for (int I = 0; I < Count; ++I)
        Order[static_cast<std::size_t>(I)] = I;
    return Order;
}

// The cell columns in the sets they are ordered within: one set in the grid's order, or with
// groups chosen a set per group, in the groups' order.
std::vector<std::vector<int>> ColumnSets(const TOverviewMap& Map)
{
    // Without groups, or when not asked to keep them together, all columns form one set in the
    // grid's order.
    if (Map.Groups.isEmpty() || !Map.Settings.ByGroup)
        return {Identity(Map.Cells.Cols)};
    // A subject the groups do not know (which the study's own subjects never are) goes last.
    std::vector<std::vector<int>> Sets(static_cast<std::size_t>(Map.Groups.size()) + 1);
    for (int Col = 0; Col < Map.Cells.Cols; ++Col) {
        const int Group = Map.ColGroups[std::size_t(Col)];
        // Within a set the columns keep the grid's order.
        Sets[Group >= 0 ? std::size_t(Group) : Sets.size() - 1].push_back(Col);
    }
    return Sets;
}

// Clusters each set of cell columns on its own and puts the sets' trees side by side in one
// forest, so that the columns stay in their sets and no join spans two of them.
TClusterTree ClusterWithin(const TOverviewCells& Cells, const std::vector<std::vector<int>>& Sets)
{
    TClusterTree Forest;
    // The forest numbers all columns as its leaves and each join after them, in the order joins
    // are appended.
    Forest.Leaves = Cells.Cols;
    for (const std::vector<int>& Set : Sets) {
        std::vector<std::vector<double>> Profiles;
        for (const int Col : Set)
            Profiles.push_back(Cells.ColValues(Col));
        const TClusterTree Tree = AverageLinkage(Profiles);
        // A set's local joins, numbered from its own leaf count, are shifted to follow the
        // forest's joins so far. With 10 columns and a first set of 4 leaves giving joins 10 to
        // 12, a second set of 6 starts at 13, and its local join 6 becomes 13 + 6 - 6 = 13.
        const int FirstJoin = Forest.Leaves + static_cast<int>(Forest.Merges.size());
        const auto Node = [&](int Local) {
            return Local < Tree.Leaves ? Set[std::size_t(Local)] : FirstJoin + Local - Tree.Leaves;
        };
        for (const TClusterMerge& Merge : Tree.Merges)
            Forest.Merges.push_back({Node(Merge.Left), Node(Merge.Right), Merge.Height});
        // The sets' leaf orders are joined in set order, so each group's columns stay side by
        // side.
        for (const int Leaf : Tree.Order)
            Forest.Order.push_back(Set[std::size_t(Leaf)]);
    }
    return Forest;
}

void Order(TOverviewMap& Map)
{
    const std::vector<std::vector<int>> Sets = ColumnSets(Map);
    if (!Map.Settings.Cluster) {
        // Unclustered, rows keep the cell order and columns run set by set.
        Map.RowOrder = Identity(Map.Cells.Rows);
        for (const std::vector<int>& Set : Sets)
            Map.ColOrder.insert(Map.ColOrder.end(), Set.begin(), Set.end());
        return;
    }
    std::vector<std::vector<double>> Profiles;
    for (int Row = 0; Row < Map.Cells.Rows; ++Row)
        Profiles.push_back(Map.Cells.RowValues(Row));
    // Rows are clustered by their values across all columns, regardless of the sets.
    Map.RowTree = AverageLinkage(Profiles);
    Map.RowOrder = Map.RowTree->Order;
    // A subject's profile of one value has no correlation with another's, so one analyte gives
    // the subjects nothing to be clustered by.
    if (Map.Cells.Rows < 2) {
        Map.Note = QStringLiteral("One analyte: the subjects are not clustered (a correlation of one "
                                  "value means nothing) and stay in order by name");
        Map.ColOrder.clear();
        for (const std::vector<int>& Set : Sets)
            Map.ColOrder.insert(Map.ColOrder.end(), Set.begin(), Set.end());
        return;
    }
    Map.ColTree = ClusterWithin(Map.Cells, Sets);
    Map.ColOrder = Map.ColTree->Order;
}

} // namespace

const TOverviewCell& TOverviewMap::CellAt(int DrawnRow, int DrawnCol) const
{
    // Maps the drawn position to the cell's row and column before reading the cell.
    return Cells.At(RowOrder[std::size_t(DrawnRow)], ColOrder[std::size_t(DrawnCol)]);
}

int TOverviewMap::AnalyteAt(int DrawnRow) const
{
    // Two steps: drawn row to cell row, then cell row to its position in the content's analytes.
    return Rows[std::size_t(RowOrder[std::size_t(DrawnRow)])];
}

int TOverviewMap::SubAt(int DrawnCol) const
{
    return Cols[std::size_t(ColOrder[std::size_t(DrawnCol)])];
}

QString TOverviewMap::RowName(int DrawnRow) const
{
    // value() gives an empty name for a position outside the list.
    return Content->Analytes.value(AnalyteAt(DrawnRow));
}

QString TOverviewMap::ColName(int DrawnCol) const
{
    return Content->Subs.value(SubAt(DrawnCol));
}

int TOverviewMap::GroupAt(int DrawnCol) const
{
    // Without groups this is -1; with groups it can still be negative for a subject the groups do
    // not know.
    return ColGroups.empty() ? -1 : ColGroups[std::size_t(ColOrder[std::size_t(DrawnCol)])];
}

QString TOverviewMap::Title() const
{
    // An empty map has no Content, so both time names stay empty.
    const QString At = Content ? Content->Times.value(Time) : QString();
    const QString Base = Content ? Content->Times.value(Baseline) : QString();
    switch (Settings.Choice.Show) {
    case TOverviewShow::Change:
        return QStringLiteral("Change from baseline: log2(Mean at %1 / Mean at %2)").arg(At, Base);
    case TOverviewShow::Largest:
        return QStringLiteral("Largest change from %1: log2 of the Mean's largest rise or fall").arg(Base);
    case TOverviewShow::Value:
        return QStringLiteral("Value: log10 of the Mean at %1").arg(At);
    case TOverviewShow::ZScore:
        return QStringLiteral("z-score of log10 Mean at %1, per analyte across the subjects shown").arg(At);
    }
    return {};
}

QString TOverviewMap::Subtitle() const
{
    const QString What = Settings.Choice.Show == TOverviewShow::Value
        ? QStringLiteral("colour: Mean, blue below the median, red above")
        : Settings.Choice.Show == TOverviewShow::ZScore
        ? QStringLiteral("colour: z-score, blue low, red high")
        : QStringLiteral("colour: log2 change, blue a fall, red a rise");
    // Without Content only the colour description is given.
    return Content ? QStringLiteral("%1 · %2 · %3").arg(Content->User, Content->Mode, What) : What;
}

QString TOverviewMap::Tooltip(int DrawnRow, int DrawnCol) const
{
    const TOverviewCell& Cell = CellAt(DrawnRow, DrawnCol);
    // Reads Content without a check; a map with drawn cells has it, since MakeOverviewMap returns
    // before filling anything when there is no fill.
    const QStringList& Times = Content->Times;
    QStringList Lines {QStringLiteral("%1 · %2").arg(RowName(DrawnRow), ColName(DrawnCol))};
    if (const int Group = GroupAt(DrawnCol); Group >= 0)
        Lines.front() += QStringLiteral(" · group %1").arg(Groups.value(Group));
    if (!Cell.Computed()) {
        Lines << CellProblemText(Cell, Times);
    } else if (Settings.Choice.UsesBaseline()) {
        // Baseline choices show the log2 value and its factor: 1.00 gives ×2.
        Lines << QStringLiteral("log2 change %1 (×%2) from %3 to %4")
                     .arg(Cell.Value, 0, 'f', 2)
                     .arg(std::exp2(Cell.Value), 0, 'g', 3)
                     .arg(Times.value(Cell.Baseline), Times.value(Cell.Time));
    } else {
        const bool Z = Settings.Choice.Show == TOverviewShow::ZScore;
        Lines << QStringLiteral("%1 %2 at %3")
                     .arg(Z ? QStringLiteral("z-score") : QStringLiteral("log10 Mean"))
                     .arg(Cell.Value, 0, 'f', 2)
                     .arg(Times.value(Cell.Time));
    }
    // Each Mean is added only when its time point is set and had points.
    if (Cell.Baseline >= 0 && Cell.BaselineMean.Count > 0)
        Lines << Mean(Times.value(Cell.Baseline), Cell.BaselineMean);
    if (Cell.Time >= 0 && Cell.TimeMean.Count > 0)
        Lines << Mean(Times.value(Cell.Time), Cell.TimeMean);
    return Lines.join(u'\n');
}

TOverviewMap MakeOverviewMap(const TShownStudy& Study, const TOverviewSettings& Settings)
{
    TOverviewMap Map;
    Map.Settings = Settings;
    const auto Fill = Study.Fill();
    // No fill: the map keeps only its settings and has no rows or columns.
    if (!Fill)
        return Map;
    Map.Content = Fill->Content;
    Map.Rows = Fill->Rows;
    Map.Cols = Fill->Cols;
    const TChartContent& Content = *Map.Content;
    const int TimeCount = static_cast<int>(Content.Times.size());
    // A chosen time point outside the times falls back: the time to the last, the baseline to the
    // first; with no times both become -1.
    const auto Within = [TimeCount](int Position, int Default) {
        return Position >= 0 && Position < TimeCount ? Position : Default;
    };
    Map.Time = Within(Settings.Choice.Time, TimeCount - 1);
    Map.Baseline = Within(Settings.Choice.Baseline, TimeCount > 0 ? 0 : -1);
    QStringList Analytes;
    QStringList Subs;
    for (const int Row : Map.Rows)
        Analytes << Content.Analytes.value(Row);
    for (const int Col : Map.Cols)
        Subs << Content.Subs.value(Col);
    // Groups are looked up by subject name, one entry per cell column, in the order of Cols.
    if (const TSubjectGroups* Groups = Study.Groups()) {
        Map.Groups = Groups->Groups();
        for (const QString& Sub : Subs)
            Map.ColGroups.push_back(Groups->GroupOf(Sub));
    }
    Map.Cells = OverviewCells(*Content.Mat, Content, Analytes, Subs, Settings.Choice);
    Order(Map);
    // Values are centred on their median; changes and z-scores on 0.
    Map.Centre = Settings.Choice.Show == TOverviewShow::Value ? MedianValue(Map.Cells) : 0;
    // A limit given by hand counts only if it is positive and finite; otherwise ColourLimit works
    // it out from the cells about the centre.
    const bool ByHand = Settings.Limit && *Settings.Limit > 0 && std::isfinite(*Settings.Limit);
    Map.Limit = ByHand ? *Settings.Limit : ColourLimit(Map.Cells, Map.Centre);
    return Map;
}
