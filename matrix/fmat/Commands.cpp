/*
 * Carries out the fmat commands. Each Run function checks its options, loads the study through
 * LoadMatrix (a .fmat file or a point table, chosen by suffix), and matches investigator and data
 * type names against the study's own lists where it does so. It then hands a query to a table
 * writer that prints to standard output. Matrix errors are rethrown as EToolError naming the file
 * they concern: the study, the groups table, the output, or "<stdout>". Warnings go to standard
 * error as "fmat: warning: ..." lines, while import and generate write a study with SaveToFile
 * instead.
 */
#include "matrix/fmat/Commands.h"

#include "matrix/Errors.h"
#include "matrix/FeatureMatrix.h"
#include "matrix/NameMatch.h"
#include "matrix/StudyGenerator.h"
#include "matrix/TimeOrder.h"
#include "matrix/stats/Kinetics.h"
#include "matrix/table/ChangesTable.h"
#include "matrix/table/GroupsTable.h"
#include "matrix/table/MeansTable.h"
#include "matrix/table/SummaryTable.h"
#include "matrix/table/TableDump.h"
#include "matrix/table/TableImport.h"
#include "matrix/table/TableText.h"
#include "matrix/table/TestTable.h"
#include <QFile>
#include <QSet>
#include <cstdio>

