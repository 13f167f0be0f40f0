#include "matrix/table/MeansTable.h"

#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/table/TableText.h"

#include <QIODevice>
#include <algorithm>

namespace {

// Quoted when it holds a separator, a quote or a line break; a tab counts too, since spreadsheets
// often split at tabs when they take in text.
QByteArray CsvField(const QString& Name)
{
    QByteArray text = Name.toUtf8();
    if (std::none_of(
            text.begin(), text.end(), [](char c) { return QByteArrayView(",\"\n\r\t").contains(c); }))
        return text;
    return '"' + text.replace('"', "\"\"") + '"';
}

QByteArray Field(TTableFormat Format, const QString& Name)
{
    return Format == TTableFormat::Tsv ? TableText::Escape(Name).toUtf8() : CsvField(Name);
}

char Separator(TTableFormat Format)
{
    return Format == TTableFormat::Tsv ? '\t' : ',';
}

QByteArray JoinFields(TTableFormat Format, const QStringList& Names)
{
    QByteArrayList fields;
    for (const QString& name : Names)
        fields.append(Field(Format, name));
    return fields.join(Separator(Format));
}

void Write(QIODevice& Out, const QByteArray& Text)
{
    if (Out.write(Text) != Text.size())
        throw EStreamError(MatrixMessage::StreamWrite);
}

QStringList Chosen(const std::optional<QString>& Name, const QStringList& All)
{
    if (!Name)
        return All;
    if (!All.contains(*Name))
        throw EListError(MatrixMessage::ItemNotFound);
    return {*Name};
}

// The names that hold for every investigator: the chosen data types and all analytes.
struct TStudyNames
{
    QStringList Modes;
    QStringList Analytes;
};

// The lines of every chart of one investigator.
void WriteUser(const TFeatureMatrix& Matrix, const TMeansQuery& Query, const TStudyNames& Names,
    const QString& User, QIODevice& Out)
{
    QStringList subs;
    Matrix.GetSubjectList(subs, User);
    TPlotSelection selection;
    selection.User = User;
    Matrix.GetCopyList(selection.Reps, User);
    Matrix.GetTimeList(selection.Times, User);
    selection.CopyShown.assign(static_cast<std::size_t>(selection.Reps.size()), true);
    selection.MeanShown = true;
    selection.Scale = Query.Scale;
    for (const QString& sub : subs) {
        for (const QString& mode : Names.Modes) {
            selection.Mode = mode;
            for (const QString& analyte : Names.Analytes)
                Write(Out,
                    MeansLines(
                        Query.Format, selection, sub, analyte, DrawnSeries(Matrix, selection, sub, analyte)));
        }
    }
}

} // namespace

const QStringList& MeansColumnNames()
{
    static const QStringList Names {
        "investigator", "subject", "data_type", "analyte", "time", "copy", "y", "sigma", "count"};
    return Names;
}

QByteArray MeansHeader(TTableFormat Format)
{
    return JoinFields(Format, MeansColumnNames()) + '\n';
}

QByteArray MeansLines(TTableFormat Format, const TPlotSelection& Selection, const QString& Sub,
    const QString& Analyte, const std::vector<TDrawnSeries>& Series)
{
    const char sep = Separator(Format);
    const QByteArray chart = Field(Format, Selection.User) + sep + Field(Format, Sub) + sep
        + Field(Format, Selection.Mode) + sep + Field(Format, Analyte) + sep;
    QByteArray lines;
    for (const TDrawnSeries& s : Series) {
        const QByteArray copy = Field(Format, SeriesName(Selection, s));
        for (const TDrawnPoint& p : s.Points) {
            lines += chart + Field(Format, Selection.Times.value(p.Time)) + sep + copy + sep
                + TableText::FormatFloat(p.Plotted.Y) + sep + TableText::FormatFloat(p.Plotted.E) + sep
                + QByteArray::number(p.Measured.Count) + '\n';
        }
    }
    return lines;
}

void WriteMeansTable(const TFeatureMatrix& Matrix, const TMeansQuery& Query, QIODevice& Out)
{
    QStringList users;
    TStudyNames names;
    Matrix.GetUserList(users);
    Matrix.GetModeList(names.Modes);
    Matrix.GetAnalyteList(names.Analytes);
    users = Chosen(Query.User, users);
    names.Modes = Chosen(Query.Mode, names.Modes);
    Write(Out, MeansHeader(Query.Format));
    for (const QString& user : users)
        WriteUser(Matrix, Query, names, user, Out);
}
