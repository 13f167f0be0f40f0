/*
 * Writes the table of the points the charts draw, either for a whole matrix or for one chart at a
 * time. WriteMeansTable narrows the investigators and data types to the query and writes the
 * header. For each investigator, WriteUser then builds one TPlotSelection with every copy and the
 * mean shown. For each subject, data type and analyte it asks DrawnSeries for the chart's series
 * and writes them with MeansLines. Time points that could not be read as times are gathered in
 * Unread across investigators and returned. MeansTimePoints lists the time points a TimeOrder may
 * name, without writing.
 */
#include "matrix/table/MeansTable.h"

#include "matrix/FeatureMatrix.h"
#include "matrix/TimeOrder.h"
#include "matrix/table/TableOutput.h"
#include "matrix/table/TableText.h"

#include <QIODevice>
#include <QSet>

namespace {

using TableOutput::Chosen;
using TableOutput::Field;
using TableOutput::Write;

char Separator(TTableFormat Format)
{
    return Format == TTableFormat::Tsv ? '\t' : ',';
}

// The names that hold for every investigator: the chosen data types and all analytes.
struct TStudyNames
{
    QStringList Modes;
    QStringList Analytes;
};

// Only the bar column changes name. With SD it stays "sigma"; otherwise "sigma" is replaced by
// BarsName, which relies on "sigma" being among MeansColumnNames.
QStringList ColumnNames(TErrorBars Bars)
{
    QStringList Names = MeansColumnNames();
    if (Bars != TErrorBars::SD)
        Names.replace(Names.indexOf(QStringLiteral("sigma")), BarsName(Bars));
    return Names;
}

// An empty field where the point has no bar, so sigma, low and high stay blank together.
QByteArray BarField(const TPlotValue& Point, float Value)
{
    return Point.HasBar() ? TableText::FormatFloat(Value) : QByteArray();
}

// The lines of every chart of one investigator; Unread gets the time points shown last.
void WriteUser(const TFeatureMatrix& Matrix, const TMeansQuery& Query, const TStudyNames& Names,
    const QString& User, QIODevice& Out, QStringList& Unread)
{
    QStringList Subs;
    Matrix.GetSubjectList(Subs, User);
    TPlotSelection Selection;
    Selection.User = User;
    Matrix.GetCopyList(Selection.Reps, User);
    Matrix.GetTimeList(Selection.Times, User);
    // SortByTime puts Times in time order and returns the points it could not read, which come
    // last; they join Unread once each, across investigators. A TimeOrder replaces that order, and
    // then nothing is added to Unread.
    const QStringList Last = SortByTime(Selection.Times);
    if (Query.TimeOrder.isEmpty()) {
        for (const QString& Time : Last)
            if (!Unread.contains(Time))
                Unread.append(Time);
    } else {
        Selection.Times = OrderedAs(Selection.Times, Query.TimeOrder);
    }
    Selection.CopyShown.assign(static_cast<std::size_t>(Selection.Reps.size()), true);
    Selection.MeanShown = true;
    Selection.Scale = Query.Scale;
    Selection.Bars = Query.Bars;
    // User, copies, times, scale and bars stay fixed for the investigator; only Mode changes
    // inside these loops.
    for (const QString& Sub : Subs) {
        for (const QString& Mode : Names.Modes) {
            Selection.Mode = Mode;
            for (const QString& Analyte : Names.Analytes)
                Write(Out,
                    MeansLines(
                        Query.Format, Selection, Sub, Analyte, DrawnSeries(Matrix, Selection, Sub, Analyte)));
        }
    }
}

} // namespace

const QStringList& MeansColumnNames()
{
    static const QStringList Names {"investigator", "subject", "data_type", "analyte", "time", "copy", "y",
        "sigma", "count", "low", "high"};
    return Names;
}

QByteArray MeansHeader(TTableFormat Format)
{
    return TableOutput::Line(Format, MeansColumnNames());
}