namespace {

// Runs Step and names File in any matrix error it raises.
template<class TStep> void OnFile(const QString& File, TStep&& Step)
{
    // The study-file error is handled first and keeps the file name it carries, so a problem in
    // that file is not reported against File.
    try {
        Step();
    } catch (const EStudyFileError& Error) {
        throw EToolError(Error.FileName, Error.Message.toStdString());
    } catch (const EMatrixError& Error) {
        throw EToolError(File, Error.what());
    }
}

// Messages show "<stdin>" for "-", the name ReadInput uses for standard input.
QString DisplayName(const QString& File)
{
    return File == "-" ? QStringLiteral("<stdin>") : File;
}

void WriteOut(const QByteArray& Text)
{
    // Wraps the process's standard output handle in a QFile so the text goes out as raw bytes.
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    Out.write(Text);
}

// The bytes of a file, or of standard input for "-".
QByteArray ReadInput(const QString& Input)
{
    QFile In(Input);
    // For "-", standard input is opened as a handle; any other name is opened as a path. The open
    // error names the file as given, while a read error below uses DisplayName.
    const bool Opened = Input == "-" ? In.open(stdin, QIODevice::ReadOnly) : In.open(QIODevice::ReadOnly);
    if (!Opened)
        throw EToolError(
            Input, QStringLiteral("Cannot open file \"%1\". %2").arg(Input, In.errorString()).toStdString());
    const QByteArray Text = In.readAll();
    // readAll does not throw, so a failure partway through a read only shows up in error()
    // afterwards.
    if (In.error() != QFileDevice::NoError)
        throw EToolError(DisplayName(Input), In.errorString().toStdString());
    return Text;
}

// A ".fmat" file, or a point table by its suffix, as the viewer reads them.
TFeatureMatrix LoadMatrix(const QString& File, TLoadWarning& Warning)
{
    TFeatureMatrix Matrix;
    // A table file is read whole first, so an unreadable file fails in ReadInput before
    // ImportTable runs. Only the .fmat path sets Warning; after a table import it keeps the value
    // the caller passed in.
    if (IsTableFile(File)) {
        const QByteArray Text = ReadInput(File);
        OnFile(File, [&] { ImportTable(Text, Matrix); });
    } else {
        OnFile(File, [&] { Warning = Matrix.LoadFromFile(File); });
    }
    return Matrix;
}

TFeatureMatrix LoadMatrix(const QString& File)
{
    // For commands that do not report load warnings.
    TLoadWarning Ignored = TLoadWarning::None;
    return LoadMatrix(File, Ignored);
}

void PrintWarning(TLoadWarning Warning, const QString& File, const TFeatureMatrix& Matrix)
{
    // Nothing is printed for None. Otherwise LastPointText of the loaded matrix is passed along
    // for the message.
    if (Warning != TLoadWarning::None)
        std::fputs(("fmat: warning: " + LoadWarningText(Warning, File, LastPointText(Matrix)) + '\n')
                       .toUtf8()
                       .constData(),
            stderr);
}

// A name given with an option as the study spells it (letter case may differ when only one name
// matches); one the study lacks is named with the study's names, as the viewer does.
QString StudyName(const QString& File, const QStringList& Names, const QString& Given, const QString& Message)
{
    // FindName gives a position, or a negative value when nothing matches. Returning Names[At]
    // rather than Given hands on the study's own spelling.
    const qsizetype At = FindName(Names, Given);
    if (At < 0)
        throw EToolError(File, UnknownNameMessage(Message, Given, Names).toStdString());
    return Names[At];
}

// Recurses through the nested maps until it reaches a TReplicate, whose Count is its number of
// points, and sums on the way back up. For example, a map holding replicates of 3 and 4 points
// gives 7.
template<class TMap> qint64 PointsBelow(const TMap& Map)
{
    if constexpr (std::is_same_v<TMap, TReplicate>) {
        return Map.Count();
    } else {
        qint64 Points = 0;
        for (const auto& Entry : Map)
            Points += PointsBelow(Entry.Value);
        return Points;
    }
}

// The names of one investigator as info shows them.
struct TInfo
{
    QString User;
    QStringList Subjects, Modes, Analytes, Copies, Times;
    QStringList ChartTimes; // Times in the order the viewer's charts show them
    // Points under this investigator alone; InfoAsText prints the total for the whole file
    // separately.
    qint64 Points = 0;
};

// Data types and analytes are listed for the whole study, while subjects, copies and times are
// listed for User. ChartTimes is a sorted copy, so Times keeps the order the matrix gives.
TInfo Describe(const TFeatureMatrix& Matrix, const QString& User)
{
    TInfo Info;
    Info.User = User;
    Matrix.GetSubjectList(Info.Subjects, User);
    Matrix.GetModeList(Info.Modes);
    Matrix.GetAnalyteList(Info.Analytes);
    Matrix.GetCopyList(Info.Copies, User);
    Matrix.GetTimeList(Info.Times, User);
    Info.ChartTimes = Info.Times;
    SortByTime(Info.ChartTimes);
    Info.Points = PointsBelow(Matrix.At(User));
    return Info;
}

// Gives one line per name, such as "subject\tA\nsubject\tB\n" for Kind "subject" and names A and
// B. An empty list gives empty text.
QByteArray TsvLines(const char* Kind, const QStringList& Names)
{
    QByteArray Text;
    for (const QString& Name : Names)
        Text += Kind + ('\t' + TableText::Escape(Name).toUtf8()) + '\n';
    return Text;
}

// For example, Title "Subjects" with names A and B gives "Subjects (2): A, B".
QByteArray TextLine(const char* Title, const QStringList& Names)
{
    QStringList Escaped;
    for (const QString& Name : Names)
        Escaped.append(TableText::Escape(Name));
    return QStringLiteral("%1 (%2): %3\n").arg(Title).arg(Names.size()).arg(Escaped.join(", ")).toUtf8();
}

// The investigator lines are always written. The other lines are written only when one
// investigator was described, and the TSV form carries no point counts.
QByteArray InfoAsTsv(const QStringList& Users, const std::optional<TInfo>& Info)
{
    QByteArray Text = TsvLines("investigator", Users);
    if (Info) {
        Text += TsvLines("subject", Info->Subjects) + TsvLines("data_type", Info->Modes)
            + TsvLines("analyte", Info->Analytes) + TsvLines("copy", Info->Copies)
            + TsvLines("time", Info->Times);
    }
    return Text;
}

QByteArray InfoAsText(
    const TFeatureMatrix& Matrix, const QStringList& Users, const std::optional<TInfo>& Info)
{
    // When there are no investigators, the text form still writes this line with a count of 0,
    // followed by the file's point total.
    QByteArray Text = TextLine("Investigators", Users);
    if (Info) {
        Text += "Investigator " + TableText::Escape(Info->User).toUtf8() + ":\n  "
            + TextLine("Subjects", Info->Subjects) + "  " + TextLine("Data types", Info->Modes) + "  "
            + TextLine("Analytes", Info->Analytes) + "  " + TextLine("Copies", Info->Copies) + "  "
            + TextLine("Time points", Info->Times) + "  "
            + TextLine("Time points in chart order", Info->ChartTimes)
            + "  Points: " + QByteArray::number(Info->Points) + '\n';
    }
    return Text + "Points in the file: " + QByteArray::number(PointsBelow(Matrix)) + '\n';
}

// A time point the study lacks is most likely mistyped: the error lists those it has.
void CheckTimeOrder(const TFeatureMatrix& Matrix, const TMeansQuery& Query)
{
    // An empty order asks for nothing to check.
    if (Query.TimeOrder.isEmpty())
        return;
    // The known names are those of the query's own investigator and data type, so a name found
    // only under another investigator is refused.
    const QStringList Times = MeansTimePoints(Matrix, Query);
    const QSet<QString> Known(Times.begin(), Times.end());
    // Omit keeps main from printing the usage text after this message.
    for (const QString& Name : Query.TimeOrder)
        if (!Known.contains(Name))
            throw EUsageError(QStringLiteral("--time-order: unknown time point \"%1\" (the study has: %2)")
                                  .arg(Name, Times.join(QStringLiteral(", "))),
                EUsageError::TUsage::Omit);
}

} // namespace

