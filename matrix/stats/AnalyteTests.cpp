/*
 * Runs the per-analyte tests. For each chosen time point, OverviewCells gives a grid of analytes
 * by subjects in group order. Each analyte's row is then split into one value list per group, and
 * either each group's changes are tested or two groups are compared. AdjustQ then fills Q within
 * each group's rows, and SortByP orders the rows for output.
 */
#include "matrix/stats/AnalyteTests.h"

#include "matrix/DrawnSeries.h"
#include "matrix/OverviewCells.h"
#include "matrix/stats/FalseDiscovery.h"
#include "matrix/stats/TTests.h"
#include "matrix/stats/Wilcoxon.h"
#include "matrix/table/GroupsTable.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// An empty list gives NaN rather than 0, so a group with no values shows no change.
double MeanOf(const std::vector<double>& Values)
{
    return Values.empty() ? std::numeric_limits<double>::quiet_NaN()
                          : std::accumulate(Values.begin(), Values.end(), 0.0) / double(Values.size());
}

// A subject's value in a cell: the change, or log2 of the Mean at the time point.
std::optional<double> SubjectValue(const TOverviewCell& Cell, bool Values)
{
    // A cell that was not computed gives no value, and that subject is left out of its group.
    if (!Cell.Computed())
        return std::nullopt;
    return Values ? std::log2(double(Cell.TimeMean.Y)) : Cell.Value;
}

// The values of each group's subjects for one analyte (a row of Cells, whose columns are Subs).
std::vector<std::vector<double>> GroupValues(
    const TOverviewCells& Cells, int Row, const QStringList& Subs, const TSubjectGroups& Groups, bool Values)
{
    // Holds one list per group, at the group's position in Groups.Groups(). A subject whose
    // GroupOf is negative belongs to no group and is dropped.
    std::vector<std::vector<double>> Found(std::size_t(Groups.Groups().size()));
    for (int Col = 0; Col < Cells.Cols; ++Col) {
        const int Group = Groups.GroupOf(Subs[Col]);
        if (const std::optional<double> Value = SubjectValue(Cells.At(Row, Col), Values); Value && Group >= 0)
            Found[std::size_t(Group)].push_back(*Value);
    }
    return Found;
}

TAnalyteTest ChangeTest(const std::vector<double>& D, TTestMethod Method)
{
    TAnalyteTest Row;
    Row.N = int(D.size());
    Row.Change = MeanOf(D);
    Row.Result = Method == TTestMethod::T ? OneSampleT(D) : SignedRank(D);
    return Row;
}

TAnalyteTest CompareTest(const std::vector<double>& A, const std::vector<double>& B, TTestMethod Method)
{
    TAnalyteTest Row;
    Row.NA = int(A.size());
    Row.NB = int(B.size());
    Row.N = Row.NA + Row.NB;
    // If either group has no values, the difference is NaN.
    Row.Change = MeanOf(A) - MeanOf(B);
    Row.Result = Method == TTestMethod::T ? WelchT(A, B) : RankSum(A, B);
    return Row;
}

void AddTime(const TOverviewCells& Cells, const QStringList& Subs, const TSubjectGroups& Groups,
    const TTestChoice& Choice, int Time, std::vector<TAnalyteTest>& Rows)
{
    // A comparison gives one row per analyte, with an empty Group. Otherwise each analyte gets one
    // row per group, in the groups' order.
    for (int Analyte = 0; Analyte < Cells.Rows; ++Analyte) {
        const auto Values = GroupValues(Cells, Analyte, Subs, Groups, Choice.Values);
        if (Choice.Compare) {
            TAnalyteTest& Row = Rows.emplace_back(CompareTest(Values[std::size_t(Choice.Compare->first)],
                Values[std::size_t(Choice.Compare->second)], Choice.Method));
            Row.Analyte = Analyte;
            Row.Time = Time;
            continue;
        }
        for (int Group = 0; Group < Groups.Groups().size(); ++Group) {
            TAnalyteTest& Row = Rows.emplace_back(ChangeTest(Values[std::size_t(Group)], Choice.Method));
            Row.Analyte = Analyte;
            Row.Time = Time;
            Row.Group = Groups.Groups()[Group];
        }
    }
}

} // namespace

std::vector<TAnalyteTest> AnalyteTests(const TFeatureMatrix& Mat, const TPlotSelection& Selection,
    const QStringList& Analytes, const TSubjectGroups& Groups, const TTestChoice& Choice)
{
    // Subjects are taken in the groups' order, so the cells' columns line up with Subs in
    // GroupValues.
    const QStringList Subs = Groups.Ordered();
    // Values only counts with Compare. Used carries the effective flag into AddTime.
    const bool Values = Choice.Compare && Choice.Values;
    TOverviewChoice Cells;
    Cells.Show = Values ? TOverviewShow::Value : TOverviewShow::Change;
    Cells.Baseline = Choice.Baseline;
    TTestChoice Used = Choice;
    Used.Values = Values;
    std::vector<TAnalyteTest> Rows;
    for (int Time = 0; Time < Selection.Times.size(); ++Time) {
        // With a chosen time, only that one is tested. Otherwise the baseline is skipped, unless
        // values are compared. For example, with 4 times and baseline 0, positions 1 to 3 are
        // tested, or 0 to 3 with Values.
        if (Choice.Time >= 0 ? Time != Choice.Time : !Values && Time == Choice.Baseline)
            continue;
        Cells.Time = Time;
        AddTime(OverviewCells(Mat, Selection, Analytes, Subs, Cells), Subs, Groups, Used, Time, Rows);
    }
    return Rows;
}

void AdjustQ(std::vector<TAnalyteTest>& Rows)
{
    // Rows are grouped into families by their Group text. Each family is adjusted on its own, so q
    // values from different groups never mix.
    QHash<QString, std::vector<std::size_t>> Families;
    for (std::size_t I = 0; I < Rows.size(); ++I)
        Families[Rows[I].Group].push_back(I);
    for (const std::vector<std::size_t>& Family : Families) {
        std::vector<double> P;
        for (const std::size_t I : Family)
            P.push_back(Rows[I].Result.P);
        const std::vector<double> Q = BenjaminiHochberg(P);
        for (std::size_t At = 0; At < Family.size(); ++At)
            Rows[Family[At]].Q = Q[At];
    }
}

void SortByP(std::vector<TAnalyteTest>& Rows)
{
    std::stable_sort(Rows.begin(), Rows.end(), [](const TAnalyteTest& A, const TAnalyteTest& B) {
        // A row that ran goes before one that did not. Two rows that did not run compare as equal,
        // so the stable sort keeps their order.
        if (!B.Result.Ran())
            return A.Result.Ran();
        return A.Result.Ran() && A.Result.P < B.Result.P;
    });
}

TSubjectGroups AllSubjectsGroup(const QStringList& Subjects)
{
    TGroupsTable Table;
    // Every subject is put in the group "all". The same list is passed as the study's subjects, so
    // none of them counts as unknown.
    for (const QString& Subject : Subjects)
        Table.Rows.push_back({Subject, QStringLiteral("all")});
    return TSubjectGroups(Table, Subjects);
}