QByteArray MeansHeader(TTableFormat Format, TValueScale Scale, TErrorBars Bars, TTimeAxis Axis)
{
    QStringList Names = ColumnNames(Bars);
    // E.g. Log with SEM bars and the time axis to scale gives time, hours, ..., log10_y,
    // log10_sem, count, log10_low, log10_high.
    if (Axis == TTimeAxis::Scale)
        Names.insert(Names.indexOf(QStringLiteral("time")) + 1, QStringLiteral("hours"));
    if (Scale == TValueScale::Log)
        for (QString& Name : Names)
            if (Name == u"y" || Name == u"sigma" || Name == BarsName(Bars) || Name == u"low"
                || Name == u"high")
                Name.prepend(QStringLiteral("log10_"));
    return TableOutput::Line(Format, Names);
}

QByteArray MeansLines(TTableFormat Format, const TPlotSelection& Selection, const QString& Sub,
    const QString& Analyte, const std::vector<TDrawnSeries>& Series)
{
    const char Sep = Separator(Format);
    // The four chart fields and their separators are built once and start every line.
    const QByteArray Chart = Field(Format, Selection.User) + Sep + Field(Format, Sub) + Sep
        + Field(Format, Selection.Mode) + Sep + Field(Format, Analyte) + Sep;
    QByteArray Lines;
    for (const TDrawnSeries& Drawn : Series) {
        const QByteArray Copy = Field(Format, SeriesName(Selection, Drawn));
        for (const TDrawnPoint& Point : Drawn.Points) {
            // Point.Time is a position in Selection.Times. When the axis is drawn to scale, the
            // hours follow with 15 significant digits.
            Lines += Chart + Field(Format, Selection.Times.value(Point.Time)) + Sep;
            if (Selection.Axis == TTimeAxis::Scale)
                Lines
                    += QByteArray::number(*Selection.Hours.at(static_cast<std::size_t>(Point.Time)), 'g', 15)
                    + Sep;
            // The sigma column takes the bar's length above the point; low and high take its drawn
            // ends.
            Lines += Copy + Sep + TableText::FormatFloat(Point.Plotted.Y) + Sep
                + BarField(Point.Plotted, Point.Plotted.Above) + Sep
                + QByteArray::number(Point.Measured.Count) + Sep
                + BarField(Point.Plotted, Point.Plotted.Low()) + Sep
                + BarField(Point.Plotted, Point.Plotted.High()) + '\n';
        }
    }
    return Lines;
}

QStringList WriteMeansTable(const TFeatureMatrix& Matrix, const TMeansQuery& Query, QIODevice& Out)
{
    QStringList Users;
    TStudyNames Names;
    Matrix.GetUserList(Users);
    Matrix.GetModeList(Names.Modes);
    Matrix.GetAnalyteList(Names.Analytes);
    Users = Chosen(Query.User, Users);
    Names.Modes = Chosen(Query.Mode, Names.Modes);
    // The table's numbers are named as they always were on either scale; only the bars rename.
    Write(Out, TableOutput::Line(Query.Format, ColumnNames(Query.Bars)));
    QStringList Unread;
    for (const QString& User : Users)
        WriteUser(Matrix, Query, Names, User, Out, Unread);
    return Unread;
}

// Each investigator's points come in its own time order, and a point an earlier investigator gave
// is not repeated, so the list follows first appearance.
QStringList MeansTimePoints(const TFeatureMatrix& Matrix, const TMeansQuery& Query)
{
    QStringList Users;
    Matrix.GetUserList(Users);
    QStringList All;
    QSet<QString> Seen;
    for (const QString& User : Chosen(Query.User, Users)) {
        QStringList Times;
        Matrix.GetTimeList(Times, User);
        SortByTime(Times);
        for (const QString& Time : Times)
            if (!Seen.contains(Time)) {
                Seen.insert(Time);
                All.append(Time);
            }
    }
    return All;
}