int RunInfo(const TArguments& Args)
{
    // The format is checked before the file is read, so a bad value fails without touching the
    // file.
    const QString Format = Args.Option("--format", "text");
    if (Format != "text" && Format != "tsv")
        throw EUsageError("--format must be text or tsv");
    const QString File = Args.Positional[0];
    TLoadWarning Warning = TLoadWarning::None;
    const TFeatureMatrix Matrix = LoadMatrix(File, Warning);
    PrintWarning(Warning, File, Matrix);
    QStringList Users;
    Matrix.GetUserList(Users);
    std::optional<TInfo> Info;
    // One investigator is described when one is named or when the study has any. With none named,
    // the first in the study's list is used. Naming one in a study with no investigators fails in
    // StudyName.
    if (Args.Options.contains("--investigator") || !Users.isEmpty()) {
        const QString User = Args.Options.contains("--investigator")
            ? StudyName(File, Users, Args.Option("--investigator"), QStringLiteral("Unknown User"))
            : Users.value(0);
        // Describe runs inside OnFile, so any matrix error it raises names the study file.
        OnFile(File, [&] { Info = Describe(Matrix, User); });
    }
    WriteOut(Format == "tsv" ? InfoAsTsv(Users, Info) : InfoAsText(Matrix, Users, Info));
    return 0;
}

int RunDump(const TArguments& Args)
{
    const QString File = Args.Positional[0];
    // Load warnings are not reported by dump.
    const TFeatureMatrix Matrix = LoadMatrix(File);
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    // Errors raised while dumping are reported against "<stdout>", except a study-file error,
    // which keeps its own name.
    OnFile("<stdout>", [&] { DumpTable(Matrix, Out); });
    return 0;
}

