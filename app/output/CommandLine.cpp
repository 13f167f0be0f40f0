/*
 * Turns the program's arguments into a TCommandLine and throws TUsageError for any that break the
 * usage. ParseCommandLine walks the list; ApplyOption looks each option up in the static Options
 * table and runs that row's Apply lambda on one shared TParseState. Each lambda checks and stores
 * its value, and may note the option's name as the first one seen that only some modes accept.
 * Once every argument is read, CheckCombination tests the finished state against the chosen mode,
 * except when --help or --version was given.
 */
#include "app/output/CommandLine.h"

#include "matrix/TimeOrder.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The command line being built, plus what CheckCombination needs afterwards: how many files were
// named, and the first option given of each kind that only some modes accept, so that the error
// message can name it.
struct TParseState
{
    TCommandLine Line;
    bool Help = false;
    bool Version = false;
    // Counts every non-option argument, while Line.FileName keeps only the last one, so a second
    // file is caught by this count.
    int Positionals = 0;
    QString ExportOnlySeen; // the first option given that needs --export or --report
    // Set whenever the option appears, because ExportFormat already defaults to "png" and
    // "--format png" could not otherwise be told from no --format at all.
    bool FormatSeen = false;
    bool LabelsSeen = false;
    QString OverviewOnlySeen; // the first option given that needs --overview
    QString PictureOnlySeen; // the first option given that needs --overview or --volcano
    QString VolcanoOnlySeen; // the first option given that needs --volcano
};

// One row of the option table. When ExportOnly is set, ApplyOption records the name, and
// CheckCombination then accepts it in any of the five writing modes (export, report, overview,
// volcano, summary), not only with --export.
struct TOption
{
    const char* Name;
    bool TakesValue;
    bool ExportOnly;
    std::function<void(TParseState&, const QString&)> Apply;
};

// A size the slider cannot show is refused, not quietly moved to the nearest one it can.
int ParseSize(const QString& text)
{
    bool ok = false;
    // Read as a 64-bit number so that a value beyond int's range, such as "5000000000", gets the
    // range message rather than the not-a-number one; "2000" fails the range check, while "64" and
    // "1024" pass.
    const qlonglong n = text.toLongLong(&ok);
    if (!ok)
        throw TUsageError(QStringLiteral("--size needs a whole number, not \"%1\"").arg(text));
    if (n < TCommandLine::MinSize || n > TCommandLine::MaxSize)
        throw TUsageError(QStringLiteral("--size must be between %1 and %2")
                              .arg(TCommandLine::MinSize)
                              .arg(TCommandLine::MaxSize));
    return static_cast<int>(n);
}

// The overview's colour limit: a positive finite number in the cells' units.
double ParseLimit(const QString& text)
{
    bool ok = false;
    const double limit = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(limit) || limit <= 0)
        throw TUsageError(QStringLiteral("--limit needs a positive number, not \"%1\"").arg(text));
    return limit;
}

// Only the first overview-only option is kept, so with "--cluster --limit 3" and no --overview the
// message names --cluster.
void OverviewOnly(TParseState& s, const QString& Name)
{
    if (s.OverviewOnlySeen.isEmpty())
        s.OverviewOnlySeen = Name;
}

void FirstSeen(QString& Seen, const QString& Name)
{
    if (Seen.isEmpty())
        Seen = Name;
}

// Two group names as A,B.
std::pair<QString, QString> ParseCompare(const QString& text)
{
    // The names are split at every comma and are not trimmed: "A,B,C" has three parts and is
    // refused, "A," has an empty second part and is refused, and "A, B" gives the groups "A" and "
    // B".
    const QStringList pair = text.split(u',');
    if (pair.size() != 2 || pair[0].isEmpty() || pair[1].isEmpty())
        throw TUsageError(QStringLiteral("--compare needs two groups as A,B, not \"%1\"").arg(text));
    return {pair[0], pair[1]};
}

