/*
 * Turns a test query into a table of per-analyte test results. Query names become positions once
 * per investigator, because each has its own time points and subjects. The tests for each data
 * type go into one row list, and each row carries an index to the investigator, data type and time
 * list it came from. Then q is adjusted and the rows are sorted by p across the whole table, and
 * the text is built in memory and written in one step.
 */
#include "matrix/table/TestTable.h"

#include "matrix/DrawnSeries.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/OverviewCells.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/TableOutput.h"

#include <QLocale>
#include <cmath>

namespace {

// Missing values (NaN) show as NA; any other value uses the shortest text that reads back as the
// same double.
QString Number(double Value)
{
    return std::isnan(Value) ? QStringLiteral("NA")
                             : QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

int TimeChosen(const QStringList& Times, const QString& Option, const QString& Name)
{
    // A negative position means the name is not among Times; the error lists the study's time
    // points.
    const int Position = TimePosition(Times, Name);
    if (Position < 0)
        throw EUnknownChoice(QStringLiteral("%1: unknown time point \"%2\" (the study has: %3)")
                                 .arg(Option, Name, Times.join(QStringLiteral(", "))));
    return Position;
}

int GroupChosen(const TSubjectGroups& Groups, const QString& Name)
{
    const qsizetype Position = Groups.Groups().indexOf(Name);
    if (Position < 0)
        throw EUnknownChoice(QStringLiteral("--compare: unknown group \"%1\" (the groups are: %2)")
                                 .arg(Name, Groups.Groups().join(QStringLiteral(", "))));
    return int(Position);
}

// Where the rows of one investigator and data type came from; each row's Part indexes the vector
// of these, and Times keeps that investigator's time order so a row's time position can be named.
struct TPart
{
    QString User;
    QString Mode;
    QStringList Times;
};

void AddUser(const TFeatureMatrix& Matrix, const TGroupsTable* Table, const TTestQuery& Query,
    const QStringList& Modes, const QStringList& Analytes, const QString& User, std::vector<TPart>& Parts,
    std::vector<TAnalyteTest>& Rows)
{
    TPlotSelection Selection;
    Selection.User = User;
    Matrix.GetCopyList(Selection.Reps, User);
    Matrix.GetTimeList(Selection.Times, User);
    SortByTime(Selection.Times);
    QStringList Subs;
    Matrix.GetSubjectList(Subs, User);
    // Without a groups table every subject falls into one group, but ResolveTestChoice still gets
    // null so that --compare is refused.
    const TSubjectGroups Groups = Table ? TSubjectGroups(*Table, Subs) : AllSubjectsGroup(Subs);
    const TTestChoice Choice = ResolveTestChoice(Selection, Table ? &Groups : nullptr, Query);
    for (const QString& Mode : Modes) {
        Selection.Mode = Mode;
        std::vector<TAnalyteTest> Part = AnalyteTests(Matrix, Selection, Analytes, Groups, Choice);
        // Each row is tagged with the index this part will take, which is why the part is pushed
        // only after the rows.
        for (TAnalyteTest& Row : Part)
            Row.Part = int(Parts.size());
        Rows.insert(Rows.end(), Part.begin(), Part.end());
        Parts.push_back({User, Mode, Selection.Times});
    }
}

} // namespace

TTestChoice ResolveTestChoice(
    const TPlotSelection& Selection, const TSubjectGroups* Groups, const TTestQuery& Query)
{
    TTestChoice Choice;
    Choice.Method = Query.Method;
    Choice.Values = Query.Values;
    if (Query.Compare) {
        if (!Groups)
            throw EUnknownChoice(QStringLiteral("--compare needs a groups table: name one with --groups"));
        Choice.Compare
            = {GroupChosen(*Groups, Query.Compare->first), GroupChosen(*Groups, Query.Compare->second)};
        if (Choice.Compare->first == Choice.Compare->second)
            throw EUnknownChoice(QStringLiteral("--compare needs two different groups"));
    }
    if (Query.Baseline)
        Choice.Baseline = TimeChosen(Selection.Times, QStringLiteral("--baseline"), *Query.Baseline);
    if (Query.Time)
        Choice.Time = TimeChosen(Selection.Times, QStringLiteral("--time"), *Query.Time);
    // When group values are compared, the time point may be the baseline itself; a change measured
    // at the baseline is refused.
    const bool Values = Choice.Compare && Choice.Values;
    if (!Values && Choice.Time >= 0 && Choice.Time == Choice.Baseline)
        throw EUnknownChoice(QStringLiteral("--time %1 is the baseline: a change needs another time point")
                                 .arg(Selection.Times[Choice.Time]));
    return Choice;
}

const QStringList& TestColumnNames(bool Compare)
{
    static const QStringList Change {
        "investigator", "data_type", "analyte", "group", "time", "n", "log2_change", "statistic", "p", "q"};
    static const QStringList Between {"investigator", "data_type", "analyte", "time", "n", "n_a", "n_b",
        "difference", "statistic", "p", "q"};
    return Compare ? Between : Change;
}

QStringList TestFields(const TAnalyteTest& Row, const QString& User, const QString& Mode,
    const QStringList& Analytes, const QStringList& Times, bool Compare)
{
    // Analytes.value gives an empty string for an index out of range instead of failing.
    QStringList Fields {User, Mode, Analytes.value(Row.Analyte)};
    if (!Compare)
        Fields << Row.Group;
    Fields << Times.value(Row.Time) << QString::number(Row.N);
    if (Compare)
        Fields << QString::number(Row.NA) << QString::number(Row.NB);
    Fields << Number(Row.Change) << Number(Row.Result.Statistic) << Number(Row.Result.P) << Number(Row.Q);
    return Fields;
}

void WriteTestTable(
    const TFeatureMatrix& Matrix, const TGroupsTable* Groups, const TTestQuery& Query, QIODevice& Out)
{
    QStringList Users, Modes, Analytes;
    Matrix.GetUserList(Users);
    Matrix.GetModeList(Modes);
    Matrix.GetAnalyteList(Analytes);
    // Narrows each list to the investigator or data type the query names, if it names one.
    Users = TableOutput::Chosen(Query.User, Users);
    Modes = TableOutput::Chosen(Query.Mode, Modes);
    std::vector<TPart> Parts;
    std::vector<TAnalyteTest> Rows;
    for (const QString& User : Users)
        AddUser(Matrix, Groups, Query, Modes, Analytes, User, Parts, Rows);
    // Adjustment runs over the rows of all investigators and data types together, before they are
    // reordered by p.
    AdjustQ(Rows);
    SortByP(Rows);
    const bool Compare = Query.Compare.has_value();
    QByteArray Text = TableOutput::Line(Query.Format, TestColumnNames(Compare));
    for (const TAnalyteTest& Row : Rows) {
        // Row.Time is a position in its own investigator's time list, so the row's part supplies
        // the names for that row.
        const TPart& Part = Parts[std::size_t(Row.Part)];
        Text += TableOutput::Line(
            Query.Format, TestFields(Row, Part.User, Part.Mode, Analytes, Part.Times, Compare));
    }
    TableOutput::Write(Out, Text);
}