int RunMeans(const TArguments& Args)
{
    // Options are checked before the file loads. The names are resolved after loading, because
    // StudyName needs the study's lists.
    const QString Format = Args.Option("--format", "tsv");
    if (Format != "tsv" && Format != "csv")
        throw EUsageError("--format must be tsv or csv");
    TMeansQuery Query;
    const QString File = Args.Positional[0];
    const TFeatureMatrix Matrix = LoadMatrix(File);
    QStringList Names;
    if (Args.Options.contains("--investigator")) {
        Matrix.GetUserList(Names);
        Query.User = StudyName(File, Names, Args.Option("--investigator"), QStringLiteral("Unknown User"));
    }
    if (Args.Options.contains("--data-type")) {
        Matrix.GetModeList(Names);
        Query.Mode = StudyName(File, Names, Args.Option("--data-type"), QStringLiteral("Unknown Data Type"));
    }
    Query.Scale = Args.Options.contains("--log") ? TValueScale::Log : TValueScale::Linear;
    const std::optional<TErrorBars> Bars = ParseBars(Args.Option("--bars", "sd"));
    if (!Bars)
        throw EUsageError("--bars must be sd, sem or ci95");
    Query.Bars = *Bars;
    Query.Format = Format == "csv" ? TTableFormat::Csv : TTableFormat::Tsv;
    // The parsed order is checked against the study inside the try below.
    Query.TimeOrder = ParseTimeOrder(Args.Option("--time-order"));
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    try {
        // CheckTimeOrder throws EUsageError, which neither handler below catches, so it reaches
        // main and ends with exit code 2.
        CheckTimeOrder(Matrix, Query);
        const QStringList Unread = WriteMeansTable(Matrix, Query, Out);
        // Flushing first sends the whole table out before the warning reaches standard error.
        Out.flush();
        if (!Unread.isEmpty())
            std::fputs(("fmat: warning: " + UnreadTimesWarning(Unread) + '\n').toUtf8().constData(), stderr);
    } catch (const EStreamError& Error) {
        throw EToolError("<stdout>", Error.what());
    } catch (const EMatrixError& Error) {
        throw EToolError(File, Error.what());
    }
    return 0;
}

int RunKinetics(const TArguments& Args)
{
    const QString Format = Args.Option("--format", "tsv");
    if (Format != "tsv" && Format != "csv")
        throw EUsageError("--format must be tsv or csv");
    TKineticsQuery Query;
    const QString File = Args.Positional[0];
    const TFeatureMatrix Matrix = LoadMatrix(File);
    QStringList Names;
    if (Args.Options.contains("--investigator")) {
        Matrix.GetUserList(Names);
        Query.User = StudyName(File, Names, Args.Option("--investigator"), QStringLiteral("Unknown User"));
    }
    if (Args.Options.contains("--data-type")) {
        Matrix.GetModeList(Names);
        Query.Mode = StudyName(File, Names, Args.Option("--data-type"), QStringLiteral("Unknown Data Type"));
    }
    Query.Format = Format == "csv" ? TTableFormat::Csv : TTableFormat::Tsv;
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    try {
        // Untimed lists the time points that have no hours, and so cannot be placed on the
        // kinetics time scale.
        const QStringList Untimed = WriteKineticsTable(Matrix, Query, Out);
        Out.flush();
        if (!Untimed.isEmpty())
            std::fputs(("fmat: warning: " + UntimedWarning(Untimed) + '\n').toUtf8().constData(), stderr);
    } catch (const EStreamError& Error) {
        throw EToolError("<stdout>", Error.what());
    } catch (const EMatrixError& Error) {
        throw EToolError(File, Error.what());
    }
    return 0;
}

int RunChanges(const TArguments& Args)
{
    const QString Format = Args.Option("--format", "tsv");
    if (Format != "tsv" && Format != "csv")
        throw EUsageError("--format must be tsv or csv");
    TChangesQuery Query;
    // Pairs each option with the query field it sets. Only options that were given are copied, so
    // the others keep the query's defaults. Unlike means, these names reach WriteChangesTable as
    // typed, without StudyName.
    for (const auto& [Name, Field] :
        {std::pair {"--investigator", &Query.User}, std::pair {"--data-type", &Query.Mode},
            std::pair {"--time", &Query.Time}, std::pair {"--baseline", &Query.Baseline}})
        if (Args.Options.contains(Name))
            *Field = Args.Option(Name);
    // When --top is absent this is -1; a value that is given must be 0 or more.
    Query.Top = Args.IntegerOption("--top", -1, 0, std::numeric_limits<qint64>::max());
    Query.Format = Format == "csv" ? TTableFormat::Csv : TTableFormat::Tsv;
    const QString File = Args.Positional[0];
    const TFeatureMatrix Matrix = LoadMatrix(File);
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    try {
        WriteChangesTable(Matrix, Query, Out);
    } catch (const EStreamError& Error) {
        throw EToolError("<stdout>", Error.what());
    } catch (const EMatrixError& Error) {
        throw EToolError(File, Error.what());
    }
    return 0;
}