// Built once, on the first call. Each mode option sets Mode, so the last one given wins: "--export
// d --report r.pdf" ends in Report mode with ExportDir still set. A repeated value option keeps
// its last value, except --hide-copy, which collects all of them.
const std::vector<TOption>& Options()
{
    static const std::vector<TOption> options = {
        {"--help", false, false, [](TParseState& s, const QString&) { s.Help = true; }},
        {"--version", false, false, [](TParseState& s, const QString&) { s.Version = true; }},
        {"--check-update", false, false,
            [](TParseState& s, const QString&) { s.Line.Mode = TRunMode::CheckUpdate; }},
        {"--export", true, false,
            [](TParseState& s, const QString& v) {
                // Reached by "--export=" or "--export ''"; a missing next argument is caught
                // earlier, in ApplyOption.
                if (v.isEmpty())
                    throw TUsageError(QStringLiteral("--export needs a folder"));
                s.Line.Mode = TRunMode::Export;
                s.Line.ExportDir = v;
            }},
        {"--report", true, false,
            [](TParseState& s, const QString& v) {
                if (v.isEmpty())
                    throw TUsageError(QStringLiteral("--report needs a file name"));
                s.Line.Mode = TRunMode::Report;
                s.Line.ReportFile = v;
            }},
        {"--summary", true, false,
            [](TParseState& s, const QString& v) {
                if (v.isEmpty())
                    throw TUsageError(QStringLiteral("--summary needs a folder or a PDF file name"));
                s.Line.Mode = TRunMode::Summary;
                s.Line.SummaryTarget = v;
            }},
        {"--groups", true, false,
            [](TParseState& s, const QString& v) {
                if (v.isEmpty())
                    throw TUsageError(QStringLiteral("--groups needs a groups table"));
                s.Line.GroupsFile = v;
            }},
        {"--format", true, false,
            [](TParseState& s, const QString& v) {
                // Compared exactly, so "PNG" is refused here, whereas --overview lowercases the
                // suffix of its file name.
                if (v != QLatin1String("png") && v != QLatin1String("svg") && v != QLatin1String("pdf"))
                    throw TUsageError(QStringLiteral("--format is png, svg or pdf, not \"%1\"").arg(v));
                s.Line.ExportFormat = v;
                s.FormatSeen = true;
            }},
        {"--investigator", true, true,
            [](TParseState& s, const QString& v) {
                // The flag records that the option was given, even when its value is empty, which
                // Investigator alone cannot show.
                s.Line.Investigator = v;
                s.Line.HasInvestigator = true;
            }},
        {"--data-type", true, true,
            [](TParseState& s, const QString& v) {
                s.Line.DataType = v;
                s.Line.HasDataType = true;
            }},
        {"--size", true, true, [](TParseState& s, const QString& v) { s.Line.Size = ParseSize(v); }},
        {"--log", false, true, [](TParseState& s, const QString&) { s.Line.Log = true; }},
        {"--mean", false, true, [](TParseState& s, const QString&) { s.Line.Mean = true; }},
        {"--hide-copy", true, true, [](TParseState& s, const QString& v) { s.Line.HiddenCopies << v; }},
        {"--analytes", true, true,
            [](TParseState& s, const QString& v) { s.Line.Selection.Analytes = TNameFilter(v); }},
        {"--subjects", true, true,
            [](TParseState& s, const QString& v) { s.Line.Selection.Subjects = TNameFilter(v); }},
        {"--same-scale", false, true, [](TParseState& s, const QString&) { s.Line.SameScale = true; }},
        {"--overview", true, false,
            [](TParseState& s, const QString& v) {
                if (v.isEmpty())
                    throw TUsageError(QStringLiteral("--overview needs a file name"));
                // The format follows the name, so a name of another kind would hold a picture it
                // does not name.
                const QString suffix = QFileInfo(v).suffix().toLower();
                if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")
                    && suffix != QLatin1String("pdf"))
                    throw TUsageError(
                        QStringLiteral("--overview writes a .png, .svg or .pdf file, not \"%1\"").arg(v));
                s.Line.Mode = TRunMode::Overview;
                s.Line.OverviewFile = v;
            }},
        {"--show", true, false,
            [](TParseState& s, const QString& v) {
                // Matched exactly and case-sensitively against the four words; "Change" is
                // refused.
                if (!QStringList({"change", "largest", "value", "zscore"}).contains(v))
                    throw TUsageError(
                        QStringLiteral("--show is change, largest, value or zscore, not \"%1\"").arg(v));
                s.Line.Show = v;
                OverviewOnly(s, "--show");
            }},
        {"--time", true, false,
            [](TParseState& s, const QString& v) {
                // Any text is stored, an empty one included; the time point is not checked against
                // the study here.
                s.Line.Time = v;
                FirstSeen(s.PictureOnlySeen, "--time");
            }},
        {"--baseline", true, false,
            [](TParseState& s, const QString& v) {
                s.Line.Baseline = v;
                FirstSeen(s.PictureOnlySeen, "--baseline");
            }},
        {"--volcano", true, false,
            [](TParseState& s, const QString& v) {
                if (v.isEmpty())
                    throw TUsageError(QStringLiteral("--volcano needs a file name"));
                s.Line.Mode = TRunMode::Volcano;
                s.Line.VolcanoFile = v;
            }},
        {"--method", true, false,
            [](TParseState& s, const QString& v) {
                if (v != QLatin1String("t") && v != QLatin1String("wilcoxon"))
                    throw TUsageError(QStringLiteral("--method is t or wilcoxon, not \"%1\"").arg(v));
                s.Line.Method = v;
                FirstSeen(s.VolcanoOnlySeen, "--method");
            }},
        {"--compare", true, false,
            [](TParseState& s, const QString& v) {
                s.Line.Compare = ParseCompare(v);
                FirstSeen(s.VolcanoOnlySeen, "--compare");
            }},
        {"--cluster", false, false,
            [](TParseState& s, const QString&) {
                s.Line.Cluster = true;
                OverviewOnly(s, "--cluster");
            }},
        {"--limit", true, false,
            [](TParseState& s, const QString& v) {
                s.Line.Limit = ParseLimit(v);
                OverviewOnly(s, "--limit");
            }},
        {"--bars", true, false,
            [](TParseState& s, const QString& v) {
                // ParseBars signals an unknown kind with an empty result, which is turned into the
                // usage error here.
                s.Line.Bars = ParseBars(v);
                if (!s.Line.Bars)
                    throw TUsageError(QStringLiteral("--bars is sd, sem or ci95, not \"%1\"").arg(v));
            }},
        {"--time-axis", true, false,
            [](TParseState& s, const QString& v) {
                // Only these two exact words are accepted; the axis stays unset when the option is
                // not given.
                if (v == u"order")
                    s.Line.TimeAxis = TTimeAxis::Order;
                else if (v == u"scale")
                    s.Line.TimeAxis = TTimeAxis::Scale;
                else
                    throw TUsageError(QStringLiteral("--time-axis is order or scale, not \"%1\"").arg(v));
            }},
        {"--time-order", true, true,
            [](TParseState& s, const QString& v) {
                // A value that ParseTimeOrder turns into no time points at all, such as an empty
                // one, is refused.
                s.Line.TimeOrder = ParseTimeOrder(v);
                if (s.Line.TimeOrder.isEmpty())
                    throw TUsageError(QStringLiteral("--time-order needs time points"));
            }},
        {"--labels", false, false,
            [](TParseState& s, const QString&) {
                s.Line.Labels = true;
                s.LabelsSeen = true;
            }},
    };
    return options;
}

