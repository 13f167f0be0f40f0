/*
 * Writes the tab-separated group summary of a matrix. For each chosen investigator it groups that
 * investigator's subjects by the groups table. Then, for each chosen data type and every analyte,
 * GroupSummary computes the group lines and SummaryLines writes one line per group and time point.
 * AllSubjects gathers the subjects of all investigators, in order of first appearance, for the
 * unknown-subject warning.
 */
#include "matrix/table/SummaryTable.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/TableOutput.h"
#include "matrix/table/TableText.h"

#include <QIODevice>
#include <QSet>

namespace {

QByteArray Field(const QString& Name)
{
    return TableText::Escape(Name).toUtf8();
}

using TableOutput::Chosen;
using TableOutput::Write;

void WriteUser(const TFeatureMatrix& Matrix, const TGroupsTable& Table, const TSummaryQuery& Query,
    const QString& User, QIODevice& Out)
{
    QStringList Subs, Modes, Analytes;
    Matrix.GetSubjectList(Subs, User);
    Matrix.GetModeList(Modes);
    Matrix.GetAnalyteList(Analytes);
    // Groups are built per investigator from its own subjects, so a group's position can differ
    // between investigators.
    const TSubjectGroups Groups(Table, Subs);
    TPlotSelection Selection;
    Selection.User = User;
    Matrix.GetCopyList(Selection.Reps, User);
    Matrix.GetTimeList(Selection.Times, User);
    // Times are sorted in place, and SummaryLines reads each point's time as a position in this
    // sorted list.
    SortByTime(Selection.Times);
    Selection.Scale = Query.Scale;
    for (const QString& Mode : Chosen(Query.Mode, Modes)) {
        Selection.Mode = Mode;
        for (const QString& Analyte : Analytes)
            Write(Out,
                SummaryLines(Selection, Analyte, Groups, GroupSummary(Matrix, Selection, Groups, Analyte)));
    }
}

} // namespace

QByteArray SummaryHeader()
{
    return "investigator\tdata_type\tanalyte\tgroup\ttime\tn\tmean\tsem\n";
}

QByteArray SummaryLines(const TPlotSelection& Selection, const QString& Analyte, const TSubjectGroups& Groups,
    const std::vector<TGroupLine>& Lines)
{
    const QByteArray Chart
        = Field(Selection.User) + '\t' + Field(Selection.Mode) + '\t' + Field(Analyte) + '\t';
    QByteArray Text;
    for (const TGroupLine& Line : Lines) {
        const QByteArray Group = Field(Groups.Groups().value(Line.Group)) + '\t';
        for (const TGroupPoint& Point : Line.Points) {
            // Mean and sem are narrowed to float for their shortest form. A point without a bar,
            // such as a group of one subject, gets NA.
            Text += Chart + Group + Field(Selection.Times.value(Point.Time)) + '\t'
                + QByteArray::number(Point.N) + '\t' + TableText::FormatFloat(static_cast<float>(Point.Mean))
                + '\t'
                + (Point.HasBar() ? TableText::FormatFloat(static_cast<float>(Point.Sem)) : QByteArray("NA"))
                + '\n';
        }
    }
    return Text;
}

void WriteSummaryTable(
    const TFeatureMatrix& Matrix, const TGroupsTable& Table, const TSummaryQuery& Query, QIODevice& Out)
{
    QStringList Users, Modes;
    Matrix.GetUserList(Users);
    Matrix.GetModeList(Modes);
    Users = Chosen(Query.User, Users);
    // Called for its check alone: an unknown data type raises before the header is written, and
    // WriteUser narrows the list again.
    Chosen(Query.Mode, Modes);
    Write(Out, SummaryHeader());
    for (const QString& User : Users)
        WriteUser(Matrix, Table, Query, User, Out);
}

QStringList AllSubjects(const TFeatureMatrix& Matrix)
{
    QStringList Users, All, Subs;
    QSet<QString> Seen;
    Matrix.GetUserList(Users);
    for (const QString& User : Users) {
        Matrix.GetSubjectList(Subs, User);
        for (const QString& Sub : Subs) {
            if (!Seen.contains(Sub)) {
                Seen.insert(Sub);
                All.append(Sub);
            }
        }
    }
    return All;
}