// The groups table is read whole before anything is printed; the subjects it names that the study
// lacks are listed in one warning, since a misspelt name would otherwise quietly fall out of its group.
int RunSummary(const TArguments& Args)
{
    TSummaryQuery Query;
    // As in changes, the investigator and data type names are passed on as given.
    if (Args.Options.contains("--investigator"))
        Query.User = Args.Option("--investigator");
    if (Args.Options.contains("--data-type"))
        Query.Mode = Args.Option("--data-type");
    Query.Scale = Args.Options.contains("--log") ? TValueScale::Log : TValueScale::Linear;
    const QString File = Args.Positional[0];
    const QString GroupsFile = Args.Option("--groups");
    const TFeatureMatrix Matrix = LoadMatrix(File);
    TGroupsTable Table;
    // The groups table is loaded after the study. Its errors name GroupsFile, or the file a
    // study-file error carries.
    OnFile(GroupsFile, [&] { Table = LoadGroupsTable(GroupsFile); });
    const QString Warning
        = UnknownSubjectsWarning(GroupsFile, TSubjectGroups(Table, AllSubjects(Matrix)).Unknown());
    if (!Warning.isEmpty())
        std::fputs(("fmat: warning: " + Warning + '\n').toUtf8().constData(), stderr);
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    try {
        WriteSummaryTable(Matrix, Table, Query, Out);
    } catch (const EStreamError& Error) {
        throw EToolError("<stdout>", Error.what());
    } catch (const EMatrixError& Error) {
        throw EToolError(File, Error.what());
    }
    return 0;
}

namespace {

// The test options as a query; what does not follow the usage is refused before any file is read.
TTestQuery TestQuery(const TArguments& Args)
{
    // Options are checked before the study is read, so a usage error costs no file read.
    TTestQuery Query;
    const QString Format = Args.Option("--format", "tsv");
    if (Format != "tsv" && Format != "csv")
        throw EUsageError("--format must be tsv or csv");
    Query.Format = Format == "csv" ? TTableFormat::Csv : TTableFormat::Tsv;
    const QString Method = Args.Option("--method", "t");
    if (Method != "t" && Method != "wilcoxon")
        throw EUsageError("--method must be t or wilcoxon");
    Query.Method = Method == "t" ? TTestMethod::T : TTestMethod::Wilcoxon;
    for (const auto& [Name, Field] :
        {std::pair {"--time", &Query.Time}, std::pair {"--baseline", &Query.Baseline}})
        if (Args.Options.contains(Name))
            *Field = Args.Option(Name);
    if (Args.Options.contains("--compare")) {
        // Split on the comma: "a,b" is accepted, while "a", "a,b,c" and "a," are refused.
        const QStringList Pair = Args.Option("--compare").split(u',');
        if (Pair.size() != 2 || Pair[0].isEmpty() || Pair[1].isEmpty())
            throw EUsageError("--compare must name two groups as A,B");
        if (!Args.Options.contains("--groups"))
            throw EUsageError("--compare needs a groups table: name one with --groups");
        Query.Compare = {Pair[0], Pair[1]};
    }
    Query.Values = Args.Options.contains("--values");
    // --values is only checked here after --compare has been handled, so the two options can be
    // given in either order.
    if (Query.Values && !Query.Compare)
        throw EUsageError("--values needs --compare");
    return Query;
}

} // namespace