// The name must match a table entry exactly, case included, so "--Help" and an abbreviation such
// as "--exp" are unknown options.
const TOption& FindOption(const QString& name)
{
    const auto& options = Options();
    const auto it = std::find_if(
        options.begin(), options.end(), [&](const TOption& o) { return name == QLatin1String(o.Name); });
    if (it == options.end())
        throw TUsageError(QStringLiteral("unknown option %1").arg(name));
    return *it;
}

// Applies one option; its value comes after "=" or is the next argument.
void ApplyOption(TParseState& state, const QString& arg, const QStringList& args, qsizetype& pos)
{
    // The split is at the first "=", so "--limit=1=2" passes the value "1=2" to ParseLimit, which
    // refuses it.
    const qsizetype eq = arg.indexOf(u'=');
    const QString name = eq < 0 ? arg : arg.left(eq);
    const TOption& option = FindOption(name);
    QString value;
    if (!option.TakesValue && eq >= 0)
        throw TUsageError(QStringLiteral("option %1 takes no value").arg(name));
    if (option.TakesValue && eq >= 0) {
        value = arg.mid(eq + 1);
    } else if (option.TakesValue) {
        // The next argument is taken whatever it is, so "--export --log" uses "--log" as the
        // folder. Advancing pos stops the main loop from reading that argument again.
        if (pos >= args.size())
            throw TUsageError(QStringLiteral("option %1 needs a value").arg(name));
        value = args.at(pos++);
    }
    // Recorded before Apply runs, so an export-only option counts even when its value is later
    // refused.
    if (option.ExportOnly && state.ExportOnlySeen.isEmpty())
        state.ExportOnlySeen = name;
    option.Apply(state, value);
}

