/*
 * Builds the log2-change table. For each chosen investigator and data type, and each compared time
 * point, OverviewCells gives a grid of analyte rows by subject columns, and every computed cell
 * becomes one line. Lines from all charts are gathered first. They are then ordered by absolute
 * change, largest first, cut to Query.Top, and written after the header in one write. Time points
 * are put in time order before the Baseline and Time names are resolved, so positions refer to
 * that order.
 */
#include "matrix/table/ChangesTable.h"

#include "matrix/DrawnSeries.h"
#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/NameMatch.h"
#include "matrix/OverviewCells.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/TableOutput.h"
#include "matrix/table/TableText.h"

#include <QIODevice>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

struct TChangeLine
{
    double Size = 0;
    QStringList Fields;
};

using TableOutput::Chosen;

// Resolves a time name to its position in Times, or returns Default when none is named. An unknown
// name throws, with Times passed to the message.
int ChosenTime(const QStringList& Times, const std::optional<QString>& Name, int Default)
{
    if (!Name)
        return Default;
    const int Position = TimePosition(Times, *Name);
    if (Position < 0)
        throw EListError(UnknownNameMessage(QStringLiteral("Unknown Time Point"), *Name, Times));
    return Position;
}

QString Number(double Value)
{
    return QString::number(Value, 'g', QLocale::FloatingPointShortest);
}

// The computed cells of one investigator and data type at one time point.
void AddCells(const TPlotSelection& Selection, const QStringList& Analytes, const QStringList& Subs,
    const TOverviewCells& Cells, std::vector<TChangeLine>& Lines)
{
    for (int Row = 0; Row < Cells.Rows; ++Row)
        for (int Col = 0; Col < Cells.Cols; ++Col) {
            const TOverviewCell& Cell = Cells.At(Row, Col);
            if (!Cell.Computed())
                continue;
            // Size is the absolute change, so large falls and large rises rank together. Row and
            // Col index Analytes and Subs exactly as they were given to OverviewCells.
            Lines.push_back({std::fabs(Cell.Value),
                {Selection.User, Selection.Mode, Analytes[Row], Subs[Col], Selection.Times[Cell.Baseline],
                    Selection.Times[Cell.Time],
                    QString::fromUtf8(TableText::FormatFloat(Cell.BaselineMean.Y)),
                    QString::fromUtf8(TableText::FormatFloat(Cell.TimeMean.Y)), Number(Cell.Value)}});
        }
}

void AddUser(const TFeatureMatrix& Matrix, const TChangesQuery& Query, const QStringList& Modes,
    const QStringList& Analytes, const QString& User, std::vector<TChangeLine>& Lines)
{
    TPlotSelection Selection;
    Selection.User = User;
    Matrix.GetCopyList(Selection.Reps, User);
    Matrix.GetTimeList(Selection.Times, User);
    SortByTime(Selection.Times);
    QStringList Subs;
    Matrix.GetSubjectList(Subs, User);
    TOverviewChoice Choice;
    // Baseline defaults to the earliest time point; a Time of -1 means no single time point was
    // named.
    Choice.Baseline = ChosenTime(Selection.Times, Query.Baseline, 0);
    const int Time = ChosenTime(Selection.Times, Query.Time, -1);
    for (const QString& Mode : Modes) {
        Selection.Mode = Mode;
        for (int T = 0; T < Selection.Times.size(); ++T) {
            // With a Time named, only that point is compared, even when it equals the baseline;
            // otherwise every point but the baseline is. Example: four times, baseline 0 and no
            // Time give T = 1, 2, 3.
            if (Time >= 0 ? T != Time : T == Choice.Baseline)
                continue;
            Choice.Time = T;
            AddCells(
                Selection, Analytes, Subs, OverviewCells(Matrix, Selection, Analytes, Subs, Choice), Lines);
        }
    }
}

} // namespace

const QStringList& ChangesColumnNames()
{
    static const QStringList Names {"investigator", "data_type", "analyte", "subject", "baseline", "time",
        "mean_baseline", "mean_time", "log2_change"};
    return Names;
}

void WriteChangesTable(const TFeatureMatrix& Matrix, const TChangesQuery& Query, QIODevice& Out)
{
    QStringList Users;
    QStringList Modes;
    QStringList Analytes;
    Matrix.GetUserList(Users);
    Matrix.GetModeList(Modes);
    Matrix.GetAnalyteList(Analytes);
    Users = Chosen(Query.User, Users);
    Modes = Chosen(Query.Mode, Modes);
    std::vector<TChangeLine> Lines;
    for (const QString& User : Users)
        AddUser(Matrix, Query, Modes, Analytes, User, Lines);
    // stable_sort keeps lines of equal size in the order they were gathered: investigator, data
    // type, time, analyte, subject.
    std::stable_sort(Lines.begin(), Lines.end(),
        [](const TChangeLine& A, const TChangeLine& B) { return A.Size > B.Size; });
    // A negative Top keeps every line; a Top of 0 leaves only the header.
    if (Query.Top >= 0 && std::size_t(Query.Top) < Lines.size())
        Lines.resize(std::size_t(Query.Top));
    QByteArray Text = TableOutput::Line(Query.Format, ChangesColumnNames());
    for (const TChangeLine& Line : Lines)
        Text += TableOutput::Line(Query.Format, Line.Fields);
    TableOutput::Write(Out, Text);
}