// A time point or group the study lacks is a usage error that names the study's ones, as a
// mistyped option is.
int RunTest(const TArguments& Args)
{
    TTestQuery Query = TestQuery(Args);
    const QString File = Args.Positional[0];
    const TFeatureMatrix Matrix = LoadMatrix(File);
    QStringList Names;
    if (Args.Options.contains("--investigator")) {
        Matrix.GetUserList(Names);
        Query.User = StudyName(File, Names, Args.Option("--investigator"), QStringLiteral("Unknown User"));
    }
    if (Args.Options.contains("--data-type")) {
        Matrix.GetModeList(Names);
        Query.Mode = StudyName(File, Names, Args.Option("--data-type"), QStringLiteral("Unknown Data Type"));
    }
    // Without --groups the test table gets a null pointer instead of a table.
    std::optional<TGroupsTable> Table;
    if (Args.Options.contains("--groups")) {
        const QString GroupsFile = Args.Option("--groups");
        OnFile(GroupsFile, [&] { Table = LoadGroupsTable(GroupsFile); });
        const QString Warning
            = UnknownSubjectsWarning(GroupsFile, TSubjectGroups(*Table, AllSubjects(Matrix)).Unknown());
        if (!Warning.isEmpty())
            std::fputs(("fmat: warning: " + Warning + '\n').toUtf8().constData(), stderr);
    }
    QFile Out;
    Out.open(stdout, QIODevice::WriteOnly);
    try {
        WriteTestTable(Matrix, Table ? &*Table : nullptr, Query, Out);
    } catch (const EUnknownChoice& Error) {
        throw EUsageError(QString::fromUtf8(Error.what()));
    } catch (const EStreamError& Error) {
        throw EToolError("<stdout>", Error.what());
    } catch (const EMatrixError& Error) {
        throw EToolError(File, Error.what());
    }
    return 0;
}

// The whole table is read and checked before the output is written, so a bad line leaves the
// output as it was.
int RunImport(const TArguments& Args)
{
    const QString Input = Args.Positional[0];
    const QString Output = Args.Option("-o");
    const QByteArray Text = ReadInput(Input);
    TFeatureMatrix Matrix;
    // Import errors name the input as DisplayName shows it, so "-" appears as "<stdin>".
    OnFile(DisplayName(Input), [&] { ImportTable(Text, Matrix); });
    // SaveToFile runs only after ImportTable returned without throwing.
    OnFile(Output, [&] { Matrix.SaveToFile(Output); });
    return 0;
}

int RunGenerate(const TArguments& Args)
{
    // Each count may be 0 to 100000. That fits in an int, so the int casts below keep the value.
    const qint64 Limit = 100000;
    TStudyShape Shape;
    Shape.Investigators = int(Args.IntegerOption("--investigators", Shape.Investigators, 0, Limit));
    Shape.Subjects = int(Args.IntegerOption("--subjects", Shape.Subjects, 0, Limit));
    Shape.DataTypes = int(Args.IntegerOption("--data-types", Shape.DataTypes, 0, Limit));
    Shape.Analytes = int(Args.IntegerOption("--analytes", Shape.Analytes, 0, Limit));
    Shape.Copies = int(Args.IntegerOption("--copies", Shape.Copies, 0, Limit));
    Shape.Times = int(Args.IntegerOption("--times", Shape.Times, 0, Limit));
    // The seed defaults to 1 and may not be negative.
    Shape.Seed = quint64(Args.IntegerOption("--seed", 1, 0, std::numeric_limits<qint64>::max()));
    const qint64 MaxPoints = 50'000'000;
    // The size is refused before anything is generated or written.
    if (Shape.PointCount() > MaxPoints)
        throw EUsageError(QStringLiteral("a study of %1 points is too large (at most %2)")
                              .arg(Shape.PointCount())
                              .arg(MaxPoints));
    const QString Output = Args.Option("-o");
    TFeatureMatrix Matrix;
    GenerateStudy(Shape, Matrix);
    OnFile(Output, [&] { Matrix.SaveToFile(Output); });
    return 0;
}