// Checks in this order, so that when several rules are broken only the first message appears. For
// example, "--overview o.png --show value a b" passes the overview checks and then fails with
// "only one file may be given".
void CheckCombination(const TParseState& s)
{
    const bool summary = s.Line.Mode == TRunMode::Summary;
    const bool volcano = s.Line.Mode == TRunMode::Volcano;
    // Every mode that writes output, not only Export and Report, accepts the options marked
    // ExportOnly.
    const bool writes = s.Line.Mode == TRunMode::Export || s.Line.Mode == TRunMode::Report
        || s.Line.Mode == TRunMode::Overview || volcano || summary;
    if (!writes && !s.ExportOnlySeen.isEmpty())
        throw TUsageError(QStringLiteral("option %1 needs --export or --report").arg(s.ExportOnlySeen));
    if (s.Line.Mode != TRunMode::Overview && !s.OverviewOnlySeen.isEmpty())
        throw TUsageError(QStringLiteral("option %1 needs --overview").arg(s.OverviewOnlySeen));
    if (s.Line.Mode != TRunMode::Overview && !volcano && !s.PictureOnlySeen.isEmpty())
        throw TUsageError(QStringLiteral("option %1 needs --overview or --volcano").arg(s.PictureOnlySeen));
    if (!volcano && !s.VolcanoOnlySeen.isEmpty())
        throw TUsageError(QStringLiteral("option %1 needs --volcano").arg(s.VolcanoOnlySeen));
    // The file checks come after the option checks, so "--overview o.png --method t" with no file
    // fails on --method first.
    if (s.Line.Mode == TRunMode::Overview && s.Line.FileName.isEmpty())
        throw TUsageError(QStringLiteral("--overview needs the file to show"));
    if (volcano && s.Line.FileName.isEmpty())
        throw TUsageError(QStringLiteral("--volcano needs the file to test"));
    // Summary mode also accepts --format and --labels, even though the message names only
    // --export.
    if (s.FormatSeen && s.Line.Mode != TRunMode::Export && !summary)
        throw TUsageError(QStringLiteral("option --format needs --export"));
    // The report names every chart at its row and column already.
    if (s.LabelsSeen && s.Line.Mode != TRunMode::Export && !summary)
        throw TUsageError(QStringLiteral("option --labels needs --export"));
    // This applies in window mode too: "--groups g.tsv" on its own is refused, while "--groups
    // g.tsv study.tsv" opens the window.
    if (!s.Line.GroupsFile.isEmpty() && s.Line.FileName.isEmpty())
        throw TUsageError(QStringLiteral("--groups needs the study to group"));
    if (summary && s.Line.FileName.isEmpty())
        throw TUsageError(QStringLiteral("--summary needs the file to summarise"));
    if (s.Positionals > 1)
        throw TUsageError(QStringLiteral("only one file may be given"));
    if (s.Line.Mode == TRunMode::Export && s.Line.FileName.isEmpty())
        throw TUsageError(QStringLiteral("--export needs the file to export"));
    if (s.Line.Mode == TRunMode::Report && s.Line.FileName.isEmpty())
        throw TUsageError(QStringLiteral("--report needs the file to report on"));
    // Other options given with --check-update are caught by the export-only and mode checks above.
    if (s.Line.Mode == TRunMode::CheckUpdate && s.Positionals > 0)
        throw TUsageError(QStringLiteral("--check-update takes no file"));
}

} // namespace

