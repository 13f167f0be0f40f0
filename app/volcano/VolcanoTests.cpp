/*
 * Makes the volcano's tests from the shown study and describes them. VolcanoTestsOf copies the
 * study's user, mode, analytes and times, resolves the choice into time and baseline positions,
 * runs one test per analyte, adjusts q and sorts by p; Description, Threshold and Table read that
 * result. DifferingTimes runs VolcanoTestsOf for a comparison at each time except the baseline and
 * collects, per analyte, the times whose q is below the level.
 */
#include "app/volcano/VolcanoTests.h"

#include "app/study/ShownStudy.h"
#include "matrix/DrawnSeries.h"
#include "matrix/OverviewCells.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/TableOutput.h"
#include "matrix/table/TestTable.h"

#include <cmath>
#include <limits>

namespace {

QString MethodName(const TVolcanoChoice& Choice)
{
    // Two groups compared use Welch t or rank sum; a change within subjects uses paired t or
    // signed rank.
    if (Choice.Compare)
        return Choice.Method == TTestMethod::T ? QStringLiteral("Welch t") : QStringLiteral("rank sum");
    return Choice.Method == TTestMethod::T ? QStringLiteral("paired t") : QStringLiteral("signed rank");
}

TTestQuery QueryOf(const TVolcanoChoice& Choice, const QStringList& Times)
{
    TTestQuery Query;
    Query.Method = Choice.Method;
    Query.Baseline = Choice.Baseline;
    // No time chosen means the last one; with no times value gives an empty name.
    Query.Time = Choice.Time.value_or(Times.value(Times.size() - 1));
    Query.Compare = Choice.Compare;
    return Query;
}

// The group a change is tested in, by name; all the subjects shown when the choice names none.
TSubjectGroups ChangeGroups(const TShownStudy& Study, const QString& Group, const QStringList& Subs)
{
    // An empty group name, or no groups table, tests all the subjects shown.
    if (Group.isEmpty() || !Study.GroupsTable())
        return AllSubjectsGroup(Subs);
    const TSubjectGroups Groups(*Study.GroupsTable(), Subs);
    if (!Groups.Groups().contains(Group))
        throw EUnknownChoice(QStringLiteral("unknown group \"%1\" (the groups are: %2)")
                                 .arg(Group, Groups.Groups().join(QStringLiteral(", "))));
    // A table of that one group alone: group "B" with subjects s2 and s5 gives rows (s2, B) and
    // (s5, B), so only their change is tested.
    TGroupsTable One;
    for (const QString& Sub : Groups.SubjectsOf(int(Groups.Groups().indexOf(Group))))
        One.Rows.push_back({Sub, Group});
    return TSubjectGroups(One, Groups.SubjectsOf(int(Groups.Groups().indexOf(Group))));
}

} // namespace

QString TVolcanoTests::Description() const
{
    const QString Method = MethodName(Choice);
    if (Compare())
        return QStringLiteral("%1 vs %2 at %3, change from %4, %5")
            .arg(Choice.Compare->first, Choice.Compare->second, Times.value(Time), Times.value(Baseline),
                Method);
    const QString Who = Choice.Group.isEmpty() ? QStringLiteral("all subjects") : Choice.Group;
    return QStringLiteral("%1 vs %2, %3, %4").arg(Times.value(Time), Times.value(Baseline), Who, Method);
}

double TVolcanoTests::Threshold() const
{
    double Largest = std::numeric_limits<double>::quiet_NaN();
    for (const TAnalyteTest& Row : Rows)
        if (Row.Q < Level && !(Row.Result.P <= Largest))
            Largest = Row.Result.P;
    return Largest;
}

QByteArray TVolcanoTests::Table() const
{
    // A header line, then one line per row in the order of Rows.
    QByteArray Text = TableOutput::Line(TTableFormat::Tsv, TestColumnNames(Compare()));
    for (const TAnalyteTest& Row : Rows)
        Text += TableOutput::Line(TTableFormat::Tsv, TestFields(Row, User, Mode, Analytes, Times, Compare()));
    return Text;
}

TVolcanoTests VolcanoTestsOf(const TShownStudy& Study, const TVolcanoChoice& Choice)
{
    TVolcanoTests Tests;
    Tests.Choice = Choice;
    Tests.User = Study.User();
    Tests.Mode = Study.Mode();
    Tests.Analytes = Study.ShownAnalytes();
    Tests.Times = Study.Times() ? *Study.Times() : QStringList();
    // Without times or a matrix the tests have no rows, and the chart and table come out empty.
    if (Tests.Times.isEmpty() || !Study.Matrix())
        return Tests;
    TPlotSelection Selection;
    Selection.User = Tests.User;
    Selection.Mode = Tests.Mode;
    Selection.Reps = *Study.Reps();
    Selection.Times = Tests.Times;
    const QStringList Subs = Study.ShownSubs();
    const TTestQuery Query = QueryOf(Choice, Tests.Times);
    std::optional<TSubjectGroups> Groups;
    // A comparison takes its groups from the groups table; a change uses ChangeGroups, which may
    // raise EUnknownChoice.
    if (Choice.Compare) {
        if (Study.GroupsTable())
            Groups = TSubjectGroups(*Study.GroupsTable(), Subs);
    } else {
        Groups = ChangeGroups(Study, Choice.Group, Subs);
    }
    const TTestChoice Resolved = ResolveTestChoice(Selection, Groups ? &*Groups : nullptr, Query);
    Tests.Time = Resolved.Time;
    Tests.Baseline = Resolved.Baseline;
    Tests.Rows = AnalyteTests(*Study.Matrix(), Selection, Tests.Analytes, *Groups, Resolved);
    // q is adjusted over all rows before the sort by p, which sets the order that names and tables
    // follow.
    AdjustQ(Tests.Rows);
    SortByP(Tests.Rows);
    return Tests;
}

std::vector<std::vector<int>> DifferingTimes(const TShownStudy& Study, TVolcanoChoice Choice)
{
    std::vector<std::vector<int>> Differ;
    if (!Choice.Compare || !Study.Times())
        return Differ;
    const QStringList Times = *Study.Times();
    // With no baseline chosen, position 0 is the baseline.
    const int Baseline = Choice.Baseline ? TimePosition(Times, *Choice.Baseline) : 0;
    try {
        for (int Time = 0; Time < Times.size(); ++Time) {
            if (Time == Baseline)
                continue;
            // Choice is taken by value, so setting its time here leaves the caller's choice as it
            // was.
            Choice.Time = Times[Time];
            const TVolcanoTests Tests = VolcanoTestsOf(Study, Choice);
            // Differ has one list per analyte, and each list holds the time positions where that
            // analyte differs, in the order the times are tested.
            Differ.resize(std::size_t(Tests.Analytes.size()));
            for (const TAnalyteTest& Row : Tests.Rows)
                if (Row.Q < TVolcanoTests::Level)
                    Differ[std::size_t(Row.Analyte)].push_back(Tests.Time);
        }
    } catch (const EUnknownChoice&) {
        // A comparison the study cannot make marks nothing; the volcano says why.
        return {};
    }
    return Differ;
}