// Example: ["--size", "128", "a.tsv"]: ApplyOption consumes "--size" and "128", so pos jumps to 2,
// and "a.tsv" becomes the one positional. A lone "-" counts as a file, because an option needs at
// least two characters.
TCommandLine ParseCommandLine(const QStringList& args)
{
    TParseState state;
    bool optionsEnded = false;
    for (qsizetype pos = 0; pos < args.size();) {
        const QString arg = args.at(pos++);
        // Only the first "--" ends the options. After it, everything is a file name, a later "--"
        // or "-x" included.
        if (!optionsEnded && arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            ApplyOption(state, arg, args, pos);
        } else {
            ++state.Positionals;
            state.Line.FileName = arg;
        }
    }
    // --help and --version answer whatever else was given, so that they always work.
    if (state.Help || state.Version) {
        // Help wins when both are given. An unknown option or a refused value has already thrown
        // inside the loop, before this point.
        state.Line.Mode = state.Help ? TRunMode::Help : TRunMode::Version;
        return state.Line;
    }
    CheckCombination(state);
    return state.Line;
}

// A fixed text, one string with embedded newlines. Changing an option in the Options table does
// not change this text.
QString UsageText()
{
    return QStringLiteral(
        "Usage:\n"
        "  quiloviewer [--bars sd|sem|ci95] [--time-axis order|scale] [--groups FILE] [FILE]\n"
        "  quiloviewer --export DIR [--format png|svg|pdf] [--investigator NAME] [--data-type NAME]\n"
        "              [--size N] [--log] [--mean] [--hide-copy NAME]... [--analytes TEXT]\n"
        "              [--subjects TEXT] [--same-scale] [--labels] [--bars sd|sem|ci95]\n"
        "              [--time-order \"A,B,...\"] [--time-axis order|scale] [--groups FILE] FILE\n"
        "  quiloviewer --report OUT.pdf [same selection options as --export] FILE\n"
        "  quiloviewer --overview OUT.png|svg|pdf [--show change|largest|value|zscore] [--time T]\n"
        "              [--baseline T] [--cluster] [--limit X] [selection options as --export] FILE\n"
        "  quiloviewer --summary DIR|OUT.pdf [--groups FILE] [selection options] FILE\n"
        "  quiloviewer --volcano OUT.png|svg|pdf [--time T] [--baseline T] [--groups FILE --compare A,B]\n"
        "              [--method t|wilcoxon] [selection options] FILE\n"
        "  quiloviewer --check-update\n"
        "  quiloviewer --help | --version\n"
        "\n"
        "Without --export the viewer opens its window, showing FILE when one is given.\n"
        "\n"
        "  --export DIR         write every chart of FILE as DIR/investigator/subject/analyte_datatype.png,\n"
        "                       without a window or a display\n"
        "  --format FORMAT      the export's image format: png (default), svg or pdf (vectors)\n"
        "  --report OUT.pdf     write every chart of FILE into one PDF file, pages of a grid with\n"
        "                       the analytes as rows and the subjects as columns\n"
        "  --investigator NAME  the investigator to export (default: the first)\n"
        "  --data-type NAME     the data type to export (default: the first)\n"
        "  --size N             chart size in pixels, 64 to 1024 (default 256)\n"
        "  --log                logarithmic value axis\n"
        "  --mean               add the reading-weighted mean over all copies\n"
        "  --hide-copy NAME     leave out the series of copy NAME (may be repeated)\n"
        "  --analytes TEXT      write only the analytes that one of the words of TEXT keeps, ignoring\n"
        "                       letter case: a word keeps the names containing it, a word in double\n"
        "                       quotes the equal name only, a range S1-S20 or S1..S20 the names of\n"
        "                       that prefix and a number from 1 to 20\n"
        "  --subjects TEXT      the same for the subjects\n"
        "  --same-scale         every chart of an analyte on the same value range (the union of the\n"
        "                       ranges of that analyte's charts written)\n"
        "  --labels             label every exported picture: a title line with analyte and subject, a\n"
        "                       line with investigator and data type, and a legend of the series\n"
        "  --overview OUT       draw the overview of FILE, a heat map with one row per analyte and one\n"
        "                       column per subject, into OUT (PNG, SVG or PDF by its extension)\n"
        "  --show WHAT          what its cells show: change (log2 change of the Mean from the\n"
        "                       baseline, default), largest (the largest change over time), value\n"
        "                       (log10 Mean) or zscore (log10 Mean scaled per analyte)\n"
        "  --time T             the time point the cells show (default: the last)\n"
        "  --baseline T         the time point changes are taken from (default: the first)\n"
        "  --cluster            order rows and columns by average-linkage clustering on 1 - Pearson r\n"
        "                       and draw the dendrograms; with --groups the columns stay by group and\n"
        "                       are clustered within each group\n"
        "  --limit X            the overview's colour limit, a positive number in the cells' units:\n"
        "                       values beyond it take the end colour (default: the 98th percentile of\n"
        "                       their distances from the centre)\n"
        "  --bars KIND          what the error bars show: sd, the spread of the readings (default),\n"
        "                       sem, the standard error of the mean, or ci95, its 95 % confidence\n"
        "                       interval (Student's t; no bar where a point has one reading)\n"
        "  --time-order NAMES   the time points to show first, in this order, separated by commas;\n"
        "                       the others follow in their automatic order\n"
        "  --time-axis HOW      order: the time points at equal steps in their order (default);\n"
        "                       scale: each point at its time, to scale (hours, days, weeks, ...);\n"
        "                       time points that carry no time are then left out\n"
        "  --summary DIR|OUT.pdf  write the group summary of FILE: for every analyte one chart with a\n"
        "                       line per group, the mean over the group's subjects of each subject's\n"
        "                       Mean with its standard error (geometric with --log), as\n"
        "                       DIR/investigator/groups/analyte_datatype.png (or --format), or a PDF report\n"
        "  --groups FILE        the groups table (columns subject and group, TSV or CSV); without it\n"
        "                       FILE's STUDY.groups.tsv or STUDY.groups.csv beside it is read. The\n"
        "                       subjects are then ordered by group, and in --subjects group:NAME\n"
        "                       (or group:\"NAME WITH SPACES\") keeps the subjects of a group. The\n"
        "                       window shows FILE by group and remembers the table for it\n"
        "  --volcano OUT        draw the volcano of FILE into OUT (PNG, SVG or PDF by its extension):\n"
        "                       a point per analyte at its log2 change of the Mean from --baseline to\n"
        "                       --time (default: the last time point) and the p of its test across the\n"
        "                       subjects (smaller higher, on a log scale), in colour where the\n"
        "                       Benjamini-Hochberg q is below 0.05\n"
        "  --method METHOD      the volcano's test: t (paired t; Welch's t with --compare, default) or\n"
        "                       wilcoxon (signed rank; rank sum with --compare)\n"
        "  --compare A,B        the volcano compares the changes of groups A and B of the groups table\n"
        "  --check-update       look for a newer release and print the result\n"
        "  --help               print this text\n"
        "  --version            print the version\n"
        "\n"
        "Exit status: 0 on success, 1 after a data or I/O error or any error message, 2 on a usage error.\n");
}
